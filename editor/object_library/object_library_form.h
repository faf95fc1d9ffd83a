#pragma once
// TfrmObjLib: the browser of instrument lists, docked (hidden until shown) in the main form.
// The groups of the list on the left, the entries of the current group on the right under a
// filter or search bar, a column of buttons between them. It opens, creates and saves lists,
// opens converter banks as unnamed lists, adds files and folders, manages groups, filters and
// searches, and edits entries through its keys and its own clipboard. A named list is written
// at the editor's idle after each change (ProcessPendingSave); its file written by another
// editor meanwhile is read again instead, and shown. What a chosen entry does is the main
// form's business, through the four events.
//
// Threads: the UI thread only, but for FinishEdits in the editor's closing sequence.
#include <functional>
#include <vector>

#include "controls/grids/v_string_grid.h"
#include "controls/images/imager.h"
#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/edit.h"
#include "platform/vcl/controls/extctrls.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/scroll_bar.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/vcl/core/string_list.h"
#include "platform/vcl/files_and_dates/search_rec.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/image.h"
#include "storage/object_library/obj_lib.h"

class TfrmObjLib;

// The entry row changed: the entry entered and the one left (either may be none).
using TObjLibItemSelectEvent =
    std::function<void(TfrmObjLib* Sender, vObjGroup* group, vLibObjRec* entered, vLibObjRec* left)>;
// A key on the entry grid or an add/replace command. shift: Shift 1, Alt 2, Ctrl 4; down 1 for
// a press, 0 for a release; setting key to 0 consumes it.
using TObjLibItemKeyEvent = std::function<void(TfrmObjLib* Sender, vObjGroup* group, vLibObjRec* entry,
                                               int shift, WORD& key, int down)>;
// Asked for every file to be added; accept starts false, name and info empty.
using TObjLibAcceptFileEvent = std::function<void(TfrmObjLib* Sender, const AnsiString& path, AnsiString& name,
                                                  AnsiString& info, bool& accept, const TSearchRec& found)>;
// Supplies the list text of a converter bank; empty when nothing was opened.
using TObjLibOpenBankEvent = std::function<void(TfrmObjLib* Sender, AnsiString& text)>;

class TfrmObjLib : public TForm {
public:
    explicit TfrmObjLib(TComponent* AOwner);
    ~TfrmObjLib() override;
    AnsiString ClassName() const override { return "TfrmObjLib"; }

    // Replaces the list by the list file of that name, or (asFileName false) by list text, which
    // leaves it unnamed; selects the first group and marks the list not modified.
    void OpenList(const AnsiString& source, bool asFileName);
    // Selects the group row (0 when outside), rebuilds the entries, then the entry row (1 when
    // outside).
    void SelectRows(int groupRow, int entryRow);
    // Adds the files to the current group before the entry shown at position (drag and drop).
    void AddFiles(int position, const std::vector<AnsiString>& paths);
    // The editor's idle: writes a named list changed since the last idle; else shows again a
    // named list whose file another editor wrote (not while a cell is edited).
    void ProcessPendingSave();
    // The editor closes: an open mark or group name keeps what its cell shows, as the edit's end
    // by any road keeps it, and a named list changed since the last idle is written. Touches no
    // window (TfrmMain::FinishForClose); what it finished it does not finish again.
    void FinishEdits();
    // Writes a named list changed here. It asks first before replacing a file it could not read
    // (No: the idle passes leave it unsaved, the save button asks again), and writes nothing
    // over a file another editor wrote since it was read: it shows that list instead and says so.
    void SaveIfModified();
    void FillGroupList();
    void FillEntryList(bool keepPosition);
    void RefreshAll();
    void UpdateTitle();
    void SetModified(bool modified);

    // The entry of the entry grid's current row (of a row), or none.
    vLibObjRec* CurrentEntry();
    vLibObjRec* EntryAtRow(int col, int row);
    void SelectNextItem();
    // The main form plays no note while the browser wants the keys.
    bool WantsKeys();
    bool GroupListFocused();
    void CopyEntries(bool cut);
    void PasteEntries();
    void BeginMarkEdit(WORD& key);
    void DefaultFileInfo(TfrmObjLib* Sender, const AnsiString& path, AnsiString& name, AnsiString& info,
                         bool& accept, const TSearchRec& found);

    // Commands of the menus and buttons.
    void miClearAllClick(TObject* Sender);
    void miOpenListClick(TObject* Sender);
    void miOpenBankClick(TObject* Sender);
    void miSaveAsClick(TObject* Sender);
    void sbSaveButtonPress(TObject* Sender);
    void miAddGroupClick(TObject* Sender);
    void miEditnameClick(TObject* Sender);
    void miDelSelGrpsClick(TObject* Sender);
    void miClearThisGroupClick(TObject* Sender);
    void miAddFolderRecursiveClick(TObject* Sender);
    void miAddFileClick(TObject* Sender);
    void miCutClick(TObject*) { CopyEntries(true); }
    void miCopyClick(TObject*) { CopyEntries(false); }
    void miPasteClick(TObject*) { PasteEntries(); }
    // With a sender the user is asked first; without one (the cut) the caller refreshes.
    void miDeleteItemClick(TObject* Sender);
    void miAddAsInstrumentClick(TObject* Sender);
    void miAddAsAampleClick(TObject* Sender);
    void miReplaceCurrentSampleClick(TObject* Sender);
    void sbFiltFind2Click(TObject* Sender);
    void sbSearch2Click(TObject* Sender);
    // Kinds 0 and 1: list files; 2: the files of Masks; others leave the dialog alone.
    void SetupOpenDialog(TOpenDialog* dialog, int kind);
    void SetupSaveDialog(TSaveDialog* dialog, int kind) { SetupOpenDialog(dialog, kind); }

