// What a sheet does with the mouse, the keys, characters, the wheel and the focus its host
// hands it: choosing and extending selections, sizing and dragging header lines, scrolling
// while a selection is dragged beyond the edge, hot-tracking and pressing cell objects, the
// mouse cursor it asks for, and its events. What changed is drawn at once, inside a paint
// cycle on the host window; afterwards the host reads the invalid regions.
//
// While an in-place editor is open, presses, moves and releases inside it, and the keys it
// keeps, go to it; Enter ends the edit keeping the text, Esc dropping it, a press outside or a
// drag that leaves it keeping it. Without an editor, Ctrl+Insert copies, Shift+Insert
// pastes and Shift+Delete cuts the selection.
#include "cell_engine.h"
#include "cells/book/book_engine.h"
#include "cells/text_editor/custom_inplace_edit_engine.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/windows_model.h"

namespace {

// A paint cycle on the host window for the scope, when the sheet has a driver.
class InputScope {
public:
    // Input methods call one another, so scopes nest: a drag past the edge runs MouseMove,
    // MouseLeave and KeyDown, each with a scope of its own. The driver then gets several
    // BeginPaint(true) calls before the first BeginPaint(false).
    explicit InputScope(vCellEngine& sheet)
        : driver_(sheet.driver) {
        if (driver_) driver_->BeginPaint(true, sheet.HostWindow());
    }
    ~InputScope() {
        if (driver_) driver_->BeginPaint(false, nullptr);
    }
    // A copy would end the same paint cycle a second time.
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    // Taken once at construction, so the cycle ends on the driver it began on, even if the sheet's
    // driver changes in between. Null means there is no cycle to end.
    vDisplayDriver<TCanvas>* driver_;
};

// The loop starts at vbsNone, so a set holding only vbsNone does count as a direction. KeyDown
// relies on this: key 1 adds vbsNone to get past the early return without naming a way to move.
bool NoDirection(const vBorderSetOf& dirs) {
    for (int m = vbsNone; m <= vbsDownRight; ++m)
        if (dirs.Contains(static_cast<vBorderSet>(m))) return false;
    return true;
}

bool AnyButton(const vShiftSet& shift) {
    return shift.Contains(vssLeftButton) || shift.Contains(vssRightButton) || shift.Contains(vssMiddleButton);
}

// Control characters (Ctrl+C, Ctrl+V, Enter, Tab, Esc...) and DEL (the Delete key on an X
// server) type nothing: an editor opened for one would only wipe the cell.
bool OpensEditor(unsigned short ch) { return ch >= 32 && ch != 127; }

// A negative delay is raised to 0, because the cast to the unsigned DWORD would turn it into a
// wait of weeks.
void UiSleep(int milliseconds) { CurrentDisplayBackend().Sleep(static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0)); }

// While editing is latched: an editor on the cell, handed the press (window pixels) when the
// cell is not fixed. A new one without a selection of its own shows none unless the sheet's
// selection is a whole column.
void OpenLatchedEditor(vCellEngine& sheet, int x, int y, int col, int row, vShiftSet& press) {
    // The busy flag brackets the whole opening, including CheckChanges. There is no early return
    // between setting and clearing it, and any added one would have to clear it first.
    vInplaceConfigurator* configurator = sheet.editConfigurator;
    if (configurator) configurator->busy = true;
    const bool fixed = col < sheet.GetFixedCols() || row < sheet.GetFixedRows();
    sheet.TryCreateEdit(x, y, col, row, fixed ? nullptr : &press, false, false);
    if (vCustomInplaceEditEngine* editor = sheet.Editor()) {
        const vRect<int> last =
            sheet.selections.count > 0 ? sheet.selections[sheet.selections.count - 1].Normalized() : vRect<int>();
        // Only the rows are compared. With 1 fixed row and 10 rows in all, a last selection
        // running from row 1 to row 9 counts as a whole column, however many columns it spans.
        const bool column = sheet.selections.count > 0 && last.top == sheet.GetFixedRows() &&
                            last.bottom == sheet.RowCount() - 1;
        if (!column && editor->selStart == editor->selEnd) {
            editor->selStart = editor->selEnd = vTextPoint{};
            editor->hideSelection = true;
        }
        // pressFromOwner is raised just for the CheckChanges call, as MouseDown raises it around
        // the editor's own MouseDown.
        if (configurator) {
            editor->pressFromOwner = true;
            configurator->CheckChanges(editor, &sheet, vPoint<int>(sheet.xPos, sheet.yPos));
            editor->pressFromOwner = false;
        }
    }
    if (configurator) configurator->busy = false;
}

}  // namespace

// Sends an event with a cell and a mouse position, and passes back the listener's answer. Without
// a listener the answer is true, so sizing and moving, which ask for permission here, still start
// on a sheet nobody listens to.
bool vCellEngine::Inform(int event, int col, int row, int x, int y) {
    if (!informed) return true;
    informed->argX = col;
    informed->argY = row;
    informed->mouseX = x;
    informed->mouseY = y;
    return informed->SendCommandArg(event, this);
}

// A column or row of -1 stands for the cursor's own, each replaced separately: with the cursor at
// column 4, row 7, a call with -1 and 2 reports column 4, row 2.
void vCellEngine::RaiseClickEvent(int col, int row, int x, int y, bool doubleClick) {
    if (!informed) return;
    Inform(doubleClick ? kEventCellDblClick : kEventCellClick, col == -1 ? xPos : col, row == -1 ? yPos : row, x, y);
}

void vCellEngine::InformEvent(const qx& command) {
    if (!informed) return;
    // The source is the sheet's name, prefixed with the book's name and "::" when the sheet
    // belongs to a book.
    AnsiString source = book ? book->name + "::" : AnsiString();
    source += name;
    informed->SendCommand(command.ToAnsiString(), source, GetActiveItemName().ToAnsiString(), nullptr);
}

