/*
 * Implements a scrolling cell grid with fixed leading rows and columns, range selection, column
 * sizing and an in-place editor, plus a string grid that stores its cells. Keys, wheel and cell
 * presses lead to MoveCurrent, which asks SelectCell, closes the editor, moves the current cell
 * and scrolls it into view. The view is held as the first scrolled column and row, from which
 * LinePos and ShownLines derive the positions that painting, hit tests and the editor use. Edited
 * text travels through GetEditText and SetEditText, which the string grid overrides to reach its
 * map.
 */
#include "grids.h"

#include <algorithm>

#include "platform/vcl/forms/forms.h"
#include "platform/win/input/user_input.h"

namespace {
constexpr int kSizingSlack = 3;  // how near a column line a press starts sizing
// Limits dragging only: SetColWidths accepts 0, but a column dragged to 0 would vanish under the
// mouse.
constexpr int kMinColWidth = 1;

// The top-level window a window is part of.
HWND TopLevelOf(HWND window) {
    while (window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
    // The climb stops at the first window without WS_CHILD, so a dialog counts as its own top
    // level even when it has an owner. Null gives null.
    return window;
}
}  // namespace

// ---- TInplaceEdit ----

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TEdit(grid), grid_(grid) {
    Ctl3D = false;
    SetVisible(false);
    SetParent(grid);
}

void TInplaceEdit::WndProc(TMessage& message) {
    TEdit::WndProc(message);
    // The focus went to another control of the grid's window: the edit ends, as the grid's exit
    // ends it in the VCL. Another window taking the focus (a box, another program) leaves it open.
    if (message.Msg != WM_KILLFOCUS || !Visible()) return;
    // WM_KILLFOCUS carries the window that gains the focus, or null when there is none.
    const HWND gained = reinterpret_cast<HWND>(message.WParam);
    const HWND grid = grid_->Handle();
    // Focus passing to the grid itself does not end the edit here: a press on another cell commits
    // it in MoveCurrent, and HideEditor has hidden the edit before it moves the focus.
    if (gained && gained != grid && !IsChild(grid, gained) && TopLevelOf(gained) == TopLevelOf(grid))
        grid_->HideEditor(TCustomGrid::EditEnd::Commit);
}

// Keys that change the row or end the edit go to the grid. Left, Right, Home and End stay with the
// edit, where they move the caret.
void TInplaceEdit::KeyDown(WORD& key, TShiftState shift) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RETURN:
    case VK_ESCAPE: grid_->KeyDown(key, shift); return;
    default: TEdit::KeyDown(key, shift);
    }
}

// Each change is passed on at once, not only at the commit. The visibility test keeps ShowEditor's
// initial text from counting as an edit.
void TInplaceEdit::Change() {
    TEdit::Change();
    if (Visible()) grid_->SetEditText(grid_->Col(), grid_->Row(), Text());
}

// ---- TCustomGrid ----

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    TabStop = true;
    // Mouse capture keeps moves coming when a sizing or selecting drag leaves the grid.
    ControlStyle = csCaptureMouse | csOpaque | csDoubleClicks;
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
}

// Keeps at least one column, and at least one that is not fixed. The order matters: fixedCols_ is
// cut first so that the clamp of leftCol_ has a valid range, and the editor is dropped while col_
// still names its cell. Going from 5 columns to 3 with col_ at 4 leaves col_ at 2.
void TCustomGrid::SetColCount(int count) {
    const int oldCols = colCount_;
    colCount_ = std::max(count, 1);
    fixedCols_ = std::min(fixedCols_, colCount_ - 1);
    if (col_ >= colCount_) HideEditor(EditEnd::Drop);
    col_ = std::min(col_, colCount_ - 1);
    anchorCol_ = std::min(anchorCol_, colCount_ - 1);
    leftCol_ = std::clamp(leftCol_, fixedCols_, colCount_ - 1);
    if (colCount_ != oldCols) SizeChanged(oldCols, rowCount_);
    Invalidate();
}

