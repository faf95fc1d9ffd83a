// The bank selector and the instrument list: labels, names, selection, the "Go to" menu,
// keys, name editing, creating and deleting instruments, drops and memory optimisation.
#include <algorithm>

#include "controls/grids/v_string_grid.h"
#include "editor/item_files/failed_load.h"
#include "engine/host_interface/shared_records.h"
#include "list_texts.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/main_form.h"
#include "editor/main_form/shown_model.h"
#include "engine/library/lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "platform/win/input/user_input.h"
#include "storage/files/file_system.h"
#include "storage/system/message_boxes.h"

namespace {

void SetHeader(TVStringGrid* grid, int width0, const char* name) {
    grid->SetColWidths(0, width0);
    grid->SetColWidths(1, 90);
    grid->SetCell(0, 0, "N");
    grid->SetCell(1, 0, name);
}

}  // namespace

// Row 0 of each list is the header, so row r shows item r - 1 throughout this code. The plain
// numbers written to the instrument rows here are replaced by UpdateRowLabels at the end, which
// reads CurBank and therefore runs after CurBank is set.
void TfrmMain::InitItemLists() {
    if (!Sampler || !Sampler->hostEdition) tsProfs->SetTabVisible(false);
    for (TVStringGrid* grid : {sgIList, sgPList, sgWList}) grid->AllowClipboard = false;
    SetHeader(sgIList, 22, "Ins.Name");
    SetHeader(sgWList, 20, "Wave");
    SetHeader(sgPList, 15, "Profile");
    for (int r = 1; r <= 128; ++r) {
        sgIList->SetCell(0, r, NumberedName("", r - 1));
        sgWList->SetCell(0, r, NumberedName("", r - 1));
    }
    for (int r = 1; r <= 36; ++r) sgPList->SetCell(0, r, NumberedName("", r - 1));
    cbBankSel->Items()->Clear();
    // Entries are added in bank order, so the selector's item index is itself the bank number; the
    // lookups below rely on this.
    for (int b = 0; b < vInstrLibrary::kBankCount; ++b) cbBankSel->Items()->Add(NumberedName("", b));
    CurBank = 0;
    cbBankSel->SetItemIndex(0);
    UpdateRowLabels();
}

// Only the instrument labels depend on the bank, through CurBank, so a caller changing banks sets
// CurBank first, as cbBankSelChange does.
void TfrmMain::UpdateRowLabels() {
    const bool letters = cbUseLetters->Checked();
    miGotoLetter->Visible = letters;
    for (int r = 1; r <= 128; ++r) {
        sgWList->SetCell(0, r, NumberedName("", r - 1));
        sgIList->SetCell(0, r, InstrumentRowLabel(CurBank, r - 1, letters));
    }
    sgIList->Invalidate();
}

// Sender doubles as a switch. Null refreshes labels, names and the row mark and leaves the editor
// on its instrument; non-null also loads the instrument at CurInstr of the new bank. CurInstr is
// -1 while nothing is selected, and then no row is marked.
void TfrmMain::cbBankSelChange(TObject* Sender) {
    CurBank = cbBankSel->ItemIndex();
    UpdateRowLabels();
    FillInstrNames();
    if (CurInstr != -1) sgIList->SetRowState(CurInstr + 1, 1);
    if (Sender) ShowInstrument(CurInstr, true);
}

// Without a library or a valid bank each name cell is emptied, so no names of the previous bank
// remain.
void TfrmMain::FillInstrNames() {
    const int bank = cbBankSel->ItemIndex();
    const vInstrLibrary* library = ValidBank(bank) ? Library() : nullptr;
    // Done before the cells are rewritten: an open name editor survives only if its row still
    // lists the instrument it was opened on.
    EndCellEditUnlessListed(sgIList, library ? library->GetInstr(bank, sgIList->Row() - 1) : nullptr);
    // Noted first: a restore meanwhile leaves the note behind what the list shows.
    listedModel_ = vModelStamp::Of(Sampler);
    for (int p = 0; p < vInstrLibrary::kProgramCount; ++p) {
        const vInstr* instr = library ? library->GetInstr(bank, p) : nullptr;
        sgIList->SetCell(1, p + 1, instr ? instr->GetName() : AnsiString());
    }
    sgIList->Invalidate();
}

// Looks up CurBank and CurInstr, which can run ahead of the editor: SelectInstrument moves both
// without loading anything. ListedInstr follows the bank selector instead, and GetShownInstr the
// place the editor was last loaded from. Null means an empty place or no selection.
vInstr* TfrmMain::GetCurrentInstr() const {
    if (CurInstr < 0 || !ValidBank(CurBank)) return nullptr;
    return Library()->GetInstr(CurBank, CurInstr);
}

