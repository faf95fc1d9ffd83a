// The list browser's title, group and entry grids, selection, and the filter and search bar.
#include <algorithm>
#include <string>

#include "object_library_form.h"
#include "editor/lists/list_texts.h"
#include "platform/text/codepage.h"
#include "platform/vcl/core/sys_utils.h"
#include "platform/win/input/user_input.h"

// Title, groups and entries

void TfrmObjLib::UpdateTitle() {
    lbTitle->Hint = Lib.FileName;
    lbTitle->SetCaption(BareFileName(Lib.FileName));
    sbSave->SetEnabled(Lib.Modified);
    sbSave->SetExternalImage(Lib.Modified ? imgSaveNorm : imgSaveGray);
    // Only ever sets the mark: SetModified(false) does not take back a pending save.
    // ProcessPendingSave clears it, and so do the failed saves.
    if (Lib.Modified) SavePending = true;
}

void TfrmObjLib::SetModified(bool modified) {
    Lib.Modified = modified;
    UpdateTitle();
}

void TfrmObjLib::FillGroupList() {
    // An open cell editor is closed before the rows under it are rewritten.
    EndCellEdits();
    // The grid keeps at least one row, blank for a list without groups. Otherwise rows follow the
    // order of Lib.Groups, which GroupSelected and MoveGroup rely on when they use a row as an
    // index.
    sgGList->SetRowCount(std::max(1, Lib.Groups.count));
    sgGList->SetCell(0, 0, "");
    int row = 0;
    for (auto* g = Lib.Groups.head; g; g = g->next) sgGList->SetCell(0, row++, g->item->name);
}

// Gives an index into Shown, one less than the grid row, or -1 if the remembered entry is filtered
// out or none is remembered. Of entries with the same path the first is found.
int TfrmObjLib::FindRowByPath(vObjGroup* group) {
    if (group->SelPath.IsEmpty()) return -1;
    for (size_t i = 0; i < Shown.size(); ++i)
        if (Shown[i]->Path == group->SelPath) return static_cast<int>(i);
    return -1;
}

// Rebuilds Shown from the current group and the filter, then the grid from Shown; entry i stands
// in grid row i + 1, below the heading. With keepPosition false the selection remembered in the
// group is restored.
void TfrmObjLib::FillEntryList(bool keepPosition) {
    EndCellEdits();
    Shown.clear();
    if (Lib.Current)
        for (auto* e = Lib.Current->Items.head; e; e = e->next)
            if (Lib.Matches(*e->item)) Shown.push_back(e->item);
    const int count = static_cast<int>(Shown.size());
    // An empty list still gets a row below the heading, and the loop after this blanks it.
    sgOList->SetRowCount(count == 0 ? 2 : count + 1);
    if (Lib.Current) sgOList->SetColWidths(0, count < 1000 ? 20 : 30);
    for (int c = 0; c < 4; ++c) sgOList->SetCell(c, 1, "");
    for (int r = 1; r <= count; ++r) {
        const vLibObjRec& entry = *Shown[r - 1];
        sgOList->SetCell(0, r, AnsiString(std::to_string(r - 1)));
        sgOList->SetCell(1, r, entry.name);
        sgOList->SetCell(2, r, entry.Mark);
        sgOList->SetCell(3, r, entry.Info);
    }
    if (!keepPosition && Lib.Current) {
        vObjGroup* group = Lib.Current;
        const int top = group->TopRow;
        int remembered = FindRowByPath(group);
        // The path is tried first, because a filter moves entries to other rows; the old row
        // number serves only when the path is not shown.
        if (remembered < 0) remembered = group->SelRow;
        if (top >= 0 && top + 1 < sgOList->RowCount()) sgOList->SetTopRow(top);
        if (remembered >= 0 && remembered + 1 < sgOList->RowCount()) sgOList->SetRow(remembered + 1);
    }
    AlignFilterEdits();
    // Records the selection in the group and tells the handler, even when the row number stayed
    // the same but holds another entry.
    EntrySelectionChanged(0);
}

void TfrmObjLib::RefreshAll() {
    UpdateTitle();
    FillGroupList();
    FillEntryList(false);
}

void TfrmObjLib::GroupSelected() {
    if (Lib.SelectGroup(sgGList->Row())) FillEntryList(false);
    sgGList->Hint = AnsiString();
}

vLibObjRec* TfrmObjLib::EntryAtRow(int, int row) {
    // The heading, the blank row of an empty list and a row left over from a longer list all give
    // null.
    return row - 1 >= 0 && row - 1 < static_cast<int>(Shown.size()) ? Shown[row - 1] : nullptr;
}

vLibObjRec* TfrmObjLib::CurrentEntry() { return Lib.Current ? EntryAtRow(0, sgOList->Row()) : nullptr; }

void TfrmObjLib::ShowHintText(const AnsiString& text) {
    if (text.IsEmpty()) return;
    std::string capitals = text.str();
    // Goes byte by byte in code page 1251, so Cyrillic letters are raised as well.
    for (char& c : capitals) c = cp1251::ToUpper(c);
    lbHint->SetCaption(AnsiString(capitals));
    lbHint->ShowHint = true;
}

