// Selection and navigation: extending the selection to a cell, toggling whole rows or
// columns, collapsing and bounding selections, stepping over hidden rows and columns,
// bringing a cell into view and scrolling by a cell or a page.
#include "cell_engine.h"

namespace {

// An index outside the flag array counts as visible, so the array may hold fewer flags than the
// sheet has rows or columns.
bool IsHiddenLine(ObjArray<bool>& hidden, int i) { return i >= 0 && i < hidden.count && hidden.Get(i); }

}  // namespace

// Never fails on an empty list: it first adds the rectangle 0,0,0,0, the same value that
// CheckSelectionsBounds treats as empty and deletes.
vRect<int>& vCellEngine::LastSelection() {
    if (selections.count == 0) selections.Add(vRect<int>(0, 0, 0, 0));
    return selections[selections.count - 1];
}

void vCellEngine::MoveSelectionEnd(const vPoint<int>& cell) {
    if (!allowSelect) return;
    vRect<int>& r = LastSelection();
    // A press in the fixed columns selects whole rows, from the row where the drag began to the
    // current one, and moves the cursor only vertically. Without multiple selection the anchor
    // follows the cell, so just one row stays selected. The next branch does the same for whole
    // columns.
    if (allowFixedSelect && pressInFixedCol) {
        r.Set(fixXCount, allowMultiSelect ? dragStart.Y : cell.Y, colCount - 1, cell.Y);
        yPos = cell.Y;
    } else if (allowFixedSelect && pressInFixedRow) {
        r.Set(allowMultiSelect ? dragStart.X : cell.X, fixYCount, cell.X, rowCount - 1);
        xPos = cell.X;
    } else {
        if (lineSelect && allowMoveSelectionWithMouseDown) {
            // Drops every selection but the last. r was taken before the deletion, so the survivor
            // is reached anew as selections[0].
            if (selections.count > 1) selections.Delete(0, selections.count - 1);
            selections[0].Set(fixXCount, allowMultiSelect ? dragStart.Y : cell.Y, colCount - 1, cell.Y);
        } else if (allowMoveSelectionWithMouseDown) {
            r.Set(dragStart.X, dragStart.Y, cell.X, cell.Y);
            // An end dragged into the fixed cells is replaced by the first scrolled column or row.
            // The rectangle may stay reversed: with fixXCount 1 and firstCellX 5, a drag from
            // column 7 to column 0 gives left 7 and right 5.
            if (r.left < fixXCount) r.left = firstCellX;
            if (r.right < fixXCount) r.right = firstCellX;
            if (r.top < fixYCount) r.top = firstCellY;
            if (r.bottom < fixYCount) r.bottom = firstCellY;
        }
        xPos = cell.X;
        yPos = cell.Y;
    }
    if (xPos < fixXCount) xPos = fixXCount;
    if (yPos < fixYCount) yPos = fixYCount;
}

// Toggles a range of columns: the first rectangle containing cols.left is cut around the range,
// and if there is none the range is added. Cutting 4..5 out of 2..8 leaves 2..3 and 6..8, both
// with the rows of the old rectangle. With removeHit false the old rectangle stays beside its
// pieces.
void vCellEngine::BreakSelectionVert(RectList& list, vRect<int>& cols, bool removeHit, bool normalise) {
    if (normalise) {
        Normalize(selections);
        cols.NormalizeTo(cols);
    }
    for (int32_t i = 0; i < list.count; ++i) {
        // A copy, because the Add and Delete calls below change the list while its edges are still
        // needed.
        const vRect<int> hit = list[i];
        if (!hit.ContainsX(cols.left)) continue;
        if (hit.left <= cols.left - 1) list.Add(vRect<int>(hit.left, hit.top, cols.left - 1, hit.bottom));
        if (cols.right + 1 <= hit.right) list.Add(vRect<int>(cols.right + 1, hit.top, hit.right, hit.bottom));
        if (removeHit) list.Delete(i, 1);
        return;
    }
    list.Add(cols);
}

void vCellEngine::SelectFocusCell() {
    selections.Resize(0);
    selections.Add(vRect<int>(xPos, yPos, xPos, yPos));
}

void vCellEngine::CheckSelectionsBounds() {
    const vRect<int> empty(0, 0, 0, 0);
    // Runs backwards so that a deletion does not shift the entries still to be visited.
    for (int32_t i = selections.count - 1; i >= 0; --i) {
        vRect<int>& r = selections[i];
        if (r == empty) {
            selections.Delete(i, 1);
            continue;
        }
        // The upper bound is applied last and so wins: if firstCellX itself lies beyond the last
        // column, the edge still ends at colCount - 1.
        for (int* col : {&r.left, &r.right}) {
            if (*col < fixXCount) *col = firstCellX;
            if (*col > colCount - 1) *col = colCount - 1;
        }
        for (int* row : {&r.top, &r.bottom}) {
            if (*row < fixYCount) *row = firstCellY;
            if (*row > rowCount - 1) *row = rowCount - 1;
        }
    }
}

// The two axes are stepped independently, so a diagonal move works. Left wins over right and up
// over down when both are set. An axis with no visible line in its direction keeps its old value,
// and the result tells whether either one changed.
bool vCellEngine::FindNextVisCellByDir(vBorderSetOf& dirs, int& col, int& row) {
    int c = col, r = row;
    if (dirs.Contains(vbsLeft) || dirs.Contains(vbsRight)) {
        const bool back = dirs.Contains(vbsLeft);
        c = back ? col - 1 : col + 1;
        if (!DetectNotHiddenX(c, back)) c = col;
    }
    if (dirs.Contains(vbsUp) || dirs.Contains(vbsDown)) {
        const bool back = dirs.Contains(vbsUp);
        r = back ? row - 1 : row + 1;
        if (!DetectNotHiddenY(r, back)) r = row;
    }
    const bool changed = c != col || r != row;
    col = c;
    row = r;
    return changed;
}