void TCustomGrid::SetRowCount(int count) {
    const int oldRows = rowCount_;
    rowCount_ = std::max(count, 1);
    fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
    if (row_ >= rowCount_) HideEditor(EditEnd::Drop);
    row_ = std::min(row_, rowCount_ - 1);
    anchorRow_ = std::min(anchorRow_, rowCount_ - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, rowCount_ - 1);
    // Runs once the new count is in place, because an override compares it with the old one.
    if (rowCount_ != oldRows) SizeChanged(colCount_, oldRows);
    Invalidate();
}

void TCustomGrid::SetFixedCols(int count) {
    // A new fixed count starts the view again at the first non-fixed column: fewer fixed columns
    // would otherwise leave the first ones scrolled out of sight.
    count = std::clamp(count, 0, colCount_ - 1);
    if (count == fixedCols_) return;
    fixedCols_ = count;
    leftCol_ = fixedCols_;
    // Going through MoveCurrent also collapses the selection and lets SelectCell have its say.
    if (col_ < fixedCols_) MoveCurrent(fixedCols_, row_, false);
    Invalidate();
}

void TCustomGrid::SetFixedRows(int count) {
    count = std::clamp(count, 0, rowCount_ - 1);
    if (count == fixedRows_) return;
    fixedRows_ = count;
    topRow_ = fixedRows_;
    if (row_ < fixedRows_) MoveCurrent(col_, fixedRows_, false);
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(width, 0);
    // Widths set one by one are forgotten, so every column falls back to the new default.
    colWidths_.clear();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 0);
    rowHeights_.clear();
    Invalidate();
}

int TCustomGrid::ColWidths(int col) const {
    return col >= 0 && col < static_cast<int>(colWidths_.size()) ? colWidths_[col] : defaultColWidth_;
}

int TCustomGrid::RowHeights(int row) const {
    return row >= 0 && row < static_cast<int>(rowHeights_.size()) ? rowHeights_[row] : defaultRowHeight_;
}

void TCustomGrid::SetColWidths(int col, int width) {
    if (col < 0) return;
    // The vector grows only as far as the highest column set. Setting column 3 first fills 0 to 2
    // with the present default; columns past the end keep following the default.
    if (col >= static_cast<int>(colWidths_.size())) colWidths_.resize(col + 1, defaultColWidth_);
    colWidths_[col] = std::max(width, 0);
    // A new width can move or resize the cell being edited.
    PlaceEditor();
    Invalidate();
}

void TCustomGrid::SetRowHeights(int row, int height) {
    if (row < 0) return;
    if (row >= static_cast<int>(rowHeights_.size())) rowHeights_.resize(row + 1, defaultRowHeight_);
    rowHeights_[row] = std::max(height, 0);
    PlaceEditor();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int width) {
    gridLineWidth_ = std::max(width, 0);
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions options) {
    options_ = options;
    if (!(options_ & goEditing)) HideEditor(EditEnd::Commit);
    Invalidate();
}

// The anchor and the current cell are opposite corners in either order: anchor (3, 5) and current
// (1, 2) give {1, 2, 3, 5}. With goRowSelect the rows count and the columns span all that are not
// fixed.
TGridRect TCustomGrid::Selection() const {
    if (options_ & goRowSelect)
        return {fixedCols_, std::min(anchorRow_, row_), colCount_ - 1, std::max(anchorRow_, row_)};
    return {std::min(anchorCol_, col_), std::min(anchorRow_, row_), std::max(anchorCol_, col_), std::max(anchorRow_, row_)};
}

// The bottom right corner becomes the current cell. Nothing is clamped, scrolled or asked of
// SelectCell, so the caller must pass cells that exist.
void TCustomGrid::SetSelection(TGridRect rect) {
    anchorCol_ = rect.Left;
    anchorRow_ = rect.Top;
    col_ = rect.Right;
    row_ = rect.Bottom;
    Invalidate();
}

void TCustomGrid::SetTopRow(int row) {
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (row == topRow_) return;
    topRow_ = row;
    // Must follow the new topRow_, from which PlaceEditor takes the cell's position.
    TopLeftChanged();
    Invalidate();
}

void TCustomGrid::SetLeftCol(int col) {
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    if (col == leftCol_) return;
    leftCol_ = col;
    TopLeftChanged();
    Invalidate();
}

