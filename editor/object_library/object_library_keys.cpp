// The list browser's keys and entry editing: marks, moves, delete, the browser's own cut, copy
// and paste, and the keys handed to the main form.
#include <algorithm>
#include <string>

#include "object_library_form.h"
#include "platform/win/input/user_input.h"
#include "storage/system/message_boxes.h"

namespace {

// GetKeyState sets the high bit of a short while the key is down, which makes the value negative.
// It tells the state as of the message being handled, not of this instant.
bool Held(int key) { return GetKeyState(key) < 0; }

bool AnyFunctionKeyHeld() {
    // The codes of F1 to F12 follow one another, so the loop meets all twelve.
    for (int key = VK_F1; key <= VK_F12; ++key)
        if (Held(key)) return true;
    return false;
}

// Drops the mouse button bits, leaving Shift 1, Alt 2 and Ctrl 4 as the key event promises; Ctrl
// with Shift gives 5.
int ShiftBits(TShiftState shift) { return static_cast<int>(shift & (ssShift | ssAlt | ssCtrl)); }

// Deletes that very entry from the group.
void DeleteEntry(vObjGroup& group, vLibObjRec* entry) {
    for (auto* node = group.Items.head; node; node = node->next)
        if (node->item == entry) {
            group.Items.SetCursor(node);
            group.Items.DeleteCurrent(true);
            // The node is gone after the deletion, so the loop must not step on from it.
            return;
        }
}

// Makes a separate record for the clipboard or a group, so that deleting an entry in one place
// never touches the other. A field missing here is lost by cut, copy and paste.
vLibObjRec* CopyOf(const vLibObjRec& entry) {
    auto* copy = new vLibObjRec;
    copy->name = entry.name;
    copy->Mark = entry.Mark;
    copy->Info = entry.Info;
    copy->Path = entry.Path;
    copy->Extra = entry.Extra;
    copy->Number = entry.Number;
    return copy;
}

}  // namespace

void TfrmObjLib::SelectNextItem() {
    // Rows count from 0 with the header, so RowCount() - 1 is the last one; there the selection
    // stays put and no event is sent.
    if (sgOList->Row() >= sgOList->RowCount() - 1) return;
    sgOList->SetRow(sgOList->Row() + 1);
    EntrySelectionChanged(0);
}

bool TfrmObjLib::GroupListFocused() { return sgGList->Focused(); }

bool TfrmObjLib::WantsKeys() {
    if (sgGList->Focused() && !sgGList->EditorMode()) return false;
    if (edSearText->Focused()) return true;
    if (edNameFilter->Focused() || sgGList->EditorMode()) return true;
    if (edMarkFilter->Focused()) return true;
    if (edInfoFilter->Focused() || sgOList->EditorMode()) return true;
    // In the Mark column letters and digits are typed as marks, so the browser keeps them. In the
    // other columns they are left to the main form.
    return sgOList->Focused() && sgOList->Col() == 2;
}

bool TfrmObjLib::MoveEntry(int by) {
    vObjGroup* group = Lib.Current;
    vLibObjRec* entry = CurrentEntry();
    // Moving works only while every entry of the group is shown. Under a filter the neighbour in
    // the group may be hidden, and the entry would seem not to move or to jump.
    if (!group || !entry || Shown.empty() || static_cast<int>(Shown.size()) != group->Count()) return false;
    const int index = group->IndexOf(entry);
    const int other = index + by;
    if (other >= 0 && other < group->Count()) {
        auto* node = group->Items.head;
        // Walks to the lower of the two places and swaps the items of that node and the next.
        // Moving entry 3 up gives other = 2, so nodes 2 and 3 trade items. This holds for steps of
        // one only.
        for (int i = 0; i < std::min(index, other); ++i) node = node->next;
        std::swap(node->item, node->next->item);
        // The items changed places without the list knowing, so positions it has cached may be
        // stale.
        group->Items.ResetIndexCache();
        FillEntryList(true);
        const int row = sgOList->Row();
        // The refill kept the old row, which now shows the neighbour; the selection follows the
        // moved entry but stays off the header row.
        if (by < 0 && row > 1) sgOList->SetRow(row - 1);
        if (by > 0 && row < sgOList->RowCount() - 1) sgOList->SetRow(row + 1);
    }
    SetModified(true);
    return true;
}