vInstr* TfrmMain::ListedInstr(int row) const {
    const int bank = cbBankSel->ItemIndex();
    return row >= 0 && ValidBank(bank) ? Library()->GetInstr(bank, row) : nullptr;
}

// The stored pointer is compared with what the library holds at that place now and is not
// dereferenced, so an instrument that was deleted or moved away yields null.
vInstr* TfrmMain::GetShownInstr() const {
    if (!shownInstr_ || !ValidBank(shownBank_)) return nullptr;
    return Library()->GetInstr(shownBank_, shownRow_) == shownInstr_ ? shownInstr_ : nullptr;
}

// Loads the row of the selected bank into the editor. The early return compares the row alone, not
// the bank, so callers that changed the bank or already set CurInstr themselves must pass force.
void TfrmMain::ShowInstrument(int row, bool force) {
    if (row == CurInstr && !force) return;
    // A wave's or profile's name edit ends while its item is listed.
    for (TVStringGrid* grid : {sgWList, sgPList}) grid->SetEditorMode(false);
    // While Updating is set, sgIListSetEditText does not count a rename as a change to keep. It is
    // cleared at the end, after the last cell is written.
    Core->Updating = 1;
    sgIList->FillRowsState(0, true);
    sgIList->SetRowState(row + 1, 1);
    // Both are set before GetCurrentInstr, which looks the instrument up through them.
    CurInstr = row;
    CurBank = cbBankSel->ItemIndex();
    vInstr* instr = GetCurrentInstr();
    ClearPats();  // unlinks the samples of the instrument shown so far
    shownInstr_ = instr;
    if (ShownModel) ShownModel->Shows(instr);
    // Recorded for an empty place too: GetShownInstr and RefreshInstrList compare the pointer,
    // bank and row as one set.
    shownBank_ = CurBank;
    shownRow_ = row;
    if (instr) {
        CurWave = instr->FirstSampleIndex();
        sgWList->SetRow(CurWave + 1);
        // An unnamed instrument is given its row's name for good, so row 5 becomes "Instr5". The
        // list may have been filled before that, which is why the cell is written again below.
        if (instr->GetName().IsEmpty()) instr->SetName(NumberedName("Instr", row));
        CurProf = 0;
        sgPList->SetRow(1);
    }
    // An empty place stores null, so the hub does not go on watching the previous instrument.
    if (vLibJoiner* hub = GetLibJoiner()) hub->watchedInstr.store(instr);
    FillWaveAndProfileNames(true, true);
    RefreshProfileAndFilter();
    RefreshWaveProps();
    if (instr) sgIList->SetCell(1, row + 1, instr->GetName());
    Core->Updating = 0;
}

// A negative row or bank stands for the selection saved in the instance's bank header. Either way
// the place is range-checked afterwards, and one outside the lists changes nothing. The null
// sender keeps the editor on the instrument it shows.
void TfrmMain::SelectInstrument(int row, int bank) {
    if ((row < 0 || bank < 0) && Sampler) {
        const vBankHeader header = BankHeaderOf(*Sampler);
        row = header.selectedInstrument;
        bank = header.selectedBank;
    }
    if (bank < 0 || bank >= cbBankSel->Items()->Count() || row < 0 || row > 127) return;
    cbBankSel->SetItemIndex(bank);
    // Set before the call, which marks row CurInstr + 1.
    CurInstr = row;
    cbBankSelChange(nullptr);
}

void TfrmMain::RefreshInstrList() {
    const int row = sgIList->Row() - 1;
    // The instrument still shown keeps the wave and profile the user chose (a refresh
    // follows every library switch of any instance).
    if (GetShownInstr() && row == shownRow_ && cbBankSel->ItemIndex() == shownBank_) {
        ShowInstrumentAgain();
        return;
    }
    // Another place is selected or the shown instrument is gone, so the names are read again and
    // the load is forced, as the row number may be unchanged.
    FillInstrNames();
    ShowInstrument(row, true);
}

void TfrmMain::BuildGotoLetterMenu() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto* item = new TMenuItem(this);
        item->Caption = AnsiString(std::string(1, letter).c_str());
        item->OnClick = MenuCommand([this](TObject* sender) { GotoLetterClick(sender); });
        miGotoLetter->Add(item);
    }
}