int TCustomGrid::VisibleColCount() const {
    int x = CalcAxis(true), count = 0;
    for (int c = leftCol_; c < colCount_; ++c) {
        x += ColWidths(c) + gridLineWidth_;
        // The grid line after a column may fall past the client's edge; the column itself must
        // fit. With a client width of 200, a fixed width of 65 and columns of 64 plus a line of 1,
        // the columns end at 129, 194 and 259, so two count.
        if (x - gridLineWidth_ > ClientWidth()) break;
        ++count;
    }
    // Never 0, so that paging moves even when no row or column fits whole.
    return std::max(count, 1);
}

int TCustomGrid::VisibleRowCount() const {
    int y = CalcAxis(false), count = 0;
    for (int r = topRow_; r < rowCount_; ++r) {
        y += RowHeights(r) + gridLineWidth_;
        if (y - gridLineWidth_ > ClientHeight()) break;
        ++count;
    }
    return std::max(count, 1);
}

int TCustomGrid::CalcAxis(bool horz) const {
    int extent = 0;
    for (int i = 0; i < (horz ? fixedCols_ : fixedRows_); ++i) extent += Size(horz, i) + gridLineWidth_;
    return extent;
}

// Gives the client position where a line starts, or -1 if it is out of range, scrolled away behind
// the fixed ones or past the edge. With one fixed column, leftCol_ 4 and 65 pixels a column,
// column 5 starts at 130 and columns 1 to 3 give -1.
int TCustomGrid::LinePos(bool horz, int line) const {
    const int fixed = horz ? fixedCols_ : fixedRows_;
    const int first = horz ? leftCol_ : topRow_;
    if (line < 0 || line >= Count(horz) || (line >= fixed && line < first)) return -1;
    // Only the lines before it that show are summed: the walk ends at the client's edge, so
    // its cost is what shows, however many lines follow.
    const int extent = horz ? ClientWidth() : ClientHeight();
    int pos = 0;
    for (int i = 0; i < std::min(line, fixed); ++i) pos += Size(horz, i) + gridLineWidth_;
    for (int i = first; i < line && pos <= extent; ++i) pos += Size(horz, i) + gridLineWidth_;
    return pos > extent ? -1 : pos;
}

std::vector<int> TCustomGrid::ShownLines(bool horz) const {
    std::vector<int> lines;
    const int fixed = horz ? fixedCols_ : fixedRows_;
    for (int i = 0; i < fixed; ++i)
        if (LinePos(horz, i) >= 0) lines.push_back(i);
    const int extent = horz ? ClientWidth() : ClientHeight();
    int pos = CalcAxis(horz);
    // Uses the same limit as LinePos, so every line listed has a position. The last one may be cut
    // off by the edge.
    for (int i = horz ? leftCol_ : topRow_; i < Count(horz) && pos <= extent; ++i) {
        lines.push_back(i);
        pos += Size(horz, i) + gridLineWidth_;
    }
    return lines;
}

TRect TCustomGrid::GridRectToScreenRect(TGridRect rect, bool includeLine) const {
    const int left = LinePos(true, rect.Left), top = LinePos(false, rect.Top);
    const int right = LinePos(true, rect.Right), bottom = LinePos(false, rect.Bottom);
    // Both corner cells must show. A range that runs past the client gives an empty rectangle, not
    // a clipped one; DrawLines relies on this.
    if (left < 0 || top < 0 || right < 0 || bottom < 0) return {};
    const int line = includeLine ? gridLineWidth_ : 0;
    return {left, top, right + ColWidths(rect.Right) + line, bottom + RowHeights(rect.Bottom) + line};
}

TRect TCustomGrid::CellRect(int col, int row) const { return GridRectToScreenRect({col, row, col, row}, false); }

// Sets both results to -1 if either coordinate misses. The grid line after a cell counts as part
// of that cell.
void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = row = -1;
    auto find = [this](bool horz, int at) {
        if (at < 0) return -1;
        const int fixed = horz ? fixedCols_ : fixedRows_;
        int pos = 0;
        for (int i = 0; i < Count(horz); ++i) {
            // Jumps from the fixed lines over those scrolled away. With one fixed column, leftCol_
            // 4 and 65 pixels a column, x = 70 passes column 0 and lands in column 4.
            if (i == fixed) i = horz ? leftCol_ : topRow_;
            pos += Size(horz, i) + gridLineWidth_;
            if (at < pos) return i;
        }
        return -1;
    };
    const int c = find(true, x), r = find(false, y);
    if (c < 0 || r < 0) return;
    col = c;
    row = r;
}