void TfrmObjLib::sgOListKeyDown(WORD& key, TShiftState shift) {
    // Forgets the character of an earlier key, which could otherwise swallow one the user really
    // types.
    handledChar_ = 0;
    const bool ctrl = shift & ssCtrl, shiftDown = shift & ssShift;
    if (ctrl && shiftDown && (key == VK_UP || key == VK_DOWN)) {
        // A consumed key does not end the method: the later steps still run and see key 0.
        if (MoveEntry(key == VK_UP ? -1 : 1)) key = 0;
    }
    if (key == VK_INSERT && ctrl && !shiftDown) CopyEntries(false);
    if (key == VK_INSERT && shiftDown && !ctrl) PasteEntries();
    if (key == VK_DELETE && shiftDown && !ctrl) CopyEntries(true);
    // Column 1 is the first one past the fixed column, so Left has nowhere to go in the grid and
    // leads to the group list instead.
    if (key == VK_LEFT && sgOList->Col() == 1 && sgGList->CanFocus()) sgGList->SetFocus();
    if (key == VK_UP && sgOList->Row() == 1) {
        if (pnlSearch->Visible() && edSearText->CanFocus()) {
            edSearText->SetFocus();
        } else if (pnlFilt->Visible()) {
            // Indexed by grid column. The entry for column 0 only fills the place, as the clamp
            // gives 1 to 3; from column 2 the focus goes to the mark filter.
            TEdit* over[] = {edNameFilter, edNameFilter, edMarkFilter, edInfoFilter};
            TEdit* edit = over[std::clamp(sgOList->Col(), 1, 3)];
            if (edit->CanFocus()) edit->SetFocus();
        }
    }
    // The grid is passed as the sender so that the user is asked first. Shift+Delete is kept out,
    // having been handled above as a cut.
    if (key == VK_DELETE && !shiftDown && !ctrl) miDeleteItemClick(sgOList);
    // Enter ends the mark's edit; the editor opens again below.
    if (key == VK_RETURN) sgOList->SetEditorMode(false);
    if (key == VK_INSERT && sgOList->CanFocus()) sgOList->SetFocus();
    if (key == VK_SPACE && !ctrl) {
        // The space's character message comes after this key press, when the search edit already
        // has the focus. Noting it here lets the edit drop it instead of starting the search text
        // with a space.
        handledChar_ = ' ';
        sbSearch->SetDown(true);
        sbSearch2Click(nullptr);
        if (edSearText->CanFocus()) edSearText->SetFocus();
    } else if (key == VK_SPACE && ctrl) {
        sbFiltFind->SetDown(true);
        sbFiltFind2Click(nullptr);
        TEdit* over[] = {edNameFilter, edNameFilter, edMarkFilter, edInfoFilter};
        TEdit* edit = over[std::clamp(sgOList->Col(), 1, 3)];
        if (edit->CanFocus()) edit->SetFocus();
    } else if (sgOList->Col() == 2) {
        // In the Mark column the remaining keys go to the mark editor and OnItemKey is not told of
        // the press.
        BeginMarkEdit(key);
    } else if (OnItemKey && !edSearText->Focused() && !sgOList->EditorMode()) {
        OnItemKey(this, Lib.Current, CurrentEntry(), ShiftBits(shift), key, 1);
    }
    // The grid opens its cell editor only for a mark.
    if ((key == VK_RETURN || key == VK_F2) && !sgOList->EditorMode()) key = 0;
}

void TfrmObjLib::sgOListKeyUp(WORD& key, TShiftState shift) {
    // The focus can move between press and release, as Space does by opening the search, so a
    // release is passed on only while the grid itself still has it.
    if (sgOList->Focused() && OnItemKey && !edSearText->Focused() && !sgOList->EditorMode())
        OnItemKey(this, Lib.Current, CurrentEntry(), ShiftBits(shift), key, 0);
}

// The remembered group is looked up in the list before it is dereferenced, because it may have
// been deleted while the editor was open. The entry is then compared by address only, for the same
// reason.
void TfrmObjLib::StoreTypedMark(int row, const AnsiString& typed) {
    // The entry the editor opened on, while its group still holds it.
    vLibObjRec* entry = Lib.GroupIndex(markGroup_) >= 0 && markGroup_->IndexOf(markEntry_) >= 0 ? markEntry_ : nullptr;
    // Cleared at once, so that one opened edit is stored at most once; FinishEdits tests the group
    // pointer for this.
    markEntry_ = nullptr;
    markGroup_ = nullptr;
    const AnsiString kept = entry ? entry->Mark : AnsiString();
    // Opening a mark and leaving it as it was does not count as a change, so it causes no write of
    // the list file.
    if (typed == kept) return;
    if (entry && vObjLib::FitsEntryField(typed)) {
        entry->Mark = typed;
        SetModified(true);
        return;
    }
    // A refused text gives way to the mark kept. On a row without an entry that is an empty text,
    // and the cell is cleared without a message.
    sgOList->SetCell(2, row, kept);
    if (entry) WarnMessage("Not stored, a mark cannot hold \"*\" or a line break: " + typed, "Warning");
}

