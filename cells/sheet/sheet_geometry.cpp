// Grid size, cell sizes, hidden rows and columns, visual order and scroll arithmetic.
#include "cell_engine.h"
#include "sheet_arrays.h"

#include "cells/book/book_engine.h"
#include "platform/win/gdi/gdi.h"

namespace {

// Resizes an array and brings its index tables along: they are trimmed when the array shrinks, and
// the active one is extended to the last entry, n - 1. For n of 0 there is no last entry, so that
// step is skipped.
template <class T>
void FitArray(ObjArray<T>& array, int32_t n) {
    const int32_t old = array.count;
    array.Resize(n);
    if (n < old) array.TrimIndexes();
    if (array.activeIndex != -1 && n != 0) array.ExtendIndex(n - 1);
}

}  // namespace

// Both dimensions are checked before anything is touched, so a refused call leaves the old grid
// whole. Callers learn of a refusal by comparing the counts afterwards. A grid read from a file
// may exceed the usual limits up to its own size in fileGrid, but not kMaxCells. The product is
// taken in 64 bits, since 100000 by 100000 would overflow an int.
void vCellEngine::SetGridSize(int columns, int rows) {
    if (columns < 0 || rows < 0) return;
    // A grid beyond the bounds is refused as a whole.
    if (columns > MaxRef(kMaxCols, fileGrid.X) || rows > MaxRef(kMaxRows, fileGrid.Y) ||
        int64_t{columns} * rows > kMaxCells || !BookTakes(int64_t{columns} * rows))
        return;
    FitArray(rowHeights, rows);
    FitArray(vNames, rows);
    FitArray(rowHidden, rows);
    FitArray(colWidths, columns);
    FitArray(colHidden, columns);
    cells.SetSize(columns, rows);
    rowCount = rows;
    colCount = columns;
    // The selections are checked last, when rowCount and colCount already hold the new size.
    CheckSelectionsSize();
}

// A sheet outside a book is bound by its own limits alone.
bool vCellEngine::BookTakes(int64_t cells) { return !book || book->MayHold(*this, cells); }

// Only the clearing values change here; SetDefaultCellH and SetDefaultCellW also write the new
// size into a range of existing lines.
void vCellEngine::SetDefaultCellSize(int width, int height) {
    const short w = static_cast<short>(width);
    const short h = static_cast<short>(height);
    colWidths.SetClearingValue(w);
    rowHeights.SetClearingValue(h);
}

// The bound to is exclusive: 0 to 3 sets rows 0, 1 and 2. ChangeRowsHeight, in contrast, includes
// its last row. The default changes even when the range is empty.
void vCellEngine::SetDefaultCellH(short height, int from, int to) {
    rowHeights.SetClearingValue(height);
    for (int i = MaxRef(from, 0); i < to && i < rowHeights.count; ++i) rowHeights[i] = height;
}

void vCellEngine::SetDefaultCellW(short width, int from, int to) {
    colWidths.SetClearingValue(width);
    for (int i = MaxRef(from, 0); i < to && i < colWidths.count; ++i) colWidths[i] = width;
}

void vCellEngine::ChangeColsWidth(int width, int from, int to) {
    // A -1 in either bound stands for the selected columns, and each selection comes back through
    // this method with its own bounds.
    if (from == -1 || to == -1) {
        for (int32_t i = 0; i < selections.count; ++i) {
            const vRect<int> r = selections[i].Normalized();
            ChangeColsWidth(width, r.left, r.right);
        }
        return;
    }
    for (int c = MaxRef(from, 0); c <= to && c < colWidths.count; ++c) colWidths.Get(c) = static_cast<short>(width);
}

void vCellEngine::ChangeRowsHeight(int height, int from, int to) {
    // For rows a -1 means all rows below the fixed ones, not the selected ones as in
    // ChangeColsWidth.
    if (from == -1 || to == -1) {
        from = fixYCount;
        to = rowCount - 1;
    }
    for (int r = MaxRef(from, 0); r <= to && r < rowHeights.count; ++r)
        rowHeights.Get(r) = static_cast<short>(height);
}