void TCustomGrid::SetEditorMode(bool on) {
    if (on) ShowEditor(true);
    else HideEditor(EditEnd::Commit);
}

void TCustomGrid::ShowEditor(bool keepText) {
    if (!(options_ & goEditing) || (options_ & goRowSelect)) return;
    if (col_ < fixedCols_ || col_ >= colCount_ || row_ < fixedRows_ || row_ >= rowCount_) return;
    // Comes first, because a cell out of view has an empty CellRect and the editor would get no
    // size.
    ScrollInView(col_, row_);
    if (editor_ == nullptr) editor_ = new TInplaceEdit(this);
    // Kept even when the edit starts empty, so Escape can bring the old text back.
    openedWith_ = GetEditText(col_, row_);
    editor_->SetVisible(false);  // no SetEditText while the text is put in place
    editor_->SetText(keepText ? openedWith_ : AnsiString());
    editor_->SetVisible(true);
    // Works only once the editor is visible, as PlaceEditor does nothing outside editor mode.
    PlaceEditor();
    editor_->SetSelStart(editor_->Text().Length());
    if (editor_->CanFocus()) editor_->SetFocus();
}

void TCustomGrid::PlaceEditor() {
    if (!EditorMode()) return;
    // If the cell is scrolled away the rectangle is empty: the editor stays open with no size
    // until the cell shows again.
    const TRect r = CellRect(col_, row_);
    editor_->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Closes the editor in a fixed order. Cancel puts the old text back while the edit is still
// visible, so that Change hands it to SetEditText and undoes what was stored during typing. Focus
// is read before hiding and returned to the grid after it. The commit comes last, when handlers
// find the editor closed.
void TCustomGrid::HideEditor(EditEnd end) {
    if (!EditorMode()) return;
    const bool hadFocus = editor_->Focused();
    if (end == EditEnd::Cancel && editor_->Text() != openedWith_) editor_->SetText(openedWith_);
    const AnsiString text = editor_->Text();
    editor_->SetVisible(false);
    if (hadFocus) SetFocus();
    Invalidate();
    if (end == EditEnd::Commit) SetEditText(col_, row_, text);
}

void TCustomGrid::ScrollInView(int col, int row) {
    if (col >= fixedCols_) {
        // A line before the view becomes its first one; a line after it scrolls only as far as
        // needed to show whole.
        if (col < leftCol_) SetLeftCol(col);
        else if (col >= leftCol_ + VisibleColCount()) SetLeftCol(FirstToShow(true, col));
    }
    if (row >= fixedRows_) {
        if (row < topRow_) SetTopRow(row);
        else if (row >= topRow_ + VisibleRowCount()) SetTopRow(FirstToShow(false, row));
    }
}

int TCustomGrid::FirstToShow(bool horz, int last) const {
    // The lines that fit whole between the fixed ones and the client's edge, counted back
    // from last; at least last itself.
    const int room = (horz ? ClientWidth() : ClientHeight()) - CalcAxis(horz);
    const int fixed = horz ? fixedCols_ : fixedRows_;
    int first = last, used = Size(horz, last) + gridLineWidth_;
    while (first > fixed) {
        used += Size(horz, first - 1) + gridLineWidth_;
        if (used - gridLineWidth_ > room) break;
        --first;
    }
    return first;
}

// Moves the current cell for keys, mouse and wheel. Cells outside the scrolling area are ignored.
// A refusal by SelectCell comes before anything changes, so the editor stays open.
void TCustomGrid::MoveCurrent(int col, int row, bool extend) {
    if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_) return;
    const bool moved = col != col_ || row != row_;
    if (moved && !SelectCell(col, row)) return;
    // Must come before col_ and row_ change, since HideEditor stores the text in the cell they
    // name.
    if (moved) HideEditor(EditEnd::Commit);
    col_ = col;
    row_ = row;
    // Without extend the anchor follows and the selection shrinks to one cell, even if the current
    // cell stays the same.
    if (!extend || !(options_ & goRangeSelect)) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    ScrollInView(col, row);
    Invalidate();
    if (moved) Click();
}

bool TCustomGrid::SelectCell(int col, int row) {
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    return can;
}