// Tells whether the mouse is on a line that can be dragged to size a column or a row. It works
// from the hit point and rectangle in detect, not from a position of its own, so DetectCellAtMouse
// must have run for the same mouse position first.
bool vCellEngine::IsMouseOnColRowResizeLine(int col, int row, int* index, bool columns) {
    if (columns ? !allowColSizing : !allowRowSizing) return false;
    // Columns are sized only from the fixed rows and rows only from the fixed columns, so a line
    // between body cells never answers true.
    if (columns ? row >= fixYCount : col >= fixXCount) return false;
    detect.hitBorder = CellBorderPart(detect.hitX, detect.hitY, detect.hitRect, detect.borderTolerance);
    const uint8_t part = detect.hitBorder;
    int line;
    if (columns) {
        // These parts belong to the line before the cell, so the column to size is the previous
        // one. Column 0 has none and gives false.
        if ((part == 2 || part == 5 || part == 7) && col > 0) {
            // Hidden columns are stepped over so that the drag sizes the one seen beside the line.
            // With 1 fixed column and columns 3 and 4 hidden, a hit at the start of column 5 goes
            // from 4 to 3 to 2. The walk stops at the first column after the fixed ones.
            line = col - 1;
            while (line > fixXCount && line < colHidden.count && colHidden.Get(line)) --line;
        } else if (part == 3 || part == 6 || part == 8) {
            line = col;
        } else {
            return false;
        }
    } else {
        // The same rule for rows: the line before the cell belongs to the nearest earlier row that
        // is not hidden, and row 0 has no such line.
        if ((part == 1 || part == 5 || part == 6) && row > 0) {
            line = row - 1;
            while (line > fixYCount && line < rowHidden.count && rowHidden.Get(line)) --line;
        } else if (part == 4 || part == 7 || part == 8) {
            line = row;
        } else {
            return false;
        }
    }
    // Written only on success, so a failed test leaves the caller's index as it was.
    // CheckCursorTypeC passes null because it needs just the answer.
    if (index) *index = line;
    return true;
}

// Columns are tested before rows, so a spot in the fixed corner that fits both shows the column
// cursor, the same order in which MouseDown starts sizing. The cell being edited overrides all of
// these.
void vCellEngine::CheckCursorTypeC(int col, int row) {
    if (IsMouseOnColRowResizeLine(col, row, nullptr, true)) cursorKind = 1;
    else if (IsMouseOnColRowResizeLine(col, row, nullptr, false)) cursorKind = 2;
    else if (movingCol || movingRow) cursorKind = 3;
    else cursorKind = 0;
    if (inplaceEdit && col == editCell.X && row == editCell.Y)
        cursorKind = editConfigurator ? editConfigurator->GetCursorType(this, col, row) : kTextCursorKind;
}

// Keeps the hot and pressed state of cell objects in step with the mouse. True means the move is
// used up and MouseMove goes no further; false lets the sheet go on with selecting, sizing and
// cursor shape. A cell of -1 or leaving counts as being over no object.
bool vCellEngine::ProcessOwnMouseMove(int x, int y, bool leaving, vShiftSet&, vPoint<int>& cell) {
    const bool active = cell.X != -1 && cell.Y != -1 && !leaving;
    vCellObject* held = ownerIndex >= 0 && ownerIndex < objects.GetCount() ? objects[ownerIndex] : nullptr;
    // While the button is down, the object that took the press stays the owner: moving off it
    // releases its look, moving back presses it again, and other objects under the mouse are not
    // touched.
    if (held && buttonDown) {
        // An object that does not react to the mouse leaves the drag to the sheet, so a selection
        // can start on its cell.
        if (!held->mouseActive) return false;
        const bool inside = active && held->rect.ContainsXY(cell.X, cell.Y);
        // Nothing changed since the last move, so the object is not drawn again.
        if (held->IsPressed() == inside && held->IsHotSpot() == inside) return true;
        held->SetPressed(inside);
        held->SetHotSpot(inside);
        if (!inplaceEdit) DrawOwnObject(held);
        return true;
    }
    const int owner = active ? GetDataOwnerInd(cell.X, cell.Y) : -1;
    if (held && held->mouseActive && ownerIndex != owner) {
        // With a held object this point is reached only with the button up, so both calls clear
        // the flags. The new states are stored even while an editor is open; only the drawing is
        // left out.
        held->SetPressed(buttonDown);
        held->SetHotSpot(buttonDown);
        if (!inplaceEdit) DrawOwnObject(held);
        // Over no cell there is no new object to light up, so the owner is forgotten and the move
        // ends here.
        if (!active) {
            ownerIndex = -1;
            return true;
        }
    }
    ownerIndex = owner;
    dragRect = detect.hitRect;
    ownMousePoint = TPoint{cell.X, cell.Y};
    vCellObject* now = owner >= 0 ? objects[owner] : nullptr;
    if (!now || !now->mouseActive) return false;
    if (now->IsPressed() == buttonDown && now->IsHotSpot()) return true;
    now->SetPressed(buttonDown);
    now->SetHotSpot(true);
    if (!inplaceEdit) DrawOwnObject(now);
    (void)x;
    (void)y;
    return true;
}

// Draws the object from its top left cell and adds that rectangle to the regions the host reads
// afterwards. DrawCellOwn wants an index, so the pointer is looked up in the list first; an object
// not in the list draws nothing.
void vCellEngine::DrawOwnObject(vCellObject* object) {
    if (!driver) return;
    int index = -1;
    for (int32_t i = 0; i < objects.GetCount() && index < 0; ++i)
        if (objects[i] == object) index = i;
    if (index < 0) return;
    vRect<int> rect;
    Cell2Rect(object->rect.left, object->rect.top, rect);
    DrawCellOwn(object->rect.left, object->rect.top, rect, index, kStateUnknown, false);
    invalidRegions.Add(rect);
}

