// The in-place editor's life: opened on a cell by the configurator, handed the press that
// opened it or the caret place of the editor before it, re-created when the cursor moves
// while editing is latched, and ended with its text kept (trailing blanks trimmed, stored as
// the configurator and event 15 decide, event 14 after) or dropped.
#include "cell_engine.h"
#include "cells/text_editor/custom_inplace_edit_engine.h"

#include <algorithm>
#include <climits>

namespace {

// The whole window is drawn again after the action.
void RepaintFully(vCellEngine& sheet) {
    // One rectangle for the whole view replaces the collected ones, and the flag makes
    // NotifyInvalidateRegions take its full path.
    sheet.invalidRegions.Clear();
    sheet.invalidRegions.Add(vRect<int>(0, 0, sheet.visualWidth, sheet.visualHeight));
    sheet.fullRepaint = true;
}

// The last selection rectangle spans a whole column (from the first body row to the last).
bool LastSelectionIsColumn(vCellEngine& sheet) {
    // Only the rows are compared, so a block several columns wide counts as well: with 10 rows and
    // 1 fixed, it must run from 1 to 9.
    if (sheet.selections.count == 0) return false;
    const vRect<int> r = sheet.selections[sheet.selections.count - 1].Normalized();
    return r.top == sheet.GetFixedRows() && r.bottom == sheet.RowCount() - 1;
}

}  // namespace

// Null both when no editor is open and when the open one is of another type.
vCustomInplaceEditEngine* vCellEngine::Editor() { return dynamic_cast<vCustomInplaceEditEngine*>(inplaceEdit); }

void vCellEngine::TryCreateEdit(int x, int y, int col, int row, vShiftSet* press, bool empty, bool caretToEnd) {
    if (informed) {
        informed->argX = col;
        informed->argY = row;
        // The listener can forbid editing, and does so before anything has been created or closed.
        if (!informed->SendCommandArg(kEventEditStarts, this)) return;
    }
    vRect<int> rect = detect.hitRect;
    // A cell owned by an object is edited only if the object allows it, and then inside the
    // object's text area rather than the whole cell.
    if (const int owner = GetDataOwnerInd(col, row); owner >= 0) {
        vCellObject* object = objects[owner];
        if (!object->allowInplaceEdit) return;
        uint16_t state = 0;
        GetCellState(col, row, state);
        rect = object->GetTextRect(detect.hitRect, state);
    }
    CreateInplaceEdit(rect, vPoint<int>(col, row), empty, caretToEnd, false, false);
    // A null press means the editor was not opened by the mouse. The configurator may also have
    // created no editor.
    if (!inplaceEdit || !press) return;
    inplaceEdit->SetFocus(true);
    // The flag is set before the press is passed on, so that it is in place when MouseDown runs.
    inplaceEdit->pressFromOwner = editConfigurator && editConfigurator->busy;
    inplaceEdit->MouseDown(x, y, *press);
}

void vCellEngine::CreateInplaceEdit(vRect<int>& rect, vPoint<int> cell, bool empty, bool caretToEnd,
                                    bool showThrough, bool keepOld) {
    if (cell.X < 0 || cell.Y < 0) return;
    // Noted before the old editor is deleted, since it decides about the repaint below. With
    // keepOld the caller does without that repaint.
    const bool wasOpen = inplaceEdit != nullptr;
    if (editConfigurator) editConfigurator->DeleteInplaceEdit(this);
    if (wasOpen && !keepOld) RepaintFully(*this);
    if (!editConfigurator) return;
    const qx stored = StoredText(cell.X, cell.Y);
    const qx text = empty ? qx("") : stored;
    // The kind of editor is chosen from the stored text even when editing starts empty, so
    // clearing the cell on opening does not change the kind.
    const INPLACEEDITTYPE kind = editConfigurator->GetInplaceType(cell.X, cell.Y, rect, stored);
    vCustomInplaceEditEngine* editor = editConfigurator->CreateInplaceEdit(kind, this, rect, cell, empty, caretToEnd);
    inplaceEdit = editor;
    if (!editor) return;
    // The sheet's flags go in before PrepareEdit and SetEditText, so both work on an editor
    // already set up with them.
    if (inplaceFlags)
        for (int i = 0; i < 8; ++i) editor->flags.flags[i] = inplaceFlags->flags[i];
    editConfigurator->PrepareEdit(editor, this, cell.X, cell.Y, rect, text);
    editConfigurator->SetEditText(editor, this, cell.X, cell.Y, rect, text);
    editCell = TPoint{cell.X, cell.Y};
    CheckCursorTypeC(cell.X, cell.Y);
    if (driver) {
        const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
        ShowThruEditConfigurator(cell.X, cell.Y, nullptr, kStateUnknown, rect);
        if (showThrough) ShowThruEditConfigurator(cell.X, cell.Y, &detect, kStateUnknown, rect);
    }
    if (caretToEnd) {
        editor->SetFocus(true);
        vShiftSet none;
        unsigned short end = 35, refresh = 2;
        editor->KeyDown(end, none, nullptr);
        // End stands on the last character; the caret goes after it, where typing appends.
        editor->MoveCursorTo(editor->GetText().GetLength(), editor->yPos, nullptr, false, false);
        editor->KeyDown(refresh, none, nullptr);
    } else if (detect.editPosPending) {
        editor->pressFromOwner = editConfigurator->busy;
        // The place saved by RememberLastInplacePos is used either as a text position or as a
        // pixel point, and then marked as spent so that it serves one editor only.
        if (reopenAtLastPos) editor->MoveCursorTo(detect.editPos[0], detect.editPos[1], &lastDirection, true, false);
        else editor->MoveCursorToPixPoint(detect.editPixPos[0], detect.editPixPos[1], &lastDirection);
        detect.editPosPending = false;
    }
    if (driver) driver->ResetActiveObjects();
}