// A hook for derived grids, given the old column and row counts after the new ones are set.
void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::TopLeftChanged() {
    PlaceEditor();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

AnsiString TCustomGrid::GetEditText(int col, int row) {
    AnsiString value;
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TCustomGrid::SetEditText(int col, int row, const AnsiString& value) {
    if (OnSetEditText) OnSetEditText(this, col, row, value);
}

void TCustomGrid::Click() {
    if (OnClick) OnClick(this);
}

// Sizing starts only within the fixed rows; with none, CalcAxis is 0 and the result is -1.
int TCustomGrid::SizingColumnAt(int x, int y) const {
    if (!(options_ & goColSizing) || y < 0 || y >= CalcAxis(false)) return -1;
    for (int c : ShownLines(true)) {
        const int left = LinePos(true, c);
        const int line = left + ColWidths(c);
        // For a column at 65 that is 64 wide with a line of 1, x from 126 to 133 hits. Where two
        // columns are in reach, the first in ShownLines wins.
        if (x >= line - kSizingSlack && x <= line + gridLineWidth_ + kSizingSlack) return c;
    }
    return -1;
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        const int sizing = SizingColumnAt(x, y);
        if (shift & ssDouble) {
            DblClick();  // the press before it chose the cell
        } else if (sizing >= 0) {
            track_ = Track::Sizing;
            sizingCol_ = sizing;
            // The column's left edge as the drag sees it. A press at 130 on a width of 64 stores
            // 66, so moving to 150 gives a width of 84 with no jump at the start.
            sizingStart_ = x - ColWidths(sizing);
        } else {
            int col, row;
            MouseToCell(x, y, col, row);
            // Also turns away a miss, as -1 is below any fixed count.
            if (col >= fixedCols_ && row >= fixedRows_) {
                MoveCurrent(col, row, (shift & ssShift) != 0);
                track_ = Track::Selecting;
            }
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    if (track_ == Track::Sizing) {
        SetColWidths(sizingCol_, std::max(x - sizingStart_, kMinColWidth));
    } else if (track_ == Track::Selecting && (options_ & goRangeSelect)) {
        int col, row;
        MouseToCell(x, y, col, row);
        // Outside the cells the last selection stands; over them, extend leaves the anchor at the
        // pressed cell.
        if (col >= fixedCols_ && row >= fixedRows_) MoveCurrent(col, row, true);
    }
    TCustomControl::MouseMove(shift, x, y);
    // Over a column line that can be dragged the pointer shows it, in place of Cursor.
    if (track_ == Track::Sizing || SizingColumnAt(x, y) >= 0) ::SetCursor(Screen->Cursors(crHSplit));
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    track_ = Track::None;
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // The base call may have used up the key, which it shows by setting it to 0.
    if (key == 0) return;
    const bool extend = (shift & ssShift) != 0;
    const bool ctrl = (shift & ssCtrl) != 0;
    int col = col_, row = row_;
    switch (key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_LEFT: --col; break;
    case VK_RIGHT: ++col; break;
    case VK_PRIOR: row -= VisibleRowCount(); break;
    case VK_NEXT: row += VisibleRowCount(); break;
    // The conditional picks the variable to assign: Ctrl+Home sets the row and keeps the column,
    // Home alone does the reverse.
    case VK_HOME: (ctrl ? row : col) = ctrl ? fixedRows_ : fixedCols_; break;
    case VK_END: (ctrl ? row : col) = ctrl ? rowCount_ - 1 : colCount_ - 1; break;
    case VK_F2: ShowEditor(true); key = 0; return;
    case VK_RETURN:
        if (EditorMode()) HideEditor(EditEnd::Commit);
        else ShowEditor(true);
        key = 0;
        return;
    case VK_ESCAPE: HideEditor(EditEnd::Cancel); key = 0; return;
    default: return;
    }
    // In row selection the column stays put, so Left and Right change nothing.
    if (options_ & goRowSelect) col = col_;
    // Overshoot lands on the nearest valid cell: in 10 rows with 5 visible, Page Down from row 8
    // asks for 13 and gets 9.
    MoveCurrent(std::clamp(col, fixedCols_, colCount_ - 1), std::clamp(row, fixedRows_, rowCount_ - 1), extend);
    key = 0;
}

void TCustomGrid::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    // The cast matters where char is signed: codes above 127 would be negative and fail the test
    // for control characters.
    if (key == 0 || static_cast<unsigned char>(key) < 32 || EditorMode() || !(options_ & goEditing)) return;
    ShowEditor(false);
    // ShowEditor can decline, for example with goRowSelect; the key is then left unused.
    if (!EditorMode()) return;
    // The grid received this key, not the edit, so the first character is put in by hand.
    editor_->SetSelText(AnsiString(std::string(1, key)));
    key = 0;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    if (TCustomControl::DoMouseWheelDown(shift, mousePos)) return true;
    // The wheel moves the current cell by a row, and the view follows only when needed.
    if (row_ < rowCount_ - 1) MoveCurrent(col_, row_ + 1, false);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    if (TCustomControl::DoMouseWheelUp(shift, mousePos)) return true;
    if (row_ > fixedRows_) MoveCurrent(col_, row_ - 1, false);
    return true;
}

void TCustomGrid::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        // Without this a dialog's keyboard handling would take the arrow keys to move between
        // controls.
        message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomControl::DefaultHandler(message);
}

void TCustomGrid::DoEnter() {
    // Focus changes how the current cell is drawn.
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomGrid::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

void TCustomGrid::Resize() {
    // A smaller client may have pushed the current cell out of view.
    ScrollInView(col_, row_);
    TCustomControl::Resize();
}

void TCustomGrid::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    DrawCells();
}

void TCustomGrid::DrawCells() {
    TCanvas& c = *Canvas();
    const TGridRect sel = Selection();
    // The editor's focus counts as the grid's own, so the current cell keeps its focused state
    // during an edit.
    const bool focused = Focused() || (editor_ != nullptr && editor_->Focused());
    const std::vector<int> cols = ShownLines(true), rows = ShownLines(false);
    for (int row : rows) {
        for (int col : cols) {
            const TRect rect = CellRect(col, row);
            const bool fixed = col < fixedCols_ || row < fixedRows_;
            const bool current = col == col_ && row == row_ && !(options_ & goRowSelect);
            bool selected = !fixed && col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
            // The current cell looks unselected within a range unless goDrawFocusSelected is set.
            // With goRowSelect, current is false and the whole row is highlighted.
            if (current && !(options_ & goDrawFocusSelected)) selected = false;
            const TGridDrawState state =
                (fixed ? gdFixed : 0u) | (selected ? gdSelected : 0u) | (current && focused ? gdFocused : 0u);
            // Set again for each cell, because a selected cell or an OnDrawCell handler may have
            // changed the canvas.
            c.Font = *Font();
            c.Brush.Style = bsSolid;
            c.Brush.Color = fixed ? FixedColor : selected ? clHighlight : Color();
            if (selected) c.Font.Color = clHighlightText;
            if (DefaultDrawing) c.FillRect(rect);
            DrawCell(col, row, rect, state);
            if (DefaultDrawing && fixed && Ctl3D) {
                c.Pen.Color = clBtnHighlight;
                c.MoveTo(rect.Left, rect.Bottom - 1);
                c.LineTo(rect.Left, rect.Top);
                c.LineTo(rect.Right - 1, rect.Top);
                c.Pen.Color = clBtnShadow;
                c.MoveTo(rect.Right - 1, rect.Top);
                c.LineTo(rect.Right - 1, rect.Bottom - 1);
                // LineTo leaves out its end point, so Left - 1 is needed to paint the pixel at
                // Left.
                c.LineTo(rect.Left - 1, rect.Bottom - 1);
            }
            if (DefaultDrawing && current && focused && !EditorMode()) c.DrawFocusRect(rect);
        }
    }
    const int fixedWidth = CalcAxis(true), fixedHeight = CalcAxis(false);
    const int width = ClientWidth(), height = ClientHeight();
    // Lines go on after the cells, in three areas that do not overlap: the fixed rows, the fixed
    // columns below them, and the scrolling cells.
    DrawLines((options_ & goFixedVertLine) != 0, (options_ & goFixedHorzLine) != 0, {0, 0, width, fixedHeight}, clBlack);
    DrawLines((options_ & goFixedVertLine) != 0, (options_ & goFixedHorzLine) != 0, {0, fixedHeight, fixedWidth, height},
              clBlack);
    DrawLines((options_ & goVertLine) != 0, (options_ & goHorzLine) != 0, {fixedWidth, fixedHeight, width, height},
              clSilver);
}

void TCustomGrid::DrawLines(bool vert, bool horz, TRect area, TColor color) {
    if (gridLineWidth_ == 0) return;
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = color;
    // If the last column shows, lines stop at its end: three columns of 65 end at 195 in a client
    // of 320. If it does not, the rectangle is empty, Right is 0 and the area's own edge is used
    // below.
    const int extentX = std::min(area.Right, GridRectToScreenRect({0, 0, colCount_ - 1, 0}, true).Right);
    const int extentY = std::min(area.Bottom, GridRectToScreenRect({0, 0, 0, rowCount_ - 1}, true).Bottom);
    const int right = extentX > 0 ? extentX : area.Right;
    const int bottom = extentY > 0 ? extentY : area.Bottom;
    if (vert) {
        for (int col : ShownLines(true)) {
            const int left = LinePos(true, col);
            if (left < 0) continue;
            const int x = left + ColWidths(col);
            // Each area draws only the lines that start in it. A fixed column of 64 has its line
            // at 64, inside the fixed width of 65, so it gets the fixed colour.
            if (x < area.Left || x >= area.Right) continue;
            c.FillRect({x, area.Top, x + gridLineWidth_, bottom});
        }
    }
    if (horz) {
        for (int row : ShownLines(false)) {
            const int top = LinePos(false, row);
            if (top < 0) continue;
            const int y = top + RowHeights(row);
            if (y < area.Top || y >= area.Bottom) continue;
            c.FillRect({area.Left, y, right, y + gridLineWidth_});
        }
    }
}

void TCustomGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

// ---- TStringGrid ----

TStringGrid::TStringGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}