// Sums the columns from start to end, both included; an empty range gives 0. A column past the end
// of colHidden counts as shown.
int vCellEngine::CalcColWidths(int start, int end, bool withHidden) {
    int64_t sum = 0;
    for (int c = start; c <= end; ++c) {
        if (c >= 0 && c < colWidths.count && (withHidden || c >= colHidden.count || !colHidden.Get(c)))
            sum += colWidths.Get(c);
        // One unit is added for each index, hidden or not: shown widths 20 and 30 around a hidden
        // 40 give 21 + 1 + 31 = 53.
        sum += 1;
    }
    return static_cast<int>(sum);
}

// Follows the rules of CalcColWidths, including the extra unit for each hidden row.
int vCellEngine::CalcRowHeights(int start, int end, bool withHidden) {
    int64_t sum = 0;
    for (int r = start; r <= end; ++r) {
        if (r >= 0 && r < rowHeights.count && (withHidden || r >= rowHidden.count || !rowHidden.Get(r)))
            sum += rowHeights.Get(r);
        sum += 1;
    }
    return static_cast<int>(sum);
}

bool vCellEngine::AnyVisibleFrom(ObjArray<bool>& hidden, int first) {
    for (int i = MaxRef(first, 0); i < hidden.count; ++i)
        if (!hidden.Get(i)) return true;
    return false;
}

// Hides or shows the lines from..to, both included, and keeps at least one line beyond the fixed
// ones visible. A column range that touches the fixed part is dropped as a whole, not clipped:
// with two fixed columns, hiding 1..4 hides nothing.
void vCellEngine::ChangeHidden(ObjArray<bool>& hidden, bool hide, int from, int to, bool columns) {
    // The swap may move kSelectedRanges to the other bound, which is why both bounds are tested
    // for it below.
    if (from > to) VSwap(from, to);
    const int fixed = columns ? fixXCount : fixYCount;
    if (hide) {
        int visible = 0;
        for (int i = MaxRef(fixed, 0); i < hidden.count; ++i)
            if (!hidden.Get(i)) ++visible;
        // With a single line left to see, hiding is refused at once, whatever the range.
        if (visible == 1) return;
    }
    if (from == kSelectedRanges || to == kSelectedRanges) {
        // Each selection goes through the whole method again, so the count of visible lines is
        // taken anew after the one before it.
        for (int32_t i = 0; i < selections.count; ++i) {
            const vRect<int> r = selections[i].Normalized();
            if (columns)
                ChangeHidden(hidden, hide, r.left, r.right, true);
            else
                ChangeHidden(hidden, hide, r.top, r.bottom, false);
        }
        return;
    }
    // Fixed columns never hide; rows do.
    if (!columns || (from >= fixed && to >= fixed))
        for (int i = MaxRef(from, 0); i <= to && i < hidden.count; ++i) hidden.Get(i) = hide;
    // A range can still cover all the remaining lines. With one fixed row out of four, hiding 1..3
    // hides them all, and row 1 is then shown again.
    if (!AnyVisibleFrom(hidden, fixed) && fixed >= 0 && fixed < hidden.count) hidden.Get(fixed) = false;
    // If the cursor's column is now hidden, the open editor's caret rectangle is collapsed to no
    // width.
    if (columns && inplaceEdit && xPos >= 0 && xPos < hidden.count && hidden.Get(xPos))
        inplaceEdit->caretRect.left = inplaceEdit->caretRect.right = 0;
}

void vCellEngine::ChangeColsHidden(bool hide, int from, int to) { ChangeHidden(colHidden, hide, from, to, true); }

void vCellEngine::ChangeRowsHidden(bool hide, int from, int to) { ChangeHidden(rowHidden, hide, from, to, false); }

// The loops start after the fixed lines, so a fixed row that was hidden stays hidden.
void vCellEngine::UnhideAllColsRows(bool cols, bool rows) {
    if (cols)
        for (int i = MaxRef(fixXCount, 0); i < colHidden.count; ++i) colHidden.Get(i) = false;
    if (rows)
        for (int i = MaxRef(fixYCount, 0); i < rowHidden.count; ++i) rowHidden.Get(i) = false;
}