// Offers a press to one taker after another: the open editor, the cell object, a resize line, a
// header to be moved, and last the selection. The order matters, as each may end the press for
// those after it. From here x and y are relative to the sheet, while the editor is given window
// pixels, hence the offsets added back.
void vCellEngine::MouseDown(int x, int y, vShiftSet& shift) {
    InputScope scope(*this);
    x -= xOffset;
    y -= yOffset;
    lastShift = shift;
    ownerSkipPopup = false;
    buttonDown = true;
    // With Ctrl held the press passes the editor by and leaves it open, so that Ctrl can add cells
    // to the selection.
    if (vCustomInplaceEditEngine* editor = Editor(); editor && !shift.Contains(vssCtrl)) {
        if (editor->IsInPixRect(x + xOffset, y + yOffset)) {
            // Remembered so that a change of the editor's selection by this very press can be
            // noticed below.
            const vTextPoint selStart = editor->selStart, selEnd = editor->selEnd;
            editor->pressFromOwner = true;
            editor->MouseDown(x + xOffset, y + yOffset, shift);
            editor->pressFromOwner = false;
            if (editConfigurator) editConfigurator->CheckChanges(editor, this, vPoint<int>(xPos, yPos));
            // Without keyLatch the press always ends in the editor. With it, the press ends here
            // only if the editor's selection stayed the same.
            if (!keyLatch || (editor->selStart == selStart && editor->selEnd == selEnd)) {
                Inform(kEventMouseDown, xPos, yPos, x, y);
                return;
            }
            // The editor's selection stands for rows of the sheet: they are drawn again, and
            // the press goes on to choose cells.
            const vRect<int>* holding = IsInRects(xPos, yPos, selections);
            if (holding && holding->Normalized().bottom > holding->Normalized().top)
                repaintRects.Add(holding->Normalized());
        } else {
            // The editor gets no release for this press, so its button state is dropped before the
            // edit ends. A first argument of false keeps the text; KeyToEditor passes true for
            // Esc.
            editor->buttonDown = false;
            EndEdit(false, true);
        }
    }
    // The global qualifier is needed: inside the class a plain SetFocus would name the sheet's own
    // method.
    if (HWND window = driver ? driver->CheckWinHandle() : nullptr) ::SetFocus(window);
    // The origin from which MouseMove measures how far a resize line was dragged.
    mousePress = TPoint{x, y};
    const TPoint found = DetectCellAtMouse(x, y);
    if (found.X == -1 || found.Y == -1) return;
    const vPoint<int> cell(found.X, found.Y);
    const bool left = shift.Contains(vssLeftButton);
    const bool ctrl = shift.Contains(vssCtrl);
    const bool shiftKey = shift.Contains(vssShift);
    const vRect<int> cellRect = detect.hitRect;

    // Cell objects.
    const int owner = GetDataOwnerInd(cell.X, cell.Y);
    // The object that owned the mouse before is released and drawn while ownerIndex still points
    // at it; DrawLastOwn takes no index of its own.
    if (ownerIndex >= 0 && ownerIndex != owner && ownerIndex < objects.GetCount()) {
        objects[ownerIndex]->SetPressed(false);
        DrawLastOwn(x, y, false);
    }
    ownerIndex = owner;
    dragRect = cellRect;
    ownMousePoint = found;
    // With Shift the old anchor stays, so that the selection is extended from where it began.
    if (!shiftKey) dragStart = found;
    if (owner >= 0 && left) {
        vCellObject* object = objects[owner];
        if (DrawLastOwn(x, y, false)) {
            // ownerActive makes MouseMove stop before any selecting until MouseUp clears it. If
            // MouseClick answers false the press still goes on to the steps below.
            ownerActive = true;
            ownerSkipPopup = object->skipPopupMenu;
            if (object->MouseClick(x, y, cell.X, cell.Y, shift)) return;
            inObjectEvent = true;
        }
    }

    // Sizing.
    if (left && IsMouseOnColRowResizeLine(cell.X, cell.Y, &sizingIndex, true)) {
        // The listener may refuse. A column sizing does not return here: the press goes on to
        // SelectOnPress, which selects nothing while resizing is set but still reports the click.
        // A row sizing returns at once and reports neither click nor press.
        if (Inform(kEventColSizingStarts, cell.X, cell.Y, x, y)) {
            resizing = true;
            resizeArray = &colWidths;
            sizingStart = colWidths.Get(sizingIndex);
        }
    } else if (left && IsMouseOnColRowResizeLine(cell.X, cell.Y, &sizingIndex, false)) {
        if (Inform(kEventRowSizingStarts, cell.X, cell.Y, x, y)) {
            resizing = true;
            resizeArray = &rowHeights;
            sizingStart = rowHeights.Get(sizingIndex);
            return;
        }
    }

    // Dragging a column or a row to another place.
    if (left && (ctrl || !allowFixedSelect) && !resizing) {
        // The cell where the drag began; MouseUp takes it as the place to move from.
        hotPoints[2] = cell;
        const bool inFixedRow = cell.Y < fixYCount, inFixedCol = cell.X < fixXCount;
        // Note the pairing: allowVertMoving governs columns and allowHorzMoving rows. The corner,
        // fixed both ways, moves nothing.
        if (inFixedRow && !inFixedCol && allowVertMoving) {
            DetectCellAtMouse(x, y);
            // If the listener refuses, the press falls through and selects like any other.
            if (Inform(kEventColMovingStarts, cell.X, cell.Y, x, y)) {
                movingCol = true;
                CheckCursorTypeC(cell.X, cell.Y);
                return;
            }
        } else if (inFixedCol && !inFixedRow && allowHorzMoving) {
            DetectCellAtMouse(x, y);
            if (Inform(kEventRowMovingStarts, cell.X, cell.Y, x, y)) {
                movingRow = true;
                CheckCursorTypeC(cell.X, cell.Y);
                return;
            }
        }
    }

    // If RememberInvalidateObjects answers false the selecting is skipped but the press is still
    // reported. If SelectOnPress answers false, the report is left out.
    if (RememberInvalidateObjects() && !SelectOnPress(cell, shift, x, y)) return;
    Inform(kEventMouseDown, cell.X, cell.Y, x, y);
}