AnsiString TStringGrid::GetCell(int column, int row) const {
    const auto cell = cells_.find({column, row});
    return cell == cells_.end() ? AnsiString() : cell->second;
}

void TStringGrid::SetCell(int column, int row, const AnsiString& text) {
    if (column < 0 || row < 0) return;
    // Empty text is stored as no entry, which GetCell reads back as empty. Cells past the present
    // counts are accepted too.
    if (text.IsEmpty()) cells_.erase({column, row});
    else cells_[{column, row}] = text;
    Invalidate();
}

void TStringGrid::ClearColumn(int column) {
    // Only the texts go; objects stored for the column stay.
    std::erase_if(cells_, [column](const auto& cell) { return cell.first.first == column; });
    Invalidate();
}

TObject* TStringGrid::GetObject(int column, int row) const {
    const auto cell = objects_.find({column, row});
    return cell == objects_.end() ? nullptr : cell->second;
}

void TStringGrid::SetObject(int column, int row, TObject* object) {
    if (column < 0 || row < 0) return;
    // The map holds bare pointers: removing an entry does not delete the object.
    if (object == nullptr) objects_.erase({column, row});
    else objects_[{column, row}] = object;
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    // Growth leaves nothing outside. Shrinking from 5 columns to 3 removes the entries of columns
    // 3 and 4, so they do not return if the grid grows again.
    if (ColCount() < oldColCount || RowCount() < oldRowCount) {
        auto outside = [this](const auto& cell) {
            return cell.first.first >= ColCount() || cell.first.second >= RowCount();
        };
        std::erase_if(cells_, outside);
        std::erase_if(objects_, outside);
    }
    TCustomGrid::SizeChanged(oldColCount, oldRowCount);
}

void TStringGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    // The text goes first, so an OnDrawCell handler can draw over it.
    if (DefaultDrawing) Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, GetCell(col, row));
    TCustomGrid::DrawCell(col, row, rect, state);
}

AnsiString TStringGrid::GetEditText(int col, int row) {
    AnsiString value = GetCell(col, row);
    // The handler starts from the stored text and may replace it; the base method would start it
    // from an empty one.
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TStringGrid::SetEditText(int col, int row, const AnsiString& value) {
    // Stored before the event, so a handler that reads the cell finds the new text.
    SetCell(col, row, value);
    TCustomGrid::SetEditText(col, row, value);
}