// Each letter stands for half a bank, matching InstrumentRowLabel. For "F", k is 5, which gives
// bank 2 and instrument 64, grid row 65, labelled f00.
void TfrmMain::GotoLetterClick(TObject* Sender) {
    const auto* item = dynamic_cast<const TMenuItem*>(Sender);
    if (!item) return;
    std::string caption = item->Caption.c_str();
    // A menu caption can carry an '&' marking its shortcut key, which would otherwise be taken for
    // the letter.
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    if (caption.empty() || caption[0] < 'A' || caption[0] > 'Z') return;
    const int k = caption[0] - 'A';
    cbBankSel->SetItemIndex(k / 2);
    // Null, because CurInstr still holds the old row; the load waits until the new one is set, and
    // is forced since CurInstr then equals it.
    cbBankSelChange(nullptr);
    CurInstr = 64 * (k % 2);
    sgIList->SetRow(CurInstr + 1);
    ShowInstrument(CurInstr, true);
}

void TfrmMain::ChooseBank(int bank, bool showInstrument) {
    cbBankSel->SetItemIndex(bank);
    // Any non-null sender makes the handler load the instrument; the grid merely serves as one.
    cbBankSelChange(showInstrument ? sgIList : nullptr);
}

// Setting Key to 0 keeps the grid from handling the key as well. Delete and Insert are passed on
// unless exactly Ctrl or exactly Shift is held.
void TfrmMain::sgIListKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    const TShiftState mods = Shift & (ssShift | ssCtrl | ssAlt);
    const bool autoLoad = cbAutoloadToEditor->Checked();
    switch (Key) {
        case VK_F2: miEditINameClick(nullptr); Key = 0; break;
        case VK_RETURN:
            if (sgIList->EditorMode() && (sgIList->Options() & goEditing)) {
                sgIList->SetOptions(sgIList->Options() & ~goEditing);  // ends the edit
            } else {
                NeedOpenInstrRow = true;
            }
            Key = 0;
            if (sgIList->CanFocus()) sgIList->SetFocus();
            break;
        case VK_LEFT:
            // At the first or last bank nothing moves, yet the key is still consumed. The editor
            // follows the bank only with autoload on.
            if (cbBankSel->ItemIndex() >= 1) ChooseBank(cbBankSel->ItemIndex() - 1, autoLoad);
            Key = 0;
            break;
        case VK_RIGHT:
            if (cbBankSel->ItemIndex() < cbBankSel->Items()->Count() - 1) ChooseBank(cbBankSel->ItemIndex() + 1, autoLoad);
            Key = 0;
            break;
        case VK_DELETE:
            if (mods == ssCtrl) {
                miDelInstrClick(nullptr);
                Key = 0;
            } else if (mods == ssShift) {
                miCutIClick(nullptr);
                Key = 0;
            }
            break;
        case VK_INSERT:
            if (mods == ssCtrl) {
                miCopyIClick(nullptr);
                Key = 0;
            } else if (mods == ssShift) {
                miPasteIClick(nullptr);
                Key = 0;
            }
            break;
        default: break;
    }
}

// The editing option is on just for the edit. If the editor does not open, the option is withdrawn
// again, so the grid is not left editable.
void TfrmMain::OpenCellEditor(TVStringGrid* grid) {
    grid->SetCol(1);
    grid->SetOptions(grid->Options() | goEditing);
    grid->SetEditorMode(true);
    if (!grid->EditorMode()) grid->SetOptions(grid->Options() & ~goEditing);
}

void TfrmMain::miEditINameClick(TObject*) { OpenCellEditor(sgIList); }

void TfrmMain::sgIListGetEditText(TObject*, int ACol, int ARow, AnsiString& Value) {
    Value = sgIList->GetCell(ACol, ARow);
    BeginCellRename(Value, ListedInstr(ARow - 1));
}

void TfrmMain::sgIListSetEditText(TObject*, int, int ARow, const AnsiString& Value) {
    // The row's instrument: the one shown only while "Auto load instrument to editor" is on.
    vInstr* instr = ListedInstr(ARow - 1);
    // The instrument may be null here: RenameFromCell calls the function only for a non-null item
    // that is the one the editor opened on. The name is read back because the cell must end up
    // showing what the instrument kept.
    RenameFromCell(sgIList, ARow, Value, "ins", "instrument", instr, [this, instr](const AnsiString& name) {
        instr->SetName(name);
        // A new name is a change to keep, like any other edit of the instrument.
        if (Core && !Core->Updating) {
            instr->bodyModified = 1;
            NeedRefreshSave = true;
        }
        return instr->GetName();
    });
}

void TfrmMain::sgIListMiscChanged(TVStringGrid*, unsigned char& item) {
    if (item != 0) return;
    // Not forced, so choosing the row already current keeps the wave and profile selected in the
    // editor.
    if (cbAutoloadToEditor->Checked()) ShowInstrument(sgIList->Row() - 1, false);
    if (Sampler) Sampler->PostSyncCommand(1, CurInstr, CurBank);
    SelectInstrument(CurInstr, CurBank);
}

