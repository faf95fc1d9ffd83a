#pragma once
// vBookEngine: the ordered, uniquely named sheets one grid control shows, one of them
// active. The book owns the display driver and the image source its sheets paint with,
// gives every sheet it creates its name, editor switches and informed object, keeps an
// optional sheet lister (a second book whose active sheet shows one cell per sheet name)
// and an optional child container in step with the active sheet, and saves or loads all
// its sheets into one packed object file.
//
// Events to the informed object: 14 a sheet changed, 17 a sheet is deleted (argX its
// index), 18 a sheet was created, 19 the active sheet changed, 20 the active sheet is
// about to change (false vetoes), 23 painting needs the window (argX).
//
// Threads: the book's lock (the vClassWithCriticalSection base) guards it; whoever reaches
// the book from more than one thread holds it. The book's own operations do not take it.
#include "cells/drawing/canvas_common_set.h"
#include "cells/drawing/named_image_source.h"
#include "cells/drawing/vcl_display_driver.h"
#include "cells/engine/mrew_synchronizer.h"
#include "cells/sheet/cell_engine.h"
#include "cells/sheet/engine_flags.h"
#include "foundation/named_object.h"

#include <memory>
#include <vector>

class FPACK;

class vBookEngine : public vNamedObject, public vClassWithCriticalSection {
public:
    // The bounds of a book, kept alike where a file is read and where a book is made or saved,
    // so that whatever is saved opens again: at most kMaxSheets sheets, holding at most
    // kMaxBookCells cells together. A sheet is not added, copied or grown beyond them, a book
    // beyond them is not saved, and a file beyond them is refused.
    static constexpr int kMaxSheets = 1024;
    static constexpr int64_t kMaxBookCells = vCellEngine::kMaxCells;
    // Why a book of sheetCount sheets holding cells cells together breaks the bounds, or the
    // empty text.
    static AnsiString BoundsFault(int64_t sheetCount, int64_t cells);
    // The cells of all sheets together.
    int64_t CellCount() const;
    // How many entries SaveTo writes into the book's file, which holds at most
    // FPACK::kDefaultMaxObjects of them; and why it would break that bound with `added` entries
    // more, or the empty text.
    int64_t SavedEntryCount();
    AnsiString EntriesFault(int64_t added);
    // Whether the sheet may hold `cells` cells: false, the reason in lastFault, when it is one of
    // the book's sheets and would take the book beyond kMaxBookCells. A sheet read aside, not
    // (yet) in the book, is not counted.
    bool MayHold(const vCellEngine& sheet, int64_t cells);

    vBookEngine();
    // Waits for another thread's level on the book's lock before the sheets go; no thread may
    // take the lock afterwards.
    ~vBookEngine();

    // Returns the sheet of that name: the existing one unless replace is set, else a new one;
    // with activate an edit open on the sheet shown before is stored first.
    // A name that breaks the rules for given names (cells/sheet/sheet_names.h), or a new sheet
    // the bounds leave no room for (those above, and the entries of the book's file), is
    // refused: null, the reason in lastFault.
    vCellEngine* CreateSheet(const AnsiString& name, bool activate, bool noListerRepaint, bool afterActive,
                             bool replace);
    // A copy of the active sheet (texts, sizes, configuration, objects, an open edit's text)
    // under a new name; null and nothing done without an active sheet, and null with the
    // reason in lastFault for a name CreateSheet refuses, a copy beyond the bounds, or a name
    // under which its objects would be stored under another sheet's (KeysMeetFault).
    vCellEngine* CreateSheetCopy(const AnsiString& name, bool activate, bool noListerRepaint, bool afterActive,
                                 bool replace);
    // The last sheet is never deleted; an empty name means the active sheet.
    void DeleteSheet(const AnsiString& name);
    // Shows the sheet of that name unless event 20 vetoes it; an edit open on the sheet shown
    // before is stored first.
    bool ActivateSheet(const AnsiString& name);
    void SetActiveSheetName(const AnsiString& name);
    vCellEngine* GetActiveSheet() { return activeSheet; }
    vCellEngine* GetSheet(const AnsiString& name);
    int SheetCount() const { return static_cast<int>(sheets.size()); }
    vCellEngine* SheetAt(int index) { return sheets[static_cast<size_t>(index)].get(); }
    // "Лист" followed by the first free number from the sheet count on; "..." when none is free.
    AnsiString GetUniqueSheetName();