// Turns a press on a cell into a selection according to the keys held and to where the cell lies.
// It answers false only for a right press inside the selection, which moves the cursor and keeps
// what is selected.
bool vCellEngine::SelectOnPress(const vPoint<int>& cell, vShiftSet& shift, int x, int y) {
    const bool ctrl = shift.Contains(vssCtrl), shiftKey = shift.Contains(vssShift);
    RectList kept;
    // With keepSelectionOnClick a plain press moves the cursor but not the selection: the
    // selection is set aside, changed as usual, and copied back at the end.
    const bool keep = keepSelectionOnClick && !shiftKey && !ctrl;
    if (keep) kept.CopyFrom(selections);
    // A press that starts column sizing leaves the header flags of the previous press, so
    // that sizing a column does not change what is selected.
    if (!resizing) {
        // These flags last until MouseUp. Meanwhile they steer the direction of scrolling, keep
        // drags out of the editor, and make KeyDown ignore keys.
        pressInFixedCol = cell.X < fixXCount;
        pressInFixedRow = cell.Y < fixYCount;
        if ((pressInFixedCol || pressInFixedRow) && editConfigurator) editConfigurator->RemoveLocalSelections();
    }
    if (resizing) {
        // Nothing is selected by a press on a resize line.
    } else if (shift.Contains(vssRightButton) && IsInSelection(cell)) {
        xPos = cell.X;
        yPos = cell.Y;
        CheckInvalidating(false, false);
        return false;
    } else if (ctrl && allowMultiSelect) {
        if (pressInFixedRow && !pressInFixedCol) {
            if (allowFixedSelect && !lineSelect) {
                // The body part of the column, without its header: column 3 with 1 fixed row and
                // 10 rows gives left 3, top 1, right 3, bottom 9.
                vRect<int> cols(cell.X, fixYCount, cell.X, rowCount - 1);
                BreakSelectionVert(selections, cols, true, true);
            }
        } else if (pressInFixedCol && !pressInFixedRow) {
            if (allowFixedSelect) {
                vRect<int> rows(fixXCount, cell.Y, colCount - 1, cell.Y);
                BreakSelection(selections, rows, true, true);
            }
        } else if (!pressInFixedCol && !pressInFixedRow) {
            // With lineSelect a Ctrl press works on the whole row of the cell, again without the
            // fixed columns.
            if (lineSelect) {
                vRect<int> rows(fixXCount, cell.Y, colCount - 1, cell.Y);
                BreakSelection(selections, rows, true, true);
                xPos = cell.X;
                yPos = cell.Y;
            } else {
                const vRect<int> one(cell.X, cell.Y, cell.X, cell.Y);
                // A lone selection of cell 0, 0 is taken as nothing chosen yet and is replaced.
                // Adding to it would leave that cell selected beside the pressed one. MouseLeave
                // makes the same exception.
                if (selections.count == 1 && selections[0] == vRect<int>(0, 0, 0, 0)) selections[0] = one;
                else selections.Add(one);
            }
        }
    } else if (shiftKey) {
        MoveSelectionEnd(cell);
    } else if (pressInFixedCol && pressInFixedRow) {
        if (allowFixedSelect) {
            if (keepSelectionOnClick && selections.count > 0) selections.Resize(0);
            else SelectAll(true, false);
        }
    } else {
        // Anchor and end are the same cell, so the selection starts afresh here and later moves
        // extend it from this point.
        dragStart = TPoint{cell.X, cell.Y};
        MoveSelectionEnd(cell);
    }
    // The click is reported on the press, not on the release, and also when the press began a
    // column sizing.
    Inform(kEventCellClick, cell.X, cell.Y, x, y);
    if (editLatch && !inplaceEdit && !resizing && !movingCol && !movingRow)
        OpenLatchedEditor(*this, x + xOffset, y + yOffset, xPos, yPos, shift);
    // Restored only after the click event and the latched editor, so both of them still see the
    // selection made by this press.
    if (keep) selections.CopyFrom(kept);
    CheckInvalidating(false, false);
    return true;
}

// Ends whatever the press began, in the same order of takers: editor, cell object, sizing, moving.
// MouseMove also calls it when a release never arrived.
void vCellEngine::MouseUp(int x, int y, vShiftSet& shift) {
    InputScope scope(*this);
    x -= xOffset;
    y -= yOffset;
    lastShift = shift;
    // The editor gets the release only if it holds the button itself; then the sheet sends no
    // event of its own.
    if (!pressInFixedCol && !pressInFixedRow && inplaceEdit && inplaceEdit->buttonDown) {
        inplaceEdit->MouseUp(x + xOffset, y + yOffset, shift);
        buttonDown = false;
        return;
    }
    pressInFixedCol = pressInFixedRow = false;
    buttonDown = false;
    if (ownerIndex >= 0 && ownerIndex < objects.GetCount()) {
        // The last argument marks the release. When the object took part, the release ends here
        // and no kEventMouseUp is sent.
        const bool drawn = objects[ownerIndex]->mouseActive && DrawLastOwn(x, y, true);
        if (drawn || ownerActive) {
            ownerIndex = -1;
            ownerActive = false;
            return;
        }
    }
    const TPoint cell = DetectCellAtMouse(x, y);
    Inform(kEventMouseUp, cell.X, cell.Y, x, y);
    if (resizing) {
        resizing = false;
        // The new size is already in the array, put there by MouseMove; what remains is to bring
        // the picture up to date and tell the listener.
        CheckInvalidating(true, false);
        Inform(kEventSizingEnded, cell.X, cell.Y, x, y);
        Inform(kEventChanged, 0, 0, 0, 0);
    }
    if (movingCol || movingRow) {
        hotPoints[0] = vPoint<int>(cell.X, cell.Y);
        HideMCell(0);
        const vPoint<int> from = hotPoints[2];
        // Dropping a column where it came from moves nothing, though the ending and change events
        // are still sent.
        if (movingCol && from.X != cell.X) {
            MoveColumn(from.X, cell.X);
            CheckInvalidating(true, false);
        }
        if (movingRow && from.Y != cell.Y) {
            MoveRow(from.Y, cell.Y);
            CheckInvalidating(true, false);
        }
        movingCol = movingRow = false;
        // Comes after the flags are cleared, since a moving flag still set would keep the moving
        // cursor.
        CheckCursorTypeC(cell.X, cell.Y);
        Inform(kEventMovingEnded, cell.X, cell.Y, x, y);
        Inform(kEventChanged, 0, 0, 0, 0);
    }
}

