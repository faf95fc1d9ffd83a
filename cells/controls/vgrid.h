#pragma once
// TVGrid: a panel that owns a book of sheets and shows its active sheet. Window messages
// become the sheet's input operations, each inside the book's write level and framed by
// BeforeChanges / CheckChanges, which repaint what the sheet collected, set the cursor the
// sheet asks for, keep the external scroll bars in step and report moves of the cursor and
// the first shown cell through OnMiscItemChanged.
//
// The book gets the control's window when the control gets a parent (SetParent calls
// Loaded). Scroll bars and the popup menu are other components, forgotten when they go; the
// control takes its handlers off them when it goes first.
//
// Threads: the UI thread. Other threads that work on the book's sheets hold its lock; every
// message that reaches the sheet, and painting, take the write level first (then the
// painting record's lock inside it).
#include "cells/book/book_engine.h"
#include "controls/saved_state/packed_state_holder.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/scroll_bar.h"
#include "platform/vcl/graphics/font.h"

#include <functional>
#include <memory>

// What moved during one framed operation: 1 the first shown row, 2 the first shown column,
// 3 the cursor column, 4 the cursor row.
enum vCellEngineChangeMember : int {
    ciFirstRow = 1,
    ciFirstCol = 2,
    ciXPos = 3,
    ciYPos = 4,
};
using vCellEngineChangeItem = vSet<vCellEngineChangeMember, 0, 4>;

class TVGrid : public TCustomPanel, public vPackedStateHolder {
public:
    using TMiscItemChangedEvent = std::function<void(TObject* Sender, vCellEngine* sheet, vCellEngineChangeItem& item)>;
    static constexpr int kFontCount = 6;
    static constexpr UINT_PTR kAutoScrollTimer = 1;

    explicit TVGrid(TComponent* owner);
    ~TVGrid() override;
    AnsiString ClassName() const override { return "TVGrid"; }

    void Loaded() override;
    void SetParent(TWinControl* parent) override;

    void CreateBookEngine();
    void DeleteBookEngine();
    vBookEngine* Book() { return FBook.get(); }
    // Appended, replacing a sheet of that name.
    vCellEngine* CreateSheet(const AnsiString& name, bool activate);
    vCellEngine* GetActiveSheet() { return FBook ? FBook->GetActiveSheet() : nullptr; }
    void SynchronizeScrollBars(bool keepPositions);
    void BeforeChanges();
    void CheckChanges();
    void CheckCursor();
    void DoFocus();
    // A click made by program, positions in window pixels.
    void DoMouseClick(int x, int y, vShiftSet& shift, bool doubleClick);
    bool IsSheetListerNowLoading() const;

    TScrollBar* ScrollBarHorz() const { return scrollBarHorz_; }
    TScrollBar* ScrollBarVert() const { return scrollBarVert_; }
    // The bar gets the range 0 … 1000000 and the control's OnScroll; the one it replaces loses it.
    void SetScrollBarHorz(TScrollBar* bar) { AttachBar(scrollBarHorz_, bar, false); }
    void SetScrollBarVert(TScrollBar* bar) { AttachBar(scrollBarVert_, bar, true); }
    // The control's font of a sheet font preset (1 default … 6 inverted bold header); a change
    // of it goes to the preset.
    TFont* FontOfPreset(int preset) const;

    // The configuration saver keeps the book, with its data, as a pack of its own.
    bool SaveStateTo(FPACK& pack) override;
    bool LoadStateFrom(FPACK& pack) override;

    TMiscItemChangedEvent OnMiscItemChanged;