    void SetObjectToInform(vVariableValueSourcer* receiver) { objectToInform = receiver; }
    // The lister book's active sheet becomes a strip of tabs, this book its child container;
    // a lister left behind (and either book on its destruction) forgets the other.
    void SetSheetLister(vBookEngine* book);
    void SetChildSheetContainer(vBookEngine* book) { childSheetContainer = book; }
    void SetWnd(int width, int height, HWND window);
    void ApplyProperty(bool loaded);
    void CheckProperty(int width, int height, HWND window, bool loaded);
    void SizeChanged(int width, int height);
    void Paint();
    void Invalidate();
    void CheckActiveSheetProp();

    // Keeping the lister, the child container and named rows in step (book_lister.cpp).
    void CheckBookProp(bool noRefresh);
    bool SetSheet(const AnsiString& name);
    void ForceSelectedInSheetLister(const AnsiString& name);
    // The sheet at index takes the name; false, nothing changed and the reason in lastFault,
    // for an index outside the book, a name another sheet has, one that breaks the rules for
    // given names, or one under which an object of the sheet would be stored under the keys of
    // another sheet's object (KeysMeetFault).
    bool RenameSheet(int index, const AnsiString& name);
    void RefreshRowByVName(const qx& vName, const qx& values, bool firstOnly);

    // Deletes every object of the pack first: give the book a pack of its own, and write it
    // out only on success. False, with the reason in lastFault, when a sheet or object name
    // cannot be saved, two objects would be stored under the same keys (KeysMeetFault), the
    // book is beyond the bounds, or its file held a sheet it could not list (LoadFrom; the
    // pack is then left as it was), or when a key would be stored twice (StoredKeyLedger) or
    // the pack would not open again (vCellEngine::OpeningFault; it is then incomplete).
    bool SaveTo(FPACK& pack, bool withData);
    // Every listed sheet and object is taken under the name the file gives it. False, with the
    // reason in lastFault, and the book as it was, when the pack holds no usable sheet list,
    // holds a sheet the sheet refuses (vCellEngine::LoadFrom), or is beyond the bounds. A sheet
    // whose entries the file holds but whose name its list does not give (a crafted name with
    // ';') is not taken, and the book then refuses to save over it.
    bool LoadFrom(FPACK& pack, bool withData);
    // Whether the pack holds a list of sheets: a book, as opposed to sheets stored alone.
    static bool HoldsSheetList(FPACK& pack);

    CANVASCOMMONSET canvas;
    std::unique_ptr<VCLDisplayDriver> driver;
    ENGINEFLAGS flags;
    vVariableValueSourcer* objectToInform = nullptr;
    int32_t visualWidth = 0;
    int32_t visualHeight = 0;
    std::unique_ptr<vNamedImageSource> images;
    vBookEngine* sheetLister = nullptr;
    vBookEngine* childSheetContainer = nullptr;
    std::vector<std::unique_ptr<vCellEngine>> sheets;
    vCellEngine* activeSheet = nullptr;
    AnsiString activeName;
    AnsiString lastFault;

private:
    // Sheets the file last loaded held but could not list: no save may drop them.
    std::vector<AnsiString> unlisted_;
    int IndexOf(const AnsiString& name) const;
    bool Holds(const vCellEngine* sheet) const;
    // The sheets whose settings the pack holds that are not among the names.
    static std::vector<AnsiString> UnlistedSheets(FPACK& pack, const std::vector<AnsiString>& names);
    // Whether the book may take `added` sheets more and its cells change by cellChange; false
    // with the reason, after `what`, in lastFault.
    bool RoomFor(int added, int64_t cellChange, const AnsiString& what);
    // Which object of `sheet`, were it named `name`, would be stored under the keys of which
    // object of another sheet (a sheet of that name excepted: it is the one replaced), or the
    // empty text. Keys are the sheet's name, '.', the object's name and a suffix, and names
    // may hold '.': the object "x.y" of sheet "A" and the object "y" of sheet "A.x" meet.
    AnsiString KeysMeetFault(const vCellEngine& sheet, const AnsiString& name) const;
    // An edit open on the active sheet, about to go out of sight or be copied, is stored as
    // Enter would store it.
    void StoreOpenEdit();
    std::unique_ptr<vCellEngine> NewSheet(const AnsiString& name);
    // Steps after a sheet is in the list: activation, lister, events.
    vCellEngine* Insert(std::unique_ptr<vCellEngine> sheet, bool activate, bool noListerRepaint, bool afterActive);
    bool Send(vVariableValueSourcer* to, int event, void* sender);
};