void vCellEngine::MouseMove(int x, int y, vShiftSet& shift) {
    // The button went up where the sheet could not see it, so the release is made up from this
    // move. buttonDown is set by any button, so a drag without the left one also ends here.
    if (buttonDown && !shift.Contains(vssLeftButton)) {
        vShiftSet released = shift;
        MouseUp(x, y, released);
    }
    InputScope scope(*this);
    // Window pixels are kept for the editor and for MouseLeave, which subtracts the offsets
    // itself.
    const int windowX = x, windowY = y;
    x -= xOffset;
    y -= yOffset;
    lastShift = shift;
    if (inplaceEdit && !shift.Contains(vssCtrl) && !pressInFixedCol && !pressInFixedRow) {
        if (inplaceEdit->buttonDown && inplaceEdit->IsInPixRect(windowX, windowY)) {
            inplaceEdit->MouseMove(windowX, windowY, shift);
            return;
        }
        // The drag has left the editor. With editing latched a new editor opens at once on the
        // cell under the mouse, and that editor is handed the drag.
        if (buttonDown) {
            EndEdit(false, true);
            const TPoint under = DetectCellAtMouse(x, y);
            if (editLatch && under.X != -1 && under.Y != -1)
                OpenLatchedEditor(*this, windowX, windowY, under.X, under.Y, shift);
        }
    }
    if (!AnyButton(shift)) buttonDown = false;
    const TPoint found = DetectCellAtMouse(x, y);
    vPoint<int> cell(found.X, found.Y);
    UiSleep(1);
    if (ProcessOwnMouseMove(x, y, false, shift, cell) || ownerActive) return;
    if (buttonDown && !shift.Contains(vssLeftButton)) {
        buttonDown = movingCol = movingRow = resizing = false;
        HideMCell(0);
    }
    if (resizing && resizeArray) {
        const bool rows = resizeArray == &rowHeights;
        // Measured from the press, not from the last move. A column 80 wide pressed at x 200
        // becomes 110 at 230; at 100 the sum is -20 and gives 0. The upper limit below is the
        // largest value a short holds.
        const int size = MaxRef(0, sizingStart + (rows ? y - mousePress.Y : x - mousePress.X));
        if (sizingIndex >= 0 && sizingIndex < resizeArray->count)
            resizeArray->Get(sizingIndex) = static_cast<short>(MinRef(size, 32767));
        // Positions follow from the sizes, so they are marked stale before the lines from
        // sizingIndex on are painted.
        coords.MakeStale();
        PaintFixedFrom(sizingIndex, rows);
        return;
    }
    // With allowVSort, moves over the column headers stop here: no cursor shape, no moving mark,
    // no selecting and no event. Sizing is handled above and is not affected.
    if (allowVSort && cell.Y >= 0 && cell.Y < fixYCount && cell.X >= fixXCount) return;
    // The cursor shape is left alone while a button is held, so it does not flicker between kinds
    // during a drag.
    if (!buttonDown) CheckCursorTypeC(cell.X, cell.Y);
    if (movingCol || movingRow) {
        if (movingCol && cell.X >= fixXCount) ShowMCell(0, vPoint<int>(cell.X, 0));
        if (movingRow && cell.Y >= fixYCount) ShowMCell(0, vPoint<int>(0, cell.Y));
        return;
    }
    const bool ctrl = shift.Contains(vssCtrl);
    if (shift.Contains(vssLeftButton) && buttonDown && !(ctrl && lineSelect) && cell.X != -1 && cell.Y != -1) {
        const bool pressInBody = !pressInFixedCol && !pressInFixedRow;
        // The drag has reached the edge and there are columns scrolled away beyond it. With 1
        // fixed column and column 5 first in view, a drag from the body onto column 0 qualifies;
        // with column 1 first in view it does not, as nothing is left to scroll to.
        const bool pastLeft = (pressInFixedRow && cell.X < firstCellX && firstCellX > fixXCount) ||
                              (pressInBody && cell.X < fixXCount && firstCellX > fixXCount);
        const bool pastTop = (pressInFixedCol && cell.Y < firstCellY && firstCellY > fixYCount) ||
                             (pressInBody && cell.Y < fixYCount && firstCellY > fixYCount);
        if (pastLeft || pastTop) {
            vShiftSet none;
            // Scrolls by one step as if the mouse had left the window. It also sets
            // autoScrollDelay, so the wait must come after it.
            MouseLeave(windowX, windowY, none);
            PaintCells(false, false, false);
            UiSleep(autoScrollDelay);
        } else if (!ctrl && RememberInvalidateObjects()) {
            if (editConfigurator && editConfigurator->IsLocalSelections()) editConfigurator->RemoveLocalSelections();
            MoveSelectionEnd(cell);
            CheckInvalidating(false, false);
        }
    }
    Inform(kEventMouseMove, cell.X, cell.Y, x, y);
}