void TfrmObjLib::EntrySelectionChanged(int kind) {
    if (kind == 2) return;
    if (kind == 1 && sgOList->Col() == 2) {
        ShowHintText("Type any letter to begin edit mark");
        return;
    }
    const int row = sgOList->Row();
    vLibObjRec* entered = EntryAtRow(0, row);
    // Looked up in the present Shown, not kept as a pointer, so after a refill it is whatever
    // entry now stands in the old row.
    vLibObjRec* left = row == lastRow_ ? nullptr : EntryAtRow(0, lastRow_);
    lastRow_ = row;
    AnsiString hint;
    if (Lib.Current) {
        // Stored from zero without the heading: grid row 3 gives SelRow 2.
        Lib.Current->SelRow = row - 1;
        Lib.Current->SelPath = entered ? entered->Path : AnsiString();
        if (sgOList->Col() != 2 && entered) hint = Lib.Current->ResolvePath(entered->Path);
    }
    // Also told: the row now shows no entry where it showed one (a group or filter without it).
    const bool tell = entered || left || lastRowHadEntry_;
    lastRowHadEntry_ = entered != nullptr;
    if (OnItemSelect && tell) OnItemSelect(this, Lib.Current, entered, left);
    ShowHintText(hint);
}

void TfrmObjLib::SelectRows(int groupRow, int entryRow) {
    sgGList->SetRow(groupRow >= 0 && groupRow < sgGList->RowCount() ? groupRow : 0);
    GroupSelected();
    // Needed although GroupSelected came before: that one refills only when SelectGroup returns
    // true. The refill also restores the group's own remembered row, so the row asked for is set
    // afterwards.
    FillEntryList(false);
    sgOList->SetRow(entryRow >= 1 && entryRow < sgOList->RowCount() ? entryRow : 1);
    EntrySelectionChanged(0);
}

// Filter and search bar

void TfrmObjLib::sbFiltFind2Click(TObject* Sender) {
    sbSearch->SetDown(false);
    ApplyPanelState();
    // A null Sender marks a call from code, such as Escape in the edit, which must not pull the
    // focus back into the bar.
    if (Sender && edNameFilter->CanFocus()) edNameFilter->SetFocus();
}

void TfrmObjLib::sbSearch2Click(TObject* Sender) {
    sbFiltFind->SetDown(false);
    ApplyPanelState();
    if (Sender && edSearText->CanFocus()) edSearText->SetFocus();
}

void TfrmObjLib::ApplyPanelState() {
    pnlFilt->SetVisible(sbFiltFind->Down());
    pnlSearch->SetVisible(sbSearch->Down());
    // A closed bar loses its texts, so no hidden filter stays in force. With both bars closed both
    // blocks run, and the whole group is shown.
    if (!sbFiltFind->Down()) {
        for (TEdit* edit : {edNameFilter, edMarkFilter, edInfoFilter}) edit->SetText("");
        ApplyFilter();
    }
    if (!sbSearch->Down()) {
        edSearText->SetText("");
        ApplyFilter();
    }
}

void TfrmObjLib::ApplyFilter() {
    // Search and masks exclude each other: whichever is in use, the other's fields are emptied.
    if (sbSearch->Down()) {
        Lib.SearchText = AnsiLowerCase(edSearText->Text());
        Lib.NameMask = Lib.MarkMask = Lib.InfoMask = AnsiString();
    } else {
        Lib.NameMask = AnsiLowerCase(edNameFilter->Text());
        Lib.MarkMask = AnsiLowerCase(edMarkFilter->Text());
        Lib.InfoMask = AnsiLowerCase(edInfoFilter->Text());
        Lib.SearchText = AnsiString();
    }
    FillEntryList(false);
}

void TfrmObjLib::SwallowHandledChar(char& key) {
    if (handledChar_ && key == handledChar_) key = 0;
    // Cleared whether it matched or not, so at most the very next character is swallowed.
    handledChar_ = 0;
}

void TfrmObjLib::FilterEditKeyDown(TEdit* edit, WORD& key, TShiftState) {
    handledChar_ = 0;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: {
        if (sgOList->CanFocus()) sgOList->SetFocus();
        WORD passed = key;
        // The key is played on to the list, so one press both leaves the edit and moves the
        // selection; zeroing it then keeps the edit from acting on it too.
        sgOList->Perform(WM_KEYDOWN, passed, 0);
        key = 0;
        break;
    }
    case VK_ESCAPE:
        if (edit == edSearText) {
            // The button is raised first, because the click handler reads its state to hide the
            // bar and clear the text.
            sbSearch->SetDown(false);
            sbSearch2Click(nullptr);
        } else {
            sbFiltFind->SetDown(false);
            sbFiltFind2Click(nullptr);
        }
        if (sgOList->CanFocus()) sgOList->SetFocus();
        key = 0;
        break;
    case VK_RETURN:
        // Unlike Escape, Enter leaves the bar open and the filter in force.
        if (sgOList->CanFocus()) sgOList->SetFocus();
        key = 0;
        break;
    default: break;
    }
}

void TfrmObjLib::WheelGrid(TVStringGrid* grid, bool down, bool& handled) {
    if (down) {
        // Scrolls one row at a time and stops when the last row is in view: with 50 rows and 10
        // visible, the top row goes no further than 40.
        if (grid->TopRow() < grid->RowCount() - grid->VisibleRowCount()) grid->SetTopRow(grid->TopRow() + 1);
    } else if (grid->TopRow() > grid->FixedRows()) {
        grid->SetTopRow(grid->TopRow() - 1);
    }
    // Set at either end as well, so a wheel turn that moves nothing still counts as dealt with.
    handled = true;
}