// Returns col itself when no visible column lies that way, so callers see a failure as an
// unchanged value. Going backwards stops at the first column after the fixed ones.
int vCellEngine::FindNextVisibleCol(int col, bool backwards) {
    if (backwards) {
        for (int c = col - 1; c >= fixXCount && c >= 0; --c)
            if (c < colHidden.count && !colHidden.Get(c)) return c;
    } else {
        for (int c = MaxRef(col + 1, 0); c < colCount && c < colHidden.count; ++c)
            if (!colHidden.Get(c)) return c;
    }
    return col;
}

int vCellEngine::FindNextVisibleRow(int row, bool backwards) {
    if (backwards) {
        for (int r = row - 1; r >= fixYCount && r >= 0; --r)
            if (r < rowHidden.count && !rowHidden.Get(r)) return r;
    } else {
        for (int r = MaxRef(row + 1, 0); r < rowCount && r < rowHidden.count; ++r)
            if (!rowHidden.Get(r)) return r;
    }
    return row;
}

void vCellEngine::RecreateIndexTables() {
    auto identity = [](auto& array) { array.CreateIndex(0, 0); };
    ForEachRowArray(identity);
    ForEachColArray(identity);
}

void vCellEngine::ApplyITableOrder() {
    // The column order goes to all three column arrays, so that they keep sharing it.
    auto apply = [](auto& array) { array.ApplyIndex(); };
    ForEachRowArray(apply);
    ForEachColArray(apply);
}

int vCellEngine::GetVisibleRowCount(bool recompute) {
    const vRect<int> range = GetVisibleRect(recompute);
    // Both ends of the range are included, hence the added one.
    return range.bottom - range.top + 1;
}

int vCellEngine::GetVisibleColCount(bool recompute) {
    const vRect<int> range = GetVisibleRect(recompute);
    return range.right - range.left + 1;
}

// The thumb takes the share of the range that the visible lines have among the scrollable ones.
// With 101 rows, 1 fixed, 11 visible and a range of 0 to 1000, that is 10 * 1000 / 100 = 100. If
// nothing is scrollable or all of it is visible, the page is the whole range.
int vCellEngine::CalcSBPageSize(bool vertical, int max, int min) {
    const int64_t range = int64_t{max} - min;
    const int64_t count = vertical ? rowCount : colCount;
    const int64_t fixed = vertical ? fixYCount : fixXCount;
    const int64_t visible = vertical ? GetVisibleRowCount(false) : GetVisibleColCount(false);
    int64_t page = range;
    if (count != fixed && visible != count - fixed) page = (visible - 1) * range / (count - fixed);
    // Half the system's thumb size is the lower limit, so a very long sheet does not shrink the
    // page to nothing.
    const int64_t least = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB) / 2;
    if (page < least) page = least;
    return static_cast<int>(page);
}

int vCellEngine::CalcSBPosition(bool vertical) {
    const int64_t count = vertical ? rowCount : colCount;
    const int64_t fixed = vertical ? fixYCount : fixXCount;
    const int64_t first = vertical ? firstCellY : firstCellX;
    // The last line can itself be the first one shown, so there are count - fixed - 1 steps: with
    // 101 rows and none fixed, row 50 is half of kScrollRange. A single scrollable line leaves no
    // steps and would divide by zero.
    const int64_t n = count - fixed - 1;
    if (n == 0) return 0;
    return static_cast<int>((first - fixed) * kScrollRange / n);
}

// Inverse of CalcSBPosition, with kScrollRange giving the last line. Both divisions cut off the
// remainder, so going there and back can land one line earlier.
int vCellEngine::CalcFirstCellBySBPosition(int position, bool vertical) {
    const int64_t count = vertical ? rowCount : colCount;
    const int64_t fixed = vertical ? fixYCount : fixXCount;
    return static_cast<int>(fixed + int64_t{position} * (count - 1 - fixed) / kScrollRange);
}