// Called when the mouse is outside, and by MouseMove at an inner edge. False means there is no
// drag of the sheet to carry on; true means one is under way, whether or not anything scrolled.
bool vCellEngine::MouseLeave(int x, int y, vShiftSet& shift) {
    InputScope scope(*this);
    const int windowX = x, windowY = y;
    x -= xOffset;
    y -= yOffset;
    lastShift = shift;
    if (!buttonDown || ownerActive) {
        vPoint<int> none(-1, -1);
        ProcessOwnMouseMove(x, y, true, shift, none);
        return false;
    }
    if (resizing) {
        vShiftSet held = shift;
        // Without the left button in the set, MouseMove would take the call for a lost release and
        // end the sizing.
        held << vssLeftButton;
        MouseMove(windowX, windowY, held);
        return true;
    }
    if (allowMoveSelectionWithMouseDown && !movingCol && !movingRow) {
        // The edge lies one past the fixed cells: if their widths come to 40, left is 41 and x 40
        // already counts as beyond it.
        const int left = fixXCount > 0 ? CalcColWidths(0, fixXCount - 1, false) + 1 : 0;
        const int top = fixYCount > 0 ? CalcRowHeights(0, fixYCount - 1, false) + 1 : 0;
        vBorderSetOf dirs;
        const bool l = x < left, r = x > visualWidth, u = y < top, d = y > visualHeight;
        // A drag begun in the fixed columns chooses rows and so never scrolls left; one begun in
        // the fixed rows never scrolls up.
        if (l && !pressInFixedCol) dirs << vbsLeft;
        if (r) dirs << vbsRight;
        if (u && !pressInFixedRow) dirs << vbsUp;
        if (d) dirs << vbsDown;
        // The diagonals are added beside the straight directions, which stay in the set.
        if (dirs.Contains(vbsUp) && dirs.Contains(vbsLeft)) dirs << vbsUpLeft;
        if (dirs.Contains(vbsUp) && dirs.Contains(vbsRight)) dirs << vbsUpRight;
        if (dirs.Contains(vbsDown) && dirs.Contains(vbsLeft)) dirs << vbsDownLeft;
        if (dirs.Contains(vbsDown) && dirs.Contains(vbsRight)) dirs << vbsDownRight;
        vShiftSet keys;
        // Shift makes KeyDown extend the selection. A last selection of just cell 0, 0 goes
        // without it, so the selection starts anew at the next cell.
        if (!(selections.count > 0 && selections[selections.count - 1] == vRect<int>(0, 0, 0, 0))) keys << vssShift;
        // Key 0 matches no case in KeyDown, so the directions worked out here are used as they
        // are.
        unsigned short key = 0;
        KeyDown(key, keys, &dirs);
        if (dirs.Contains(vbsLeft) || dirs.Contains(vbsRight)) autoScrollDelay = autoScrollDelayB;
        else if (dirs.Contains(vbsUp) || dirs.Contains(vbsDown)) autoScrollDelay = autoScrollDelayA;
    }
    return true;
}

// A double click edits a body cell or is passed to the editor already open there. A cell object
// that does not allow double clicks gets it as a second press instead. The inner block closes its
// paint cycle before MouseDown opens another.
void vCellEngine::MouseDblClick(int x, int y, vShiftSet& shift) {
    {
        InputScope scope(*this);
        const int ex = x - xOffset, ey = y - yOffset;
        lastShift = shift;
        const TPoint found = DetectCellAtMouse(ex, ey);
        if (found.X == -1 || found.Y == -1) return;
        const int owner = GetDataOwnerInd(found.X, found.Y);
        ownerIndex = owner;
        dragRect = detect.hitRect;
        ownMousePoint = found;
        if (owner < 0 || objects[owner]->allowDblClick) {
            if (allowEdit && found.X >= fixXCount && found.Y >= fixYCount) {
                if (inplaceEdit && editCell.X == found.X && editCell.Y == found.Y)
                    inplaceEdit->MouseDblClick(x, y, shift);
                else
                    TryCreateEdit(x, y, found.X, found.Y, &shift, false, false);
            }
            // Reported for fixed cells too, and whether or not an editor opened.
            RaiseClickEvent(found.X, found.Y, ex, ey, true);
            return;
        }
    }
    MouseDown(x, y, shift);
}

// Turns the wheel into a Ctrl+Up or Ctrl+Down key, which makes KeyDown scroll the first visible
// row. One call is one step whatever the size of delta, and a delta of 0 counts as down.
void vCellEngine::MouseWheel(vShiftSet& shift, int delta, int x, int y, bool& handled) {
    InputScope scope(*this);
    lastShift = shift;
    vShiftSet keys = shift;
    keys << vssCtrl;
    vBorderSetOf dirs;
    unsigned short key = delta < 1 ? 40 : 38;
    dirs << (delta < 1 ? vbsDown : vbsUp);
    KeyDown(key, keys, &dirs);
    if (!informed) return;
    informed->argX = x - xOffset;
    informed->argY = y - yOffset;
    informed->wheelDelta = delta;
    informed->SendCommandArg(kEventMouseWheel, this);
    // The listener's answer comes back through argX. Without a listener, handled keeps the value
    // the caller gave it.
    handled = informed->argX != 0;
}