    TObjLibItemSelectEvent OnItemSelect;
    TObjLibItemKeyEvent OnItemKey;
    TObjLibAcceptFileEvent OnAcceptFile;
    TObjLibOpenBankEvent OnOpenBank;
    TStringList Masks;
    FOBJLIST<vLibObjRec> Clipboard;
    bool SavePending = false;
    AnsiString FilesTitle;
    AnsiString ListExt;
    vObjLib Lib;
    std::vector<vLibObjRec*> Shown;  // row r of the entry grid shows Shown[r - 1]
    AnsiString LastFolder;
    AnsiString OldGroupName;
    int32_t& InsertPos = Lib.InsertPos;

    TImager *pnlGroupList, *pnlGrpTop, *pnlB, *pnlMain, *pnlFilterSet, *pnlFilt, *pnlSearch, *imgFilters;
    TLabel *lbTitle, *lbHint, *lbUR;
    TImager *sbMenu, *sbAddFolder, *sbAddFiles, *sbSave, *sbOpenList;
    TImage *imgSaveNorm, *imgSaveGray;
    TVStringGrid *sgGList, *sgOList;
    TSplitter* Splitter1;
    TEdit *edNameFilter, *edMarkFilter, *edInfoFilter, *edSearText;
    TSpeedButton *sbSearch, *sbFiltFind;
    TScrollBar* scbOList;
    TPanel* pnlBr;
    TCheckBox* cbRecurse;
    TOpenDialog* dlgOpenList;
    TSaveDialog* dlgSaveList;
    TOpenDialog* dlgOpenFile;
    TPopupMenu *popmMain, *popmOnGroups, *popmOnObjs;
    TMenuItem *miClearAll, *miOpenList, *miOpenBank, *miSaveList, *miSaveAs;
    TMenuItem *miAddGroup, *miEditname, *miDelSelGrps;
    TMenuItem *miCut, *miCopy, *miPaste, *miAddFolderRecursive, *miAddFile, *miClearThisGroup, *miDeleteItem,
        *miAddAsInstrument, *miAddAsAample, *miReplaceCurrentSample;

private:
    void BuildControls();
    void FollowListFile();
    // Reads the named list's file again, keeping the rows, filter and search shown.
    void ShowListFileAgain();
    void BuildMenus();
    void InitColumns();
    void AlignFilterEdits();
    void ApplyPanelState();
    void ApplyFilter();
    void ShowHintText(const AnsiString& text);
    // The row-change handling of the entry grid; kind 0 row, 1 column, 2 both.
    void EntrySelectionChanged(int kind);
    void GroupSelected();
    int FindRowByPath(vObjGroup* group);
    // The end of a Mark cell's edit: the text typed becomes the mark of the entry the editor
    // opened on, while its group holds it; a text the list file cannot give back whole is refused
    // with a box, and the cell shows the mark kept (none without an entry).
    void StoreTypedMark(int row, const AnsiString& typed);
    // The end of a group name's edit: the group the editor opened on takes the text typed; an
    // emptied name takes back the one it had, one the list file cannot give back whole is refused
    // with a box.
    void StoreGroupName(int row, const AnsiString& typed);
    // The open cell edits end as a click elsewhere ends them: before the grids show other rows.
    void EndCellEdits();
    void BeginGroupNameEdit();
    void MoveGroup(int by);
    bool MoveEntry(int by);
    // Opens the cell editor of the current cell. The grids keep editing on for it, and open no
    // editor of their own: typing, F2 and Enter reach the editor only through the browser.
    void OpenCellEditor(TVStringGrid* grid);
    // Adds a group first when there is none current.
    void EnsureGroup();
    // The file (looked up when found is null) offered to OnAcceptFile and added when accepted;
    // false when its name cannot be held in a list.
    bool AcceptFile(const AnsiString& path, const TSearchRec* found);
    void ReportRefused(const std::vector<AnsiString>& refused);

    void sgOListKeyDown(WORD& key, TShiftState shift);
    void sgOListKeyUp(WORD& key, TShiftState shift);
    void sgGListKeyDown(WORD& key, TShiftState shift);
    void FilterEditKeyDown(TEdit* edit, WORD& key, TShiftState shift);
    void WheelGrid(TVStringGrid* grid, bool down, bool& handled);

    // Swallows the character of the key that moved the focus into an edit (Space into the
    // search edit, a mark letter into the cell editor): it belongs to the key already handled.
    void SwallowHandledChar(char& key);
    // What the open cell editors opened on (compared only, until found in the list again).
    vLibObjRec* markEntry_ = nullptr;
    vObjGroup* markGroup_ = nullptr;
    vObjGroup* namedGroup_ = nullptr;
    int lastRow_ = -1;
    bool lastRowHadEntry_ = false;  // the selection event last told of an entry entered
    char handledChar_ = 0;
    // The user chose not to replace the list's file that could not be read.
    bool replaceDeclined_ = false;
};