void vCellEngine::SetFirstCellBySBPosition(int position, bool vertical) {
    const int first = CalcFirstCellBySBPosition(position, vertical);
    int32_t& target = vertical ? firstCellY : firstCellX;
    // The comparison is made before CheckFirstCell adjusts the value, so a thumb movement too
    // small to reach another line repaints nothing.
    if (first == target) return;
    target = first;
    CheckFirstCell(true);
    Invalidate();
}

// The short form only keeps the first cell out of the fixed lines. The full form also steps off
// hidden lines; the final limits matter when no visible line was found and the value was left
// unchanged.
void vCellEngine::CheckFirstCell(bool full) {
    if (firstCellX < fixXCount) firstCellX = fixXCount;
    if (firstCellY < fixYCount) firstCellY = fixYCount;
    if (!full) return;
    DetectNotHiddenX(firstCellX, false);
    DetectNotHiddenY(firstCellY, false);
    if (colCount > 0 && firstCellX > colCount - 1) firstCellX = colCount - 1;
    if (rowCount > 0 && firstCellY > rowCount - 1) firstCellY = rowCount - 1;
}

void vCellEngine::SetVisualSize(int width, int height) {
    vInteractiveEngine::SetVisualSize(width, height);
    if (autoResizeLastColumn) ResizeLastColumn();
}

// Gives the unused width to the last visible column. It only ever widens, so a sheet already as
// wide as the view is left alone.
void vCellEngine::ResizeLastColumn() {
    if (colCount <= 0) return;
    const int used = CalcColWidths(fixXCount, colCount - 1, false);
    if (used >= visualWidth) return;
    int last = colCount - 1;
    while (last >= 0 && last < colHidden.count && colHidden.Get(last)) --last;
    if (last < 0 || last >= colWidths.count) return;
    const int grown = colWidths.Get(last) + (visualWidth - used);
    // Widths are stored as short, so growth stops at its largest value.
    colWidths.Get(last) = static_cast<short>(MinValue(grown, 32767));
    // An editor open in the widened column has to follow it, with one unit more than the column's
    // width.
    if (inplaceEdit && editCell.X == last)
        inplaceEdit->SetVisualSize(colWidths.Get(last) + 1, inplaceEdit->visualHeight);
}

// Looks for a visible column in the wanted direction first and then the other way from the
// starting place. On failure it returns false and leaves col unchanged.
bool vCellEngine::DetectNotHiddenX(int& col, bool backwards) {
    if (colCount <= 0 || colHidden.count <= 0) return false;
    const int last = MinValue(colCount, colHidden.count) - 1;
    // Places outside the arrays count as hidden, so they can never be the result.
    auto hidden = [&](int c) { return c < 0 || c > last || colHidden.Get(c); };
    int c = col;
    if (backwards) {
        if (c < fixXCount) c = fixXCount;
        if (c > last) c = last;
        while (hidden(c) && c > fixXCount) --c;
        if (hidden(c))
            for (c = MaxRef(col, 0); c < last && hidden(c); ++c) {}
    } else {
        if (c > last) c = last;
        if (c < 0) c = 0;
        while (hidden(c) && c < last) ++c;
        // Nothing was found to the right, so the search turns back. With columns 0..4, one fixed
        // and 3 and 4 hidden, a start at 3 runs to 4, returns to 3 and ends on 2.
        if (hidden(c))
            for (c = MinValue(col, last); c > fixXCount && hidden(c); --c) {}
    }
    if (hidden(c)) return false;
    col = c;
    return true;
}

// The same search for rows: backwards from row 5 with 4 and 5 hidden and one fixed row gives 3.
bool vCellEngine::DetectNotHiddenY(int& row, bool backwards) {
    if (rowCount <= 0 || rowHidden.count <= 0) return false;
    const int last = MinValue(rowCount, rowHidden.count) - 1;
    auto hidden = [&](int r) { return r < 0 || r > last || rowHidden.Get(r); };
    int r = row;
    if (backwards) {
        if (r < fixYCount) r = fixYCount;
        if (r > last) r = last;
        while (hidden(r) && r > fixYCount) --r;
        if (hidden(r))
            for (r = MaxRef(row, 0); r < last && hidden(r); ++r) {}
    } else {
        if (r > last) r = last;
        if (r < 0) r = 0;
        while (hidden(r) && r < last) ++r;
        if (hidden(r))
            for (r = MinValue(row, last); r > fixYCount && hidden(r); --r) {}
    }
    if (hidden(r)) return false;
    row = r;
    return true;
}