void vCellEngine::ReCreateEdit(int col, int row) {
    vCustomInplaceEditEngine* old = Editor();
    // An editor already on the cursor's cell is kept; then only PosChanged is called.
    if (!old || editCell.X != xPos || editCell.Y != yPos) {
        const bool carry = old && LastSelectionIsColumn(*this);
        // The selection is copied out now because CreateInplaceEdit deletes the old editor. It is
        // handed on only when a whole column is selected.
        const vTextPoint start = old ? old->selStart : vTextPoint{};
        const vTextPoint end = old ? old->selEnd : vTextPoint{};
        vRect<int> rect;
        Cell2Rect(xPos, yPos, rect);
        CreateInplaceEdit(rect, vPoint<int>(xPos, yPos), false, false, false, true);
        if (carry)
            if (vCustomInplaceEditEngine* editor = Editor()) {
                editor->selStart = start;
                editor->selEnd = end;
            }
    }
    // Editor() is asked again because old may point to a deleted editor by now.
    if (editConfigurator) editConfigurator->PosChanged(Editor(), this, xPos, yPos, col, row);
}

void vCellEngine::RememberLastInplacePos() {
    // Without an editor the mark is cleared too, so an older place cannot be applied to the next
    // editor.
    detect.editPosPending = inplaceEdit != nullptr;
    if (!inplaceEdit) return;
    detect.editPos[0] = inplaceEdit->xPos;
    detect.editPos[1] = inplaceEdit->yPos;
    inplaceEdit->GetCursorPosInPixels(detect.editPixPos[0], detect.editPixPos[1]);
}

// Cancelling drops the text. Otherwise it is stored, and the editor stays open unless close is
// set.
void vCellEngine::EndEdit(bool cancel, bool close) {
    // The caret place has to be read while the editor still exists.
    RememberLastInplacePos();
    if (!inplaceEdit) return;
    bool stored = false;
    if (cancel) {
        DeleteInplaceEdit();
        RepaintFully(*this);
    } else {
        qx text = inplaceEdit->GetText().Trim(" ", false, true);
        // UpdateChanges returning true means that the configurator dealt with the text itself, so
        // SetValue is not needed.
        bool store = !(editConfigurator && editConfigurator->UpdateChanges(this, text, editCell.X, editCell.Y));
        if (informed) {
            informed->argX = editCell.X;
            informed->argY = editCell.Y;
            informed->text = text.ToAnsiString();
            // With a listener, its answer replaces the configurator's decision, and the text it
            // leaves in informed->text is what gets stored.
            store = informed->SendCommandArg(kEventStoreCellText, this);
            if (store) text = qx(informed->text);
        }
        if (store) {
            SetValue(editCell.X, editCell.Y, text);
            stored = true;
        }
        if (close) {
            vCustomInplaceEditEngine* editor = Editor();
            if (editor && LastSelectionIsColumn(*this)) {
                // For a whole column the selection is collapsed to a single point and hidden
                // before the editor goes.
                editor->selStart = editor->selEnd = vTextPoint{INT_MAX, INT_MAX};
                editor->hideSelection = true;
            }
            DeleteInplaceEdit();
            if (!editLatch) RepaintFully(*this);
        }
    }
    // Sent after any closing of the editor, and only if SetValue ran here, not when the
    // configurator took the text.
    if (stored && informed) informed->SendCommandArg(kEventChanged, this);
    CheckCursorTypeC(editCell.X, editCell.Y);
}

// Opens an editor on each cell of the block in turn to learn the size it wants. Returns the
// greatest height, at least 4, and on request sets the column widths. Each new editor replaces the
// one before it without a full repaint, and the last one is still open on return.
int vCellEngine::CreateRectOfEdits(const vRect<int>& cellBlock, bool setWidths) {
    CheckFirstCell(true);
    int height = 4;
    if (!editConfigurator) return height;
    // The mark stays on for the whole run and is cleared at the end.
    editConfigurator->busy = true;
    const vRect<int> block = cellBlock.Normalized();
    for (int row = std::max(block.top, 0); row <= block.bottom && row < rowCount; ++row)
        for (int col = std::max(block.left, 0); col <= block.right && col < colCount; ++col) {
            vRect<int> rect;
            Cell2Rect(col, row, rect);
            // Reset for each cell, so that an editor that reports no size does not inherit the one
            // measured before it.
            detect.wantedWidth = detect.wantedHeight = 0;
            CreateInplaceEdit(rect, vPoint<int>(col, row), false, false, true, true);
            height = std::max(height, static_cast<int>(detect.wantedHeight));
            if (setWidths && col < colWidths.count)
                colWidths.Get(col) = static_cast<short>(std::clamp(detect.wantedWidth, 0, 32767));
        }
    editConfigurator->busy = false;
    return height;
}