void TfrmObjLib::StoreGroupName(int row, const AnsiString& typed) {
    vObjGroup* group = Lib.GroupIndex(namedGroup_) >= 0 ? namedGroup_ : nullptr;
    namedGroup_ = nullptr;
    // An emptied name takes the old one back without a word.
    const bool fits = vObjLib::FitsGroupName(typed);
    if (!fits) sgGList->SetCell(0, row, OldGroupName);
    SetModified(true);
    // If the group was deleted during the edit there is nothing to rename, and the typed text is
    // let go.
    if (group) group->name = fits ? typed : OldGroupName;
    if (!fits && !typed.IsEmpty())
        WarnMessage("Not renamed, a group name cannot hold a double quote or a line break: " + typed, "Warning");
}

void TfrmObjLib::EndCellEdits() {
    // Switching the editor off makes the grid report its final text, and the OnSetEditText
    // handlers store it.
    for (TVStringGrid* grid : {sgGList, sgOList}) grid->SetEditorMode(false);
}

void TfrmObjLib::FinishEdits() {
    // What the open cells show is kept as their edit's end keeps it; their editors' windows are
    // left to go with the form, on its own thread.
    if (sgOList->EditorMode() && markGroup_) StoreTypedMark(sgOList->Row(), sgOList->InplaceEditor()->Text());
    if (sgGList->EditorMode() && namedGroup_) StoreGroupName(sgGList->Row(), sgGList->InplaceEditor()->Text());
    // Comes after both edits, so that what they changed is part of this write.
    ProcessPendingSave();
}

void TfrmObjLib::BeginMarkEdit(WORD& key) {
    // Arrow keys pass through here when the user moves along the Mark column; opening an editor
    // for them would halt the movement at the first row. It also stops the key already consumed by
    // moving an entry.
    if (Held(VK_UP) || Held(VK_DOWN)) return;
    const bool letter = key >= 'A' && key <= 'Z', digit = key >= '0' && key <= '9';
    if (!AnyFunctionKeyHeld() && !sgOList->EditorMode() && (letter || digit)) {
        // Letter and digit key codes equal their upper case ASCII codes. M is 77, and 77 - 65 + 97
        // = 109 is 'm'; Shift makes no difference to the stored letter.
        const char typed = letter ? static_cast<char>(key - 'A' + 'a') : static_cast<char>(key);
        // The same key's character message will reach the editor opened below, which already holds
        // the letter; unless it is swallowed, "m" would become "mm".
        handledChar_ = typed;
        sgOList->SetCell(2, sgOList->Row(), AnsiString(std::string(1, typed)));
        // The single character replaces the whole old mark, in the entry as well as in the cell,
        // before the editor opens on it.
        if (vLibObjRec* entry = CurrentEntry()) entry->Mark = AnsiString(std::string(1, typed));
        SetModified(true);
    }
    sgOList->SetCol(2);
    // An open editor stays as it is: Escape puts back the text it opened with.
    if (!sgOList->EditorMode()) OpenCellEditor(sgOList);
    if (TInplaceEdit* editor = sgOList->InplaceEditor()) {
        editor->OnKeyPress = [this](TObject*, char& typedKey) { SwallowHandledChar(typedKey); };
        // The next key pressed in the editor is new typing, so nothing is left to swallow and the
        // same letter can be entered twice.
        editor->OnKeyDown = [this](TObject*, WORD&, TShiftState) { handledChar_ = 0; };
    }
    if (key == VK_RETURN) key = 0;
}

void TfrmObjLib::miDeleteItemClick(TObject* Sender) {
    const TGridRect selection = sgOList->Selection();
    if (Sender && !AskYesNo("Delete selected items from list ?", "Stop")) return;
    // Rows are looked up through Shown, which deleting does not shift, so the row numbers stay
    // right during the loop. Afterwards Shown still points at the deleted entries, and the list
    // has to be refilled before anything reads it.
    if (Lib.Current)
        for (int row = selection.Top; row <= selection.Bottom; ++row)
            if (vLibObjRec* entry = EntryAtRow(0, row)) DeleteEntry(*Lib.Current, entry);
    if (!Sender) return;
    FillEntryList(false);
    SetModified(true);
    // The row that was first in the selection now shows what followed the deleted entries, unless
    // the list has become too short for it.
    if (selection.Top < sgOList->RowCount()) sgOList->SetRow(selection.Top);
    sgOList->Invalidate();
}