// A key while an editor is open. Enter and Esc end the edit; other keys go to the editor,
// except Shift moves when the editor selects with Ctrl+Shift. Answers false when the key
// stays in the editor; otherwise the sheet goes on with it (key may have become 1).
bool vCellEngine::KeyToEditor(vCustomInplaceEditEngine* editor, unsigned short& key, vShiftSet& shift,
                              KeyPlan& plan) {
    const bool shiftHeld = shift.Contains(vssShift), ctrl = shift.Contains(vssCtrl);
    // The key goes back to the sheet, but KeyDown has no case for it, so by itself it does not
    // move the cursor.
    if (key == 13 || key == 27) {
        EndEdit(key == 27, true);
        plan.recreate = true;
        return true;
    }
    // Insert and Delete are left out so that, with Shift, they reach the editor as its own paste
    // and cut.
    if (editor->selectWithCtrlShift && shiftHeld && !ctrl && key != 45 && key != 46) {
        if (key != 9 && keyLatch && editConfigurator && editConfigurator->IsLocalSelections()) {
            editConfigurator->RemoveLocalSelections();
            // Of several selections only the last survives, and the Shift move then extends that
            // one.
            const vRect<int> last = LastSelection();
            selections.Resize(0);
            selections.Add(last);
        }
        return true;
    }
    bool ctrlShiftSelecting = false;
    if (editor->ownerSelecting && editor->selectWithCtrlShift && shiftHeld) {
        if (ctrl) {
            editor->resetSelectionOnShiftMove = true;
            dragStart = TPoint{xPos, yPos};
            // The selections are emptied while the editor handles the key; KeyDown copies these
            // back afterwards.
            plan.keptAside.CopyFrom(selections);
            plan.putBack = true;
            ctrlShiftSelecting = true;
        }
        selections.Resize(0);
    }
    // Compared after the key to learn whether the editor's selection changed.
    const vTextPoint selStart = editor->selStart, selEnd = editor->selEnd;
    editor->KeyDown(key, shift, nullptr);
    if (key != 1 && key != 2 && editConfigurator) {
        qx text = editor->GetText();
        editConfigurator->UpdateChanges(this, text, editCell.X, editCell.Y);
    }
    bool leaves = editor->keyLeavesEditor || (key == 9 && allowTabGoing);
    if (!leaves) detect.editPosPending = false;
    if (editConfigurator) editConfigurator->CheckChanges(editor, this, vPoint<int>(xPos, yPos));
    if (leaves && editLatch) RememberLastInplacePos();
    if (keyLatch && (ctrlShiftSelecting || editor->selStart != selStart || editor->selEnd != selEnd)) {
        // The editor's selection stands for rows of the sheet.
        const vRect<int>* holding = IsInRects(xPos, yPos, selections);
        if (holding && holding->Normalized().bottom > holding->Normalized().top) {
            // Key 1 becomes vbsNone in KeyDown, so the sheet goes through its update without an
            // arrow direction.
            repaintRects.Add(holding->Normalized());
            key = 1;
        } else {
            selections.Resize(0);
            // No selection of several rows holds the cursor, so the whole row of the edited cell,
            // without fixed columns, becomes the selection.
            selections.Add(vRect<int>(fixXCount, editCell.Y, colCount - 1, editCell.Y));
        }
        leaves = true;
    }
    if (editor->selectWithCtrlShift && shiftHeld) {
        if (!ctrl) leaves = true;
        else if (selections.count > 0) {
            // KeyDown puts this selection in place after restoring the ones set aside, so it wins
            // over them.
            plan.chosen = LastSelection().Normalized();
            plan.haveChosen = true;
            dragStart.X = editCell.X;
        }
    }
    if (!leaves) {
        if (informed) {
            informed->argX = key;
            informed->SendCommandArg(kEventEditorKey, this);
        }
        return false;
    }
    // The cursor is about to leave the edited cell: unless editing is latched (the editor then
    // follows the cursor, its configurator holding the text), the edit ends with its text
    // stored in that cell.
    if (key != 1 && !editLatch) EndEdit(false, true);
    plan.recreate = true;
    return true;
}