// The vertical system concerns columns: it creates the index tables that MoveColumn reorders, and
// MoveColumn leaves an array without an active one as it is.
void vCellEngine::InitVertMovingSystem(bool on) {
    auto apply = [on](auto& array) {
        if (on)
            array.CreateIndex(0, 0);
        else
            array.DeleteIndexes();
    };
    ForEachColArray(apply);
}

// The horizontal system does the same for the row arrays and MoveRow.
void vCellEngine::InitHorzMovingSystem(bool on) {
    auto apply = [on](auto& array) {
        if (on)
            array.CreateIndex(0, 0);
        else
            array.DeleteIndexes();
    };
    ForEachRowArray(apply);
}

namespace {

int DataIndex(ObjArray<bool>& hiddenArray, int visual, bool* hidden) {
    int stored = visual;
    const int k = hiddenArray.activeIndex;
    if (k != -1) {
        const auto* store = hiddenArray.indexStore;
        const auto* index = store && k >= 0 && k < store->count ? &store->data[k] : nullptr;
        stored = index && visual >= 0 && visual < index->count ? static_cast<int>(index->data[visual]) : 0;
    }
    if (hidden) *hidden = stored >= 0 && stored < hiddenArray.count && hiddenArray[stored];
    return stored;
}

}  // namespace

// The index of colHidden can answer for all column arrays because MoveColumn reorders them
// together.
int vCellEngine::GetDataX(int col, bool* hidden) { return DataIndex(colHidden, col, hidden); }

int vCellEngine::GetDataY(int row, bool* hidden) { return DataIndex(rowHidden, row, hidden); }

namespace {

// Moves the entry at visual position from of the array's active index to just before the
// one at to; false when there is nothing to move.
template <class A>
bool MoveIndexEntry(A& array, int from, int to) {
    const int k = array.activeIndex;
    if (k < 0 || !array.indexStore || k >= array.indexStore->count) return false;
    auto& index = array.indexStore->data[k];
    if (from >= index.count) return false;
    if (to > index.count) to = index.count;
    // Taking the entry out shifts those after it one place left, so a move to the right lands one
    // lower: in A B C D, moving 0 before 3 gives B C A D, with A at 2.
    const int at = from < to ? to - 1 : to;
    const auto entry = index.data[from];
    if (from < at)
        for (int i = from; i < at; ++i) index.data[i] = index.data[i + 1];
    else
        for (int i = from; i > at; --i) index.data[i] = index.data[i - 1];
    index.data[at] = entry;
    return true;
}

// Placing a line before its right neighbour leaves it where it is, so from + 1 counts as no move
// just as from does.
bool NoMove(int from, int to) { return from < 0 || to < 0 || from == to || to == from + 1; }

}  // namespace

void vCellEngine::MoveColumn(int from, int to) {
    if (to > colCount) to = colCount;  // past the end: the column lands last
    if (!allowVertMoving || NoMove(from, to)) return;
    bool moved = false;
    // The call stands before the "||" so that it runs for each array; the other way round, the
    // first success would skip the rest and the arrays would lose their common order.
    ForEachColArray([&](auto& array) { moved = MoveIndexEntry(array, from, to) || moved; });
    // The edited cell goes where MoveIndexEntry put its column: from 1 to 4 becomes 3.
    if (moved && editCell.X == from) editCell.X = from < to ? to - 1 : to;
}

// Only the index tables change and the stored rows stay in place. A target past the end is cut to
// the index length by MoveIndexEntry.
void vCellEngine::MoveRow(int from, int to) {
    if (!allowHorzMoving || NoMove(from, to)) return;
    ForEachRowArray([&](auto& array) { MoveIndexEntry(array, from, to); });
}