void TfrmMain::sgIListDblClick(TObject*) {
    // Set first because GetCurrentInstr reads it; the load must then be forced. The null sender
    // below creates an instrument without opening its name editor.
    CurInstr = sgIList->Row() - 1;
    if (GetCurrentInstr()) {
        ShowInstrument(CurInstr, true);
    } else {
        miCreateNewInstrClick(nullptr);
    }
}

void TfrmMain::sgIListEnter(TObject*) { LastFocused = sgIList; }

void TfrmMain::pcItemsChange(TObject*) { LastFocused = pcItems->ActivePage(); }

void TfrmMain::miCreateNewInstrClick(TObject* Sender) {
    vInstrLibrary* library = Library();
    if (!library || !Sampler) return;
    const int row = sgIList->Row() - 1;
    // An occupied place is left alone, so nothing is created over an existing instrument.
    if (GetCurrentInstr() || library->GetInstr(CurBank, row)) return;
    if (CurBank < 0 || !vInstrLibrary::IsValidPlace(CurBank, row)) return;
    CurInstr = row;
    auto* instr = new vInstr(Sampler);
    instr->GetOrCreateProfile(0, "main");
    library->AddInstr(instr);
    library->PlaceInstr(instr, CurBank, CurInstr);
    // Opened after the instrument is placed, so that ListedInstr finds it as the item being
    // renamed.
    if (Sender) miEditINameClick(Sender);
    ShowInstrument(CurInstr, true);
}

void TfrmMain::miDelInstrClick(TObject*) {
    // The rows the list showed: a restore while the question was up may have put others there.
    if (!Sampler || !AskYesNo("Delete selected ?", "Stop") || !AnswerStands("nothing was deleted")) return;
    // Grid rows 3 to 5 delete instruments 2 to 4; the header row is skipped. A failure does not
    // stop the loop, and the first one is reported once the lists are up to date.
    const TGridRect selection = sgIList->Selection();
    vFilesDelete failure;
    for (int row = selection.Top; row <= selection.Bottom; ++row) {
        vFilesDelete failed;
        if (row >= 1) Sampler->DeleteInstr(CurBank, row - 1, false, false, &failed);
        if (failed.error != 0 && failure.error == 0) failure = failed;
    }
    FillInstrNames();
    CurInstr = sgIList->Row() - 1;
    ShowInstrument(CurInstr, true);
    // An instrument whose files stay would come back at the next listing: it stays listed.
    if (failure.error != 0) ReportFailedDelete(failure);
}

void TfrmMain::RowFromDropPoint(TVStringGrid* grid, POINT pt) {
    int col = 0, row = 0;
    grid->MouseToCell(pt.x, pt.y, col, row);
    // A drop on the header or below the last row goes to the last row.
    if (row < grid->FixedRows() || row >= grid->RowCount()) row = grid->RowCount() - 1;
    grid->SetRow(row);
}

// Files fill consecutive rows from the drop point: three files dropped on row 10 go to rows 10, 11
// and 12, and row 13 ends up selected. Missing files take no row, a failed load does. At the last
// row the position stays put.
void TfrmMain::sgIListNotifyAcceptFiles(TVStringGrid* Sender, POINT pt, FOBJLIST<WideString>& names) {
    if (Sender->InsertionLinePos() == -4) return;
    RowFromDropPoint(Sender, pt);
    int row = Sender->Row();
    // The rows the list showed: a restore while a box was up may have put other instruments
    // there.
    const vModelStamp listed = ListedModel();
    bool loaded = false;
    for (int i = 0; i < names.GetCount(); ++i) {
        if (!names[i] || !FileExistsW(*names[i])) continue;
        // Asked before each file, since loading the previous one may have put up a box.
        if (!AnswerStands(listed, loaded ? "nothing more was loaded" : "nothing was loaded")) break;
        Sender->SetRow(row);
        if (LoadFileAsInstr(names[i]->ToAnsiString())) {
            loaded = true;
            SetInstrModified(true, true);
        }
        // Zero is the value sgIListMiscChanged acts on; it takes a reference, hence the variable.
        unsigned char changed = 0;
        sgIListMiscChanged(Sender, changed);
        row = std::min(row + 1, Sender->RowCount() - 1);
    }
    Sender->SetRow(row);
}

void TfrmMain::miOptimizememoryClick(TObject* Sender) {
    if (!IsFolderLibrary()) return;
    // Voices are stopped before the samples they may be playing are unloaded.
    Sampler->StopAllVoices();
    Sampler->UnloadDiskSamples();
    Sampler->editorRefresh = true;
    // A null sender would leave the editor unloaded, so the form stands in for it.
    cbBankSelChange(Sender ? Sender : this);
}