    // Published properties, events, popup commands and the sheet lister
    // (vgrid_properties.cpp, vgrid_events.cpp, vgrid_commands.cpp). The properties are views
    // of the active sheet: without one a getter answers 0, false or null and a setter does
    // nothing. Setters take the book's write level, getters its read level.
    using TCellEvent = std::function<void(TObject* Sender, vCellEngine* sheet, int x, int y)>;
    using TCellMouseEvent = std::function<void(TObject* Sender, vCellEngine* sheet, TMouseButton Button,
                                               TShiftState Shift, int X, int Y, int cx, int cy)>;
    using TCellKeyEvent = std::function<void(TObject* Sender, vCellEngine* sheet, WORD& Key, TShiftState Shift)>;
    using TSizingBeginEvent = std::function<void(TObject* Sender, vCellEngine* sheet, TMouseButton Button,
                                                 TShiftState Shift, bool isColSizing, bool& allowSizing, int X,
                                                 int Y, int cx, int cy)>;
    using TApplyTextEvent = std::function<void(TObject* Sender, vCellEngine* sheet, AnsiString& text,
                                               bool& allowChange, int cx, int cy)>;
    using TSheetEvent = std::function<void(TObject* Sender, vCellEngine* sheet)>;
    using TAllowEvent = std::function<void(TObject* Sender, vCellEngine* sheet, bool& allow)>;
    using TAllowCellEvent = std::function<void(TObject* Sender, vCellEngine* sheet, bool& allow, int cx, int cy)>;
    using TMouseWheelCellEvent = std::function<void(TObject* Sender, vCellEngine* sheet, TShiftState Shift,
                                                    int WheelDelta, const TPoint& MousePos, bool& Handled)>;
    // A sheet lister refused a name typed into a tab: the name and the book's reason.
    using TRenameRefusedEvent = std::function<void(TObject* Sender, const AnsiString& name, const AnsiString& reason)>;
    // The popup menu's command tags.
    enum Command : int {
        cmdCopy = 100, cmdCut, cmdPaste, cmdMultiPaste, cmdClear,
        cmdCreatePage, cmdDeletePage, cmdCopyStored, cmdCreatePageCopy, cmdCopyAll,
    };
    TCellEvent OnClickCell, OnDblClickCell;
    TCellMouseEvent OnMouseUpCell, OnMouseDownCell, OnMouseMoveCell, OnSizingEnd, OnMovingEnd;
    TCellKeyEvent OnKeyUpCell, OnKeyDownCell;
    TSizingBeginEvent OnSizingBegin, OnMovingBegin;
    TApplyTextEvent OnApplyEditText, OnApplyClpText;
    TSheetEvent OnChange, OnPageChange;
    TAllowEvent OnPageChanging;
    TAllowCellEvent OnAllowChangeCell;
    TMouseWheelCellEvent OnMouseWheelCell;
    TRenameRefusedEvent OnRenameRefused;
    // A new sheet or a copy that the book refused (its bounds, a name), with the reason.
    using TCommandRefusedEvent = std::function<void(TObject* Sender, const AnsiString& reason)>;
    TCommandRefusedEvent OnCommandRefused;
    // Switches: the sheet's switch of the same name.
    bool GetLeftNumerate(); void SetLeftNumerate(bool on);
    bool GetTopNumerate(); void SetTopNumerate(bool on);
    bool GetNeedHGrid(); void SetNeedHGrid(bool on);
    bool GetNeedVGrid(); void SetNeedVGrid(bool on);
    bool GetLineSelect(); void SetLineSelect(bool on);
    bool GetAutoResizeLastColumn(); void SetAutoResizeLastColumn(bool on);
    bool GetAllowSelect(); void SetAllowSelect(bool on);
    bool GetAllowMultiSelect(); void SetAllowMultiSelect(bool on);
    bool GetAllowVertMoving(); void SetAllowVertMoving(bool on);
    bool GetAllowHorzMoving(); void SetAllowHorzMoving(bool on);
    bool GetAllowFixedLProect(); void SetAllowFixedLProect(bool on);
    bool GetAllowFixedTProect(); void SetAllowFixedTProect(bool on);
    bool GetAllowFixedCLProect(); void SetAllowFixedCLProect(bool on);
    bool GetAllowFixedCTProect(); void SetAllowFixedCTProect(bool on);
    bool GetAllowFixedSelect(); void SetAllowFixedSelect(bool on);
    bool GetAllowEdit(); void SetAllowEdit(bool on);
    bool GetAllowMoveSelectionWithMouseDown(); void SetAllowMoveSelectionWithMouseDown(bool on);
    bool GetAllowF2Edit(); void SetAllowF2Edit(bool on);
    bool GetAllowKeybClipboard(); void SetAllowKeybClipboard(bool on);
    bool GetAllowColSizing(); void SetAllowColSizing(bool on);
    bool GetAllowRowSizing(); void SetAllowRowSizing(bool on);
    bool GetNotifyClpPasteCell(); void SetNotifyClpPasteCell(bool on);
    bool GetAllowVSort(); void SetAllowVSort(bool on);
    bool GetAllowParser(); void SetAllowParser(bool on);
    // Numbers.
    int GetXPos(); void SetXPos(int value);
    int GetYPos(); void SetYPos(int value);
    int GetYPosOfMarkedLine(); void SetYPosOfMarkedLine(int value);
    int GetColCount(); void SetColCount(int value);
    int GetRowCount(); void SetRowCount(int value);
    int GetDefaultCellH(); void SetDefaultCellH(int value);
    int GetDefaultCellW(); void SetDefaultCellW(int value);
    int GetLeftCol(); void SetLeftCol(int value);
    int GetTopRow(); void SetTopRow(int value);
    int GetFixedCols(); void SetFixedCols(int value);
    int GetFixedRows(); void SetFixedRows(int value);
    // Colours.
    TColor GetColorOfSelection(); void SetColorOfSelection(TColor color);
    TColor GetColorOfFocus(); void SetColorOfFocus(TColor color);
    TColor GetColorOfOutBk(); void SetColorOfOutBk(TColor color);
    TColor GetColorOfBk(); void SetColorOfBk(TColor color);
    TColor GetColorOfVGrid(); void SetColorOfVGrid(TColor color);
    TColor GetColorOfHGrid(); void SetColorOfHGrid(TColor color);
    // Fonts: the getter answers the control's own font, the setter sends the given one to the
    // sheet's preset (4, 5, 6, 1, 2, 3) and leaves the control's own as it was.
    TFont* GetFontOfFixNormal() { return FontOfPreset(4); } void SetFontOfFixNormal(TFont* font) { SetPresetFont(4, font); }
    TFont* GetFontOfFixBold() { return FontOfPreset(5); } void SetFontOfFixBold(TFont* font) { SetPresetFont(5, font); }
    TFont* GetFontOfFixInvBold() { return FontOfPreset(6); } void SetFontOfFixInvBold(TFont* font) { SetPresetFont(6, font); }
    TFont* GetFontOfDefault() { return FontOfPreset(1); } void SetFontOfDefault(TFont* font) { SetPresetFont(1, font); }
    TFont* GetFontOfSelected() { return FontOfPreset(2); } void SetFontOfSelected(TFont* font) { SetPresetFont(2, font); }
    TFont* GetFontOfSelectedFocused() { return FontOfPreset(3); } void SetFontOfSelectedFocused(TFont* font) { SetPresetFont(3, font); }
    // Popup menu: the top-level items tagged 100 to 109 run this control's commands until the
    // menu changes or the control goes; null keeps the current menu.
    TPopupMenu* GetPopupedMenu() const { return PopupMenu; }
    void SetPopupedMenu(TPopupMenu* menu);
    void RunCommand(int tag);
    // Sheet lister: a second grid whose active sheet shows one tab per sheet of this book;
    // null detaches it. A lister takes the listed book's lock before its own. A tab is renamed
    // only through an edit opened on purpose (a double click, F2): typing on the strip opens
    // none, and once no edit is open there the keyboard goes back to the listed grid. The name
    // typed goes to the sheet the edit was opened on, wherever its tab is by then.
    TVGrid* SheetLister() const { return FSheetLister; }
    void SetSheetLister(TVGrid* lister);
    TVGrid* ListedGrid() const { return FListedGrid; }
    // In a sheet lister: an edit open on a tab ends as Enter ends it, its sheet taking the
    // name or keeping its own (OnRenameRefused gives the reason). The lister does this itself
    // before its commands add or delete sheets, when it loses the keyboard and when the listed
    // grid scrolls; call it before saving the listed book.
    void StoreTabEdit();
    // An edit open on the active sheet ends as Enter ends it. The commands that read or write
    // the cells do this first.
    void StoreOpenEdit();

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The grid's informed object: the sheet's numbered events become the control's events.
    class EventInformator : public vVariableValueSourcer {
    public:
        explicit EventInformator(TVGrid* owner) : grid(owner) {}
        AnsiString GetVarValue(const AnsiString&, bool*, bool) override { return AnsiString(); }
        bool GetAnswer(AnsiString&) override { return true; }
        bool SendCommandArg(int code, void* sheet) override;
        TVGrid* grid;
    };