void TfrmObjLib::CopyEntries(bool cut) {
    if (Shown.empty() || !Lib.Current) return;
    const TGridRect selection = sgOList->Selection();
    // Emptied only after the check above, so a copy with nothing shown leaves the earlier contents
    // in place.
    Clipboard.DeleteAll();
    for (int row = selection.Top; row <= selection.Bottom; ++row)
        if (vLibObjRec* entry = EntryAtRow(0, row); entry && Lib.Current->IndexOf(entry) >= 0)
            Clipboard.Append(CopyOf(*entry));
    if (cut) {
        // No sender, hence no question: the copies are already on the clipboard. The deletion then
        // skips its own refresh, which the next steps make up for.
        miDeleteItemClick(nullptr);
        FillEntryList(false);
        SetModified(true);
        if (selection.Top < sgOList->RowCount()) sgOList->SetRow(selection.Top);
    }
    sgOList->Invalidate();
}

void TfrmObjLib::PasteEntries() {
    vObjGroup* group = Lib.Current;
    if (!group) return;
    int at = 0;
    if (group->Count() > 0) {
        vLibObjRec* entry = CurrentEntry();
        at = entry ? group->IndexOf(entry) : -1;
        // The group has entries but none is current, so there is no place to paste after.
        if (at < 0) return;
    }
    int i = 0;
    for (auto* node = Clipboard.head; node; node = node->next, ++i) {
        // The group gets a copy of the clipboard's copy, so the same entries can be pasted again
        // and the two lists own separate records.
        vLibObjRec* copy = CopyOf(*node->item);
        // Adding i keeps the clipboard's order. With the current entry at 2 and three copies, they
        // go in after 2, 3 and 4 and end up at 3, 4 and 5.
        if (at != 0) group->Items.AddAfterIndex(copy, at + i);
        else group->Items.Append(copy);
    }
    FillEntryList(false);
    SetModified(true);
    sgOList->Invalidate();
}

void TfrmObjLib::miAddAsInstrumentClick(TObject*) {
    WORD key = VK_RETURN;
    // The command is sent as the key press it stands for, Ctrl+Enter. The key is a local variable,
    // so a handler that sets it to 0 affects nothing else.
    if (OnItemKey) OnItemKey(this, Lib.Current, CurrentEntry(), ssCtrl, key, 1);
}

void TfrmObjLib::miAddAsAampleClick(TObject*) {
    // The plus of the numeric keypad, without modifiers.
    WORD key = VK_ADD;
    if (OnItemKey) OnItemKey(this, Lib.Current, CurrentEntry(), 0, key, 1);
}

void TfrmObjLib::miReplaceCurrentSampleClick(TObject*) {
    WORD key = VK_SUBTRACT;
    if (OnItemKey) OnItemKey(this, Lib.Current, CurrentEntry(), 0, key, 1);
}

// Keys of the group grid.
void TfrmObjLib::sgGListKeyDown(WORD& key, TShiftState shift) {
    // The branches exclude one another, and each sets the key to 0 so the grid does not act on it
    // too; other keys pass through to the grid.
    const bool ctrl = shift & ssCtrl, shiftDown = shift & ssShift;
    if (key == VK_INSERT && !ctrl && !shiftDown) {
        miAddGroupClick(nullptr);
        key = 0;
    } else if (key == VK_F2) {
        BeginGroupNameEdit();
        key = 0;
    } else if (key == VK_RETURN) {
        if (sgGList->EditorMode()) {
            sgGList->SetEditorMode(false);  // ends the edit: StoreGroupName
        } else if (sgOList->CanFocus()) {
            sgOList->SetFocus();
        }
        key = 0;
    } else if (ctrl && shiftDown && (key == VK_UP || key == VK_DOWN)) {
        MoveGroup(key == VK_UP ? -1 : 1);
        key = 0;
    } else if (key == VK_RIGHT && !sgGList->EditorMode()) {
        if (sgOList->CanFocus()) sgOList->SetFocus();
        key = 0;
    }
}
