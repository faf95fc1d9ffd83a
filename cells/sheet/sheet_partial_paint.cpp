// Partial painting after an input action: the old and new cursor cells, the cells whose
// selection look changed and the header cells mirroring them, each drawn once.
#include "cell_engine.h"
#include "platform/win/windows/window_surface.h"

#include <algorithm>
#include <vector>

namespace {

// Repaints the cells an input action changed, found by comparing the sheet with a snapshot.
// RememberInvalidateObjects takes the snapshot before the action; CheckInvalidating afterwards
// either paints the differences at once or, when the first cell moved or a full paint is asked
// for, marks the whole window. ScrollAreaY and ScrollAreaX shift the pixels and draw the opened
// strip through the same FillSelectionsDifferences. The rectangle lists to draw reach it as
// pointers in detect.paintList, which is cleared after use.
bool IsLineHidden(ObjArray<bool>& hidden, int i) { return i >= 0 && i < hidden.count && hidden.Get(i); }

bool SameRects(vCellEngine::RectList& a, vCellEngine::RectList& b) {
    if (a.count != b.count) return false;
    for (int32_t i = 0; i < a.count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Done flags of one partial paint: per cell of the range, per row and per column.
struct DoneSet {
    DoneSet(const vRect<int>& cellRange, int rowCount, int colCount)
        : range(cellRange),
          cols(std::max(0, cellRange.right - cellRange.left + 1)),
          rows(std::max(0, cellRange.bottom - cellRange.top + 1)),
          cells(static_cast<size_t>(cols) * rows, 0),
          rowDone(static_cast<size_t>(std::max(0, rowCount)), false),
          colDone(static_cast<size_t>(std::max(0, colCount)), false) {}
    bool InRange(int col, int row) const { return range.ContainsXY(col, row) && cols > 0 && rows > 0; }
    // Call InRange first or stay within the range: the index is not checked. With range.left 2,
    // range.top 10 and 5 columns, column 4 of row 11 is flag 1 * 5 + 2 = 7.
    char& Cell(int col, int row) {
        return cells[static_cast<size_t>(row - range.top) * cols + static_cast<size_t>(col - range.left)];
    }
    vRect<int> range;
    int cols;
    int rows;
    std::vector<char> cells;
    std::vector<bool> rowDone;
    std::vector<bool> colDone;
};

}  // namespace

// While cells are marked in the update matrix and no object event runs, the earlier snapshot is
// kept and false returned, so that further actions before the next full paint are compared with
// the first state.
bool vCellEngine::RememberInvalidateObjects() {
    if (updMatrix.size > 0 && !inObjectEvent) return false;
    lastCursor = TPoint{xPos, yPos};
    lastFirstCellX = firstCellX;
    lastFirstCellY = firstCellY;
    lastSelections.CopyFrom(selections);
    return true;
}

void vCellEngine::CheckInvalidating(bool full, bool recreateEditor) {
    if (editLatch && recreateEditor && (!inplaceEdit || lastCursor.X != xPos || lastCursor.Y != yPos))
        ReCreateEdit(lastCursor.X, lastCursor.Y);
    if (editConfigurator) editConfigurator->PosChanged(Editor(), this, xPos, yPos, lastCursor.X, lastCursor.Y);
    const bool firstMoved = firstCellX != lastFirstCellX || firstCellY != lastFirstCellY;
    if (!firstMoved && !full) {
        fullRepaint = false;
        FillInvalidateRects();
        if (editConfigurator) editConfigurator->ReloadEdit(this, editCell.X, editCell.Y);
        return;
    }
    // The spans hold for the old first cell, so they go when it moves; a full repaint in place can
    // keep them.
    if (firstMoved) coords.MakeStale();
    invalidRegions.Clear();
    invalidRegions.Add(vRect<int>(0, 0, visualWidth, visualHeight));
    fullRepaint = true;
}

void vCellEngine::FillInvalidateRects() {
    if (!SameRects(lastSelections, selections) || repaintRects.count > 0) {
        detect.paintList.push_back(&lastSelections);
        detect.paintList.push_back(&selections);
    }
    FillSelectionsDifferences(false, false, true);
    detect.paintList.clear();
}

// Bits: 1 top, 2 left, 4 right, 8 bottom, joined over the rectangles. For columns 2..4 and rows
// 3..5, cell 2, 3 gives 3, cell 3, 4 gives 0; a one-cell rectangle gives 15.
int vCellEngine::GetTypeOfBorder(RectList& list, int col, int row) {
    int kind = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        const vRect<int> r = list[i].Normalized();
        if (r.ContainsY(row)) {
            if (col == r.left) kind |= 2;
            if (col == r.right) kind |= 4;
        }
        if (r.ContainsX(col)) {
            if (row == r.top) kind |= 1;
            if (row == r.bottom) kind |= 8;
        }
    }
    return kind;
}

// Leaves 1 (done) on cells that both lists of FillInvalidateRects hold with the same border. A
// flag starts at 255; the first list holding the cell wraps it to 0, the second makes it 1. Cells
// passed over stay at 255 and become 0 at the end, so those in repaintRects or with a changed
// border are still drawn. The count works for two lists, not more.
void vCellEngine::PreFillUpdMatrix(char* buffer, const vRect<int>& cellRange, int cols, int rows, bool clearRepaint) {
    const size_t size = static_cast<size_t>(std::max(0, cols)) * std::max(0, rows);
    std::fill(buffer, buffer + size, static_cast<char>(255));
    for (RectList* list : detect.paintList) {
        for (int r = cellRange.top; r < cellRange.top + rows; ++r) {
            if (IsLineHidden(rowHidden, r)) continue;
            for (int c = cellRange.left; c < cellRange.left + cols; ++c) {
                if (IsLineHidden(colHidden, c) || !IsInRects(c, r, *list) || IsInRects(c, r, repaintRects)) continue;
                if (GetTypeOfBorder(lastSelections, c, r) != GetTypeOfBorder(selections, c, r)) continue;
                char& b = buffer[static_cast<size_t>(r - cellRange.top) * cols + (c - cellRange.left)];
                b = static_cast<char>(static_cast<uint8_t>(b) + 1);
            }
        }
    }
    for (size_t i = 0; i < size; ++i)
        if (static_cast<uint8_t>(buffer[i]) > 1) buffer[i] = 0;
    if (clearRepaint) repaintRects.Clear();
}

void vCellEngine::FillSelectionsDifferences(bool leftProjections, bool topProjections, bool prefill) {
    if (!driver) return;
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    vRect<int> range = GetVisibleRect(true);
    // One more column and row take in the cells cut by the window's edge, which visibleRange
    // leaves out.
    if (range.right + 1 < colCount) range.right += 1;
    if (range.bottom + 1 < rowCount) range.bottom += 1;
    DoneSet done(range, rowCount, colCount);
    // Must precede the drawing below, as it overwrites all the cell flags.
    if (prefill && !done.cells.empty()) PreFillUpdMatrix(done.cells.data(), range, done.cols, done.rows, true);

    const auto redraw = [&](int col, int row) {
        vRect<int> rect;
        if (Cell2Rect2(col, row, rect)) RedrawCell(col, row, rect);
    };
    // RedrawCell does not mark fixed cells, so rowDone keeps a row's header cells from being drawn
    // again for each of its changed cells.
    const auto leftProjection = [&](int row) {
        if (row < firstCellY || row < 0 || row >= rowCount || done.rowDone[row]) return;
        for (int c = 0; c < fixXCount; ++c) redraw(c, row);
        done.rowDone[row] = true;
    };
    const auto topProjection = [&](int col) {
        if (col < firstCellX || col < 0 || col >= colCount || done.colDone[col]) return;
        for (int r = 0; r < fixYCount; ++r) redraw(col, r);
        done.colDone[col] = true;
    };
    const auto lineProjection = [&](int row) {
        for (int c = range.left; c <= range.right; ++c) {
            if (IsLineHidden(colHidden, c)) continue;
            redraw(c, row);
            if (done.InRange(c, row)) done.Cell(c, row) = 1;
        }
    };
    // Draws without asking the done flag: a cell in both selections is flagged done, yet the
    // cursor has come or gone. The flag set afterwards keeps the loop over the lists from drawing
    // it again.
    const auto cursorCell = [&](int col, int row) {
        if (!done.InRange(col, row) || IsLineHidden(rowHidden, row) || IsLineHidden(colHidden, col)) return;
        if (paintSwitches[2]) {
            lineProjection(row);
        } else {
            redraw(col, row);
            done.Cell(col, row) = 1;
        }
        if (leftProjections || allowFixedCLProect) leftProjection(row);
        if (topProjections || allowFixedCTProect) topProjection(col);
    };
    if (xPos != lastCursor.X || yPos != lastCursor.Y) {
        cursorCell(xPos, yPos);
        if (lastCursor.X != -1 || lastCursor.Y != -1) cursorCell(lastCursor.X, lastCursor.Y);
    }
    for (RectList* list : detect.paintList) {
        for (int r = range.top; r <= range.bottom; ++r) {
            if (IsLineHidden(rowHidden, r)) continue;
            for (int c = range.left; c <= range.right; ++c) {
                if (IsLineHidden(colHidden, c) || !IsInRects(c, r, *list)) continue;
                if (!done.Cell(c, r)) {
                    redraw(c, r);
                    done.Cell(c, r) = 1;
                }
                if (leftProjections || allowFixedLProect) leftProjection(r);
                if (topProjections || allowFixedTProect) topProjection(c);
            }
        }
    }
}

// Calls DrawCellOwn directly, so cells are drawn even when marked in the update matrix, and get no
// mark.
void vCellEngine::DrawRectOfCells(int col, int row, int rows, int cols, bool resetDriver) {
    if (!driver) return;
    if (resetDriver) driver->ResetActiveObjects();
    const int lastRow = row + rows - 1, lastCol = col + cols - 1;
    const int shownRows = GetVisibleRowCount(false), shownCols = GetVisibleColCount(false);
    const bool rowsShown = row >= firstCellY && lastRow <= firstCellY + shownRows + 1;
    const bool colsShown = col >= firstCellX && lastCol <= firstCellX + shownCols + 1;
    const bool visible = row < fixYCount || (rowsShown && col < fixXCount) || colsShown;
    if (!visible) return;
    CheckFirstCell(true);
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    for (int r = row; r <= lastRow; ++r) {
        if (IsLineHidden(rowHidden, r)) continue;
        for (int c = col; c <= lastCol; ++c) {
            if (IsLineHidden(colHidden, c)) continue;
            vRect<int> rect;
            if (Cell2Rect2(c, r, rect)) DrawCellOwn(c, r, rect, -2, kStateUnknown, false);
        }
    }
}

namespace {

// Moves the pixels of block by (dx, dy) within the window. The move stays in the window's
// own surface, so that the moved pixels keep their exact colours.
void MovePixels(HWND window, const RECT& block, int dx, int dy) {
    HDC dc = GetDC(window);
    if (!dc) return;
    // No update region is asked for, so the strip the move uncovers is not reported; ScrollAreaY
    // and ScrollAreaX draw it themselves.
    ScrollDC(dc, dx, dy, &block, nullptr, nullptr, nullptr);
    ReleaseDC(window, dc);
}

}  // namespace

// The sheet's first row must already be `to`: the measuring pass places the cells from there,
// while the window still shows them from `from`.
void vCellEngine::ScrollAreaY(int from, int to) {
    if (!driver || from == to) return;
    const int d = to < from ? 1 : -1;
    const int fixed = fixYCount > 0 ? CalcRowHeights(0, fixYCount - 1, false) : 0;
    const int moved = CalcRowHeights(std::min(from, to), std::max(from, to) - 1, false);
    const vRect<int> previous = GetLastVisibleRect();
    coords.MakeStale();
    GetVisibleRect(true);
    // The fixed rows stay put. With fixed 21, moved 63 and a height of 600, scrolling forward
    // moves 84..600 up to 21..537, and scrolling back moves 21..537 down to 84..600.
    const RECT block = d == -1 ? RECT{0, fixed + moved, visualWidth, visualHeight}
                               : RECT{0, fixed, visualWidth, visualHeight - moved};
    MovePixels(HostWindow(), block, 0, d * moved);
    // Going from 5 to 8 with 24 the last whole row, drawing starts at row 25, which may have been
    // cut before; going back from 8 to 5, it takes rows 5 to 7.
    const int firstRow = d == -1 ? previous.bottom + 1 : to;
    const int lastRow = std::min(d == -1 ? to + GetVisibleRowCount(false) : from - 1, rowCount - 1);
    RectList opened;
    opened.Add(vRect<int>(fixXCount, firstRow, previous.right + 1, lastRow));
    detect.paintList = {&opened, &lastSelections, &selections};
    // `opened` begins after the fixed columns, so the left projection draws those. Without
    // prefill, cells in both selections are drawn too.
    FillSelectionsDifferences(true, false, false);
    {
        const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
        PaintOutCellFone(2147483647, 2147483647);
    }
    // The list points to the local `opened`, so it must be emptied before this method returns.
    detect.paintList.clear();
    GdiFlush();
}

// Takes the same steps as ScrollAreaY along the columns; here the top projection draws the fixed
// rows of the opened columns.
void vCellEngine::ScrollAreaX(int from, int to) {
    if (!driver || from == to) return;
    const int d = to < from ? 1 : -1;
    const int fixed = fixXCount > 0 ? CalcColWidths(0, fixXCount - 1, false) : 0;
    const int moved = CalcColWidths(std::min(from, to), std::max(from, to) - 1, false);
    const vRect<int> previous = GetLastVisibleRect();
    coords.MakeStale();
    GetVisibleRect(true);
    const RECT block = d == -1 ? RECT{fixed + moved, 0, visualWidth, visualHeight}
                               : RECT{fixed, 0, visualWidth - moved, visualHeight};
    MovePixels(HostWindow(), block, d * moved, 0);
    const int firstCol = d == -1 ? previous.right + 1 : to;
    const int lastCol = std::min(d == -1 ? to + GetVisibleColCount(false) : from - 1, colCount - 1);
    RectList opened;
    opened.Add(vRect<int>(firstCol, fixYCount, lastCol, previous.bottom + 1));
    detect.paintList = {&opened, &lastSelections, &selections};
    FillSelectionsDifferences(false, true, false);
    {
        const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
        PaintOutCellFone(2147483647, 2147483647);
    }
    detect.paintList.clear();
    GdiFlush();
}