// Works in stages: the open editor first, then F2 and the clipboard keys, then the key as a set of
// directions, scrolling with Ctrl, and last the cursor or the selection's end step by step. The
// directions passed in are changed in place.
void vCellEngine::KeyDown(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions) {
    if (key == kKeyShift || key == kKeyControl) return;
    InputScope scope(*this);
    lastShift = shift;
    vInteractiveEngine::KeyDown(key, shift, directions);
    // While a press on a header is still held, keys do nothing further.
    if (pressInFixedCol || pressInFixedRow) return;
    bool shiftHeld = shift.Contains(vssShift);
    const bool ctrl = shift.Contains(vssCtrl);
    KeyPlan plan;
    plan.recreate = editLatch;
    vCustomInplaceEditEngine* editor = Editor();
    // An editor that selects with Ctrl+Shift keeps Ctrl+Shift moves for itself. The key may
    // close the editor: what it was is read before.
    const bool selectsWithCtrlShift = editor && editor->selectWithCtrlShift;
    const bool ctrlShiftEditor = selectsWithCtrlShift && ctrl && shiftHeld;
    if (editor && !KeyToEditor(editor, key, shift, plan)) return;
    if (key == 113 && allowF2Edit && !inplaceEdit) {
        Cell2Rect(xPos, yPos, detect.hitRect);
        TryCreateEdit(0, 0, xPos, yPos, nullptr, false, true);
    }
    if (clipboardKeys && !inplaceEdit) {
        if (key == 45 && ctrl && !shiftHeld) CopyDataToClipboard(false, false);
        else if (key == 45 && shiftHeld) PasteDataFromClipboard();
        else if (key == 46 && shiftHeld) CopyDataToClipboard(true, false);
    }
    vBorderSetOf local;
    vBorderSetOf& dirs = directions ? *directions : local;
    bool page = false;
    switch (key) {
        case 1: dirs << vbsNone; break;
        case 9:
            if (allowTabGoing) {
                dirs << (shiftHeld ? vbsLeft : vbsRight);
                // Shift has already done its work by turning Tab to the left. Left set, it would
                // extend the selection instead of moving the cursor.
                shiftHeld = false;
            }
            break;
        case 33: dirs << vbsUp; page = true; break;
        case 34: dirs << vbsDown; page = true; break;
        case 37: dirs << vbsLeft; break;
        case 38: dirs << vbsUp; break;
        case 39: dirs << vbsRight; break;
        case 40: dirs << vbsDown; break;
        default: break;
    }
    // Stored before the Ctrl branch can take away a direction that cannot be followed.
    lastDirection = dirs;
    if (NoDirection(dirs)) return;
    int steps = 1;
    if (page) {
        // A pageStep of -1 means as many steps as rows are in view: with 20 rows visible, Page
        // Down takes 20 single steps.
        if (pageStep != -1) {
            steps = pageStep;
        } else {
            int cols = 0, rows = 0;
            CalcActualVisibleCAndR(GetVisibleRect(true), cols, rows);
            steps = rows;
        }
    }
    // Must come before RememberInvalidateObjects, so that the emptied list is not taken for the
    // state before the key.
    if (plan.putBack) selections.CopyFrom(plan.keptAside);
    if (!RememberInvalidateObjects()) return;
    if (plan.haveChosen) {
        selections.Resize(0);
        selections.Add(plan.chosen);
    }
    const bool vertical = key == 38 || key == 40;
    // Scrolls by one visible line; the loop below then moves the cursor as well. Up and Down lose
    // their direction when the view cannot move, while Left and Right keep it, so the cursor still
    // moves sideways.
    if (ctrl && key >= 37 && key <= 40 && !ctrlShiftEditor) {
        if (dirs.Contains(vbsUp)) {
            const int row = FindNextVisibleRow(firstCellY, true);
            if (row == firstCellY) dirs >> vbsUp;
            else firstCellY = row;
        }
        if (dirs.Contains(vbsDown)) {
            const int row = FindNextVisibleRow(firstCellY, false);
            if (row == firstCellY) dirs >> vbsDown;
            else firstCellY = row;
        }
        if (dirs.Contains(vbsLeft)) {
            const int col = FindNextVisibleCol(firstCellX, true);
            if (col != firstCellX) firstCellX = col;
        }
        if (dirs.Contains(vbsRight)) {
            const int col = FindNextVisibleCol(firstCellX, false);
            if (col != firstCellX) firstCellX = col;
        }
    }
    const bool editorKeepsCursor = ctrlShiftEditor && (key == 37 || key == 39);
    if (selectsWithCtrlShift && vertical) {
        // Asked again, because KeyToEditor may have closed the editor. The flag set here decides
        // how it treats the next key with Shift.
        if (vCustomInplaceEditEngine* open = Editor()) {
            if (!ctrl && !shiftHeld) open->ownerSelecting = true;
            else if (ctrlShiftEditor) open->ownerSelecting = false;
        }
    }
    RectList kept;
    // Besides the plain case, Ctrl+Shift+Up or Down without such an editor also keeps the
    // selection, so those keys only scroll and move.
    const bool keep = (keepSelectionOnClick && !shiftHeld && !ctrl) ||
                      (ctrl && shiftHeld && vertical && !ctrlShiftEditor);
    if (keep) kept.CopyFrom(selections);
    // A scroll that could not move took its direction away: the cursor stays too.
    for (int i = 0; i < steps && !NoDirection(dirs) && !editorKeepsCursor; ++i) {
        // During a header drag the keys move the mark and the cursor; the column or row itself
        // moves on release.
        if (movingCol || movingRow) {
            int col = movingCol ? hotPoints[0].X : 0, row = movingRow ? hotPoints[0].Y : 0;
            if (col < 0) col = xPos;
            if (row < 0) row = yPos;
            FindNextVisCellByDir(dirs, col, row);
            ShowMCell(0, vPoint<int>(movingCol ? col : 0, movingRow ? row : 0));
            if (movingCol) xPos = col;
            if (movingRow) yPos = row;
        } else if (shiftHeld) {
            MoveSelectionEnd(FindNextCellByDir(dirs));
        } else {
            const vPoint<int> to = FindNextCellByDir(dirs);
            // A move without Shift collapses the selection to one cell and makes it the anchor for
            // a later Shift move.
            dragStart = TPoint{to.X, to.Y};
            selections.Resize(0);
            selections.Add(vRect<int>(to.X, to.Y, to.X, to.Y));
        }
    }
    if (keep) selections.CopyFrom(kept);
    // Done once after all steps and after the kept selection is back, not for each step of a page.
    MakeMainSelectionVisible();
    CheckInvalidating(false, plan.recreate);
}

void vCellEngine::KeyUp(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions) {
    lastShift = shift;
    vInteractiveEngine::KeyUp(key, shift, directions);
    if (!informed) return;
    informed->argX = key;
    informed->SendCommandArg(kEventKeyUp, this);
}

// Sends a typed character to the open editor, or opens one on the cursor's cell with the text
// replaced. Without allowTabGoing or allowEdit, or on a sheet with no body cells, the character is
// dropped.
void vCellEngine::DoChar(unsigned short ch, vShiftSet& shift) {
    InputScope scope(*this);
    lastShift = shift;
    if (!RememberInvalidateObjects()) return;
    if (vInteractiveEngine* editor = inplaceEdit) {
        editor->focused = true;
        if (editConfigurator) editConfigurator->ReloadEdit(this, editCell.X, editCell.Y);
        // The caret position before the character; the configurator's CheckChanges runs only if it
        // moved.
        const int32_t col = editor->xPos, line = editor->yPos;
        editor->DoChar(ch, shift);
        CorrectCurrentPos();
        if (editConfigurator && (editor->xPos != col || editor->yPos != line))
            editConfigurator->CheckChanges(Editor(), this, vPoint<int>(xPos, yPos));
    } else if (OpensEditor(ch) && allowTabGoing && allowEdit && colCount > fixXCount && rowCount > fixYCount) {
        // The typed character replaces the cell's text.
        if (!Cell2Rect2(xPos, yPos, detect.hitRect)) Cell2Rect(xPos, yPos, detect.hitRect);
        TryCreateEdit(0, 0, xPos, yPos, nullptr, true, false);
        // TryCreateEdit may leave no editor, and then the character is lost.
        if (inplaceEdit) {
            inplaceEdit->focused = true;
            inplaceEdit->DoChar(ch, shift);
        }
    }
    // With a focused editor the view is not scrolled to the selection.
    if (!inplaceEdit || !inplaceEdit->focused) MakeMainSelectionVisible();
    CheckInvalidating(false, editLatch);
}

void vCellEngine::SetFocus(bool on) {
    // A repeated gain of focus is ignored, since inverting the caret a second time would wipe it
    // out.
    if (focused && on) return;
    InputScope scope(*this);
    focused = on;
    if (!inplaceEdit) return;
    // In a hidden column there is no visible caret to invert, but the editor is still told about
    // the focus.
    const bool columnHidden = xPos >= 0 && xPos < colHidden.count && colHidden.Get(xPos);
    if (inplaceEdit->noCaret && !columnHidden && driver) driver->InvertRect(inplaceEdit->caretRect);
    inplaceEdit->SetFocus(on);
}