    // The book's write level for a scope; a lister's book takes the listed book's first.
    class WriteLevel {
    public:
        explicit WriteLevel(vBookEngine& book) : book_(book), listed_(book.childSheetContainer) {
            if (listed_) listed_->LockW(true);
            book_.LockW(true);
        }
        ~WriteLevel() {
            book_.LockW(false);
            if (listed_) listed_->LockW(false);
        }
        WriteLevel(const WriteLevel&) = delete;
        WriteLevel& operator=(const WriteLevel&) = delete;

    private:
        vBookEngine& book_;
        vBookEngine* listed_;
    };

    bool Route(TMessage& message);
    void WMSize(TMessage& message);
    void WMFocus(bool focus);
    void WMKeyDown(TMessage& message);
    void WMKeyUp(TMessage& message);
    void WMChar(TMessage& message);
    void WMTimer();
    void WMMouseMove(TMessage& message);
    void WMMouseDown(TMessage& message);
    void WMMouseUp(TMessage& message);
    void WMMouseDblClick(TMessage& message);
    void WMMouseWheel(TMessage& message);
    void WMMouseLeave(TMessage& message);
    void ScrollBarScroll(TScrollCode code, int& position, bool vertical);
    void AttachBar(TScrollBar*& field, TScrollBar* bar, bool vertical);
    void DetachBar(TScrollBar*& field);
    void FontChanged(int preset);
    void SetPresetFont(int preset, TFont* font);
    void UnbindMenu();
    void DetachSheetLister();
    // In a sheet lister: whether the cell is a tab, and the listed sheet it shows.
    bool IsTab(const vCellEngine* sheet, int col, int row);
    vCellEngine* ListedSheetOfTab(int col);
    // The name typed on a tab goes to FTabSheet; a refusal is reported (OnRenameRefused).
    void RenameTabSheet(const AnsiString& name);
    // In a sheet lister holding the keyboard without an open edit: the keyboard goes to the
    // listed grid.
    void KeyboardToListedGrid();

    vCellEngine* FLastSheet = nullptr;
    TScrollBar* scrollBarHorz_ = nullptr;
    TScrollBar* scrollBarVert_ = nullptr;
    std::unique_ptr<TFont> fonts_[kFontCount];
    TCursor FNormalCursor = 0;
    TCursor FCrossCursor = 0;
    EventInformator FInformator;
    int32_t FLastFirstCellX = 2147483647;
    int32_t FLastFirstCellY = 2147483647;
    int32_t FLastXPos = 2147483647;
    int32_t FLastYPos = 2147483647;
    std::unique_ptr<vBookEngine> FBook;
    TVGrid* FSheetLister = nullptr;
    TVGrid* FListedGrid = nullptr;
    // In a sheet lister: the listed sheet whose tab the open edit names; null when it went.
    vCellEngine* FTabSheet = nullptr;
    // Menu bindings hold it weakly: a binding left on an item after the control went does nothing.
    std::shared_ptr<TVGrid*> FBindingToken = std::make_shared<TVGrid*>(this);
};