// Moves only the cursor; the selection and the scroll position stay as they are until
// SelectFocusCell and MakeMainSelectionVisible are called.
vPoint<int> vCellEngine::FindNextCellByDir(vBorderSetOf& dirs) {
    int col = xPos, row = yPos;
    FindNextVisCellByDir(dirs, col, row);
    xPos = col;
    yPos = row;
    return vPoint<int>(xPos, yPos);
}

void vCellEngine::MakeCellVisible(const vPoint<int>& cell) {
    const vRect<int> range = GetLastVisibleRect();
    if (range.ContainsXY(cell.X, cell.Y)) return;
    int col = cell.X, row = cell.Y;
    if (!DetectNotHiddenY(row, false) && !DetectNotHiddenX(col, false)) return;
    if (col > range.right) {
        // Counts how many visible columns the view must advance for col to come in at the right
        // edge. With range.right 10, col 13 and column 12 hidden, columns 10 and 11 count, so the
        // first column moves on by two visible ones. It counts columns, not their widths.
        int shown = 0;
        for (int c = range.right; c <= col - 1; ++c)
            if (!IsHiddenLine(colHidden, c)) ++shown;
        int first = firstCellX;
        for (int i = 0; i < shown; ++i) first = FindNextVisibleCol(first, false);
        // Advances by at least one column even when the search for visible columns did not move.
        firstCellX = first == firstCellX ? firstCellX + 1 : first;
    } else if (col < range.left && col >= fixXCount) {
        // Going left, the cell's column simply becomes the first one. A cell in the fixed columns
        // causes no horizontal scrolling.
        firstCellX = col;
    }
    if (row > range.bottom) {
        int shown = 0;
        for (int r = range.bottom; r <= row - 1; ++r)
            if (!IsHiddenLine(rowHidden, r)) ++shown;
        int first = firstCellY;
        for (int i = 0; i < shown; ++i) first = FindNextVisibleRow(first, false);
        firstCellY = first == firstCellY ? firstCellY + 1 : first;
    } else if (row < range.top && row >= fixYCount) {
        firstCellY = row;
    }
    // Comes last because the steps above can set the first cell without checking it against the
    // sheet's size.
    CheckFirstCell(true);
}

void vCellEngine::MakeMainSelectionVisible() { MakeCellVisible(vPoint<int>(xPos, yPos)); }

void vCellEngine::CorrectCurrentPos() {
    // The lower bound comes second and wins: with colCount 2 and fixXCount 2, xPos ends at 2, one
    // past the last column.
    if (xPos > colCount - 1) xPos = colCount - 1;
    if (xPos < fixXCount) xPos = fixXCount;
    if (yPos > rowCount - 1) yPos = rowCount - 1;
    if (yPos < fixYCount) yPos = fixYCount;
    if (IsHiddenLine(rowHidden, yPos)) {
        // Starts one row earlier so that the search begins at the cursor's own row. A result of
        // firstCellY - 1 is taken as no row found, and the cursor stays put.
        const int next = FindNextVisibleRow(yPos - 1, false);
        if (next != firstCellY - 1) yPos = next;
    }
    if (IsHiddenLine(colHidden, xPos)) {
        const int next = FindNextVisibleCol(xPos - 1, false);
        if (next != firstCellX - 1) xPos = next;
    }
}

void vCellEngine::CalcActualVisibleCAndR(const vRect<int>& range, int& cols, int& rows) {
    // Normalised first, since a reversed range would make both loops count nothing. Both edges are
    // included.
    const vRect<int> r = range.Normalized();
    cols = rows = 0;
    for (int c = r.left; c <= r.right; ++c)
        if (!IsHiddenLine(colHidden, c)) ++cols;
    for (int row = r.top; row <= r.bottom; ++row)
        if (!IsHiddenLine(rowHidden, row)) ++rows;
}

// Moves the first scrolled cell, not the cursor, and returns whether it really changed, so false
// means the view was already at its end.
bool vCellEngine::ScrollWindow(vBorderSetOf& dirs, bool page) {
    const int wasX = firstCellX, wasY = firstCellY;
    if (!page) {
        int col = firstCellX, row = firstCellY;
        FindNextVisCellByDir(dirs, col, row);
        firstCellX = col;
        firstCellY = row;
    } else {
        const vRect<int> range = GetVisibleRect(true);
        int cols = 0, rows = 0;
        CalcActualVisibleCAndR(range, cols, rows);
        if (dirs.Contains(vbsNone)) CheckFirstCell(true);
        int col = firstCellX, row = firstCellY;
        vBorderSetOf step;
        if (dirs.Contains(vbsLeft)) {
            // Lands one column short of a full page, and the step below completes it. With
            // firstCellX 20 and 8 visible columns this gives 13, then 12, so the new page 12..19
            // ends just before the old one.
            col = MaxRef(firstCellX + 1 - cols, fixXCount);
            step << vbsLeft;
        } else if (dirs.Contains(vbsRight)) {
            // Paging right starts from the last visible column, and the step below makes the next
            // visible one the first.
            col = range.right;
            step << vbsRight;
        }
        if (dirs.Contains(vbsUp)) {
            row = MaxRef(firstCellY + 1 - rows, fixYCount);
            step << vbsUp;
        } else if (dirs.Contains(vbsDown)) {
            row = range.bottom;
            step << vbsDown;
        }
        FindNextVisCellByDir(step, col, row);
        firstCellX = col;
        firstCellY = row;
    }
    return firstCellX != wasX || firstCellY != wasY;
}
