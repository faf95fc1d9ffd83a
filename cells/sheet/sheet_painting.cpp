// Full painting of a sheet, the pixel geometry of its cells, the hit test and the update
// matrix that keeps a partial paint from drawing a cell twice.
#include "cells/drawing/frames.h"
#include "cell_engine.h"

#include <algorithm>

namespace {

// Walks the sheet's cells in window pixels to draw them, to measure them or to find the one under
// a point. PaintCells runs the walk in PaintSub first for the fixed rows and columns, then for the
// scrolled cells. The walk leaves behind column and row spans, the painted edges and the visible
// range, which Cell2Rect2, DetectCellAtMouse, PaintOutCellFone and PaintOutLine read later.
// RedrawCell marks scrolled cells in the update matrix; a drawing pass skips marked cells and then
// frees the matrix.
constexpr int kUnlimited = 2147483647;

bool Hidden(ObjArray<bool>& hidden, int i) { return i >= 0 && i < hidden.count && hidden.Get(i); }
int SizeOf(ObjArray<short>& sizes, int i) { return i >= 0 && i < sizes.count ? sizes.Get(i) : 0; }

// The first pixel of line `target` and its size: the fixed lines, then those from `first`;
// with skipHidden, hidden lines take no space. A line between the fixed ones and `first`
// stands where `first` does.
void Place(ObjArray<short>& sizes, ObjArray<bool>& hidden, int fixedCount, int first, int target, bool skipHidden,
           int& start, int& size) {
    int64_t p = 0;
    for (int i = 0; i < target; ++i) {
        if (i >= fixedCount && i < first) {
            i = first - 1;
            continue;
        }
        if (skipHidden && Hidden(hidden, i)) continue;
        p += SizeOf(sizes, i) + 1;
    }
    // The sum is 64-bit and cut to half the int range, so that a caller can add a 16-bit size to
    // the start without overflow.
    start = static_cast<int>(std::min<int64_t>(p, kUnlimited / 2));
    size = skipHidden && Hidden(hidden, target) ? 0 : SizeOf(sizes, target);
}

bool Near(int p, int v, int t) { return v - t <= p && p <= v + t; }

}  // namespace

// Binary search, so the spans must ascend without overlapping; both ends belong to a span. With
// spans 0..20 and 21..41, p = 21 gives the second. On a miss it returns -1 and leaves `found`
// untouched.
int CoordCalculator::Find(const std::vector<COORD>& spans, int p, COORD* found) {
    size_t low = 0, high = spans.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (p < spans[mid].first) high = mid;
        else if (p > spans[mid].last) low = mid + 1;
        else {
            if (found) *found = spans[mid];
            return spans[mid].index;
        }
    }
    return -1;
}

void vCellEngine::Cell2Rect(int col, int row, vRect<int>& out) {
    int x = 0, w = 0, y = 0, h = 0;
    Place(colWidths, colHidden, fixXCount, firstCellX, col, true, x, w);
    Place(rowHeights, rowHidden, fixYCount, firstCellY, row, true, y, h);
    out.Set(x, y, x + w, y + h);
}

void vCellEngine::Cell2Rect3(int col, int row, vRect<int>& out) {
    int x = 0, w = 0, y = 0, h = 0;
    Place(colWidths, colHidden, fixXCount, firstCellX, col, false, x, w);
    Place(rowHeights, rowHidden, fixYCount, firstCellY, row, false, y, h);
    out.Set(x, y, x + w, y + h);
}

// Reads the recorded spans, so a cell that was hidden or off the window gives false. Stale spans
// are first renewed by a full drawing pass, so this call can draw.
bool vCellEngine::Cell2Rect2(int col, int row, vRect<int>& out) {
    if (coords.IsStale()) PaintCells(false, false, false);
    const auto find = [](const std::vector<CoordCalculator::COORD>& spans, int index,
                         CoordCalculator::COORD& span) {
        for (const CoordCalculator::COORD& s : spans) {
            if (s.index == index) {
                span = s;
                return true;
            }
        }
        return false;
    };
    CoordCalculator::COORD c, r;
    if (!find(coords.colSpans, col, c) || !find(coords.rowSpans, row, r)) return false;
    out.Set(c.first, r.first, c.last, r.last);
    return true;
}

void vCellEngine::PaintCells(bool hitTest, bool measureOnly, bool skipFixed) {
    if (!driver) return;
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    driver->ResetActiveObjects();
    CheckFirstCell(true);
    vRect<int> area(0, 0, visualWidth, visualHeight);
    if (hitTest) {
        detect.hitFound = false;
        detect.hitCell = TPoint{-1, -1};
    }
    if (!measureOnly && !hitTest) {
        // A drawing pass records its spans afresh, with the first cell they hold for. A measuring
        // pass does not drop the old ones: a caller that has moved the sheet must call MakeStale
        // first, as ScrollAreaY does.
        coords.MakeStale();
        coords.recordedFirstCol = firstCellX;
        coords.recordedFirstRow = firstCellY;
    }
    if (!skipFixed) {
        PaintSub(0, 0, area, true, hitTest, measureOnly);
        if (hitTest && detect.hitFound) return;
    }
    vRect<int> corner;
    Cell2Rect(firstCellX, firstCellY, corner);
    area.Set(corner.left, corner.top, visualWidth - 1, visualHeight - 1);
    if (area.left < visualWidth - 1 && area.top <= visualHeight - 1) {
        detect.paintedRight = detect.paintedBottom = 0;
        PaintSub(firstCellX, firstCellY, area, false, hitTest, measureOnly);
    }
    // The marks serve one drawing pass; left in place, they would keep later paints from drawing
    // those cells.
    if (!hitTest && !measureOnly) FreeUpdateMatrix();
}

// One walk serves drawing, measuring and the hit test, so their geometry agrees. A fixedOnly pass
// takes the fixed rows across the window's width and, of the scrolled rows, the fixed columns; the
// other pass starts at the first scrolled cell.
void vCellEngine::PaintSub(int col, int row, const vRect<int>& area, bool fixedOnly, bool hitTest, bool measureOnly) {
    if (measureOnly) {
        visibleRange.left = col;
        visibleRange.top = row;
    }
    detect.paintedRight = detect.paintedBottom = 0;
    detect.lastRowPart = -1;
    bool first = true;
    int y = area.top;
    for (int r = row; y < area.bottom && r < rowCount && r <= detect.rowLimit; ++r) {
        if (fixedOnly && fixXCount == 0 && r >= fixYCount) break;
        // The jump over the scrolled-off rows bypasses the loop's own test, so the row count is
        // tested again.
        if (r == fixYCount && r < firstCellY) r = firstCellY;
        if (r >= rowCount) break;
        if (Hidden(rowHidden, r)) continue;
        const int height = SizeOf(rowHeights, r);
        const bool scrolledRow = r >= fixYCount;
        int x = area.left;
        for (int c = col; x < area.right && c < colCount && c <= detect.colLimit; ++c) {
            if (fixedOnly && scrolledRow && c >= fixXCount) break;
            if (c == fixXCount && c < firstCellX) c = firstCellX;
            if (c >= colCount) break;
            if (Hidden(colHidden, c)) continue;
            const vRect<int> cell(x, y, x + SizeOf(colWidths, c), y + height);
            if (hitTest) {
                if (cell.ContainsXY(detect.hitX, detect.hitY)) {
                    detect.hitFound = true;
                    detect.hitRect = cell;
                    detect.hitCell = TPoint{c, r};
                    detect.hitOffset[0] = detect.hitX - cell.left;
                    detect.hitOffset[1] = detect.hitY - cell.top;
                    detect.hitBorder = CellBorderPart(detect.hitX, detect.hitY, cell, detect.borderTolerance);
                    return;
                }
                // Without a full hit, the column or row that matches is still kept: a point below
                // the last row gives its column and Y = -1.
                if (cell.ContainsX(detect.hitX)) detect.hitCell.X = c;
                if (cell.ContainsY(detect.hitY)) detect.hitCell.Y = r;
            } else {
                // A marked cell was already drawn by RedrawCell; its geometry is still recorded
                // below.
                if (!measureOnly && !GetCellStateInUpdMatrix(c, r)) DrawCellOwn(c, r, cell, -2, kStateUnknown, false);
                // Spans are geometry only: a measuring pass records them too, so that a
                // scroll by blitting finds the cells' new places without drawing them.
                {
                    // A column is met again in each row, but its span is added at the first
                    // meeting. The recorded indexes can only rise, which keeps the spans sorted as
                    // Find needs.
                    if (c > coords.maxColRecorded) {
                        coords.colSpans.push_back({cell.left, cell.right, c});
                        coords.lastColSpan = static_cast<int32_t>(coords.colSpans.size()) - 1;
                        coords.maxColRecorded = c;
                    }
                    if (r > coords.maxRowRecorded) {
                        coords.rowSpans.push_back({cell.top, cell.bottom, r});
                        coords.lastRowSpan = static_cast<int32_t>(coords.rowSpans.size()) - 1;
                        coords.maxRowRecorded = r;
                    }
                }
                if (cell.right > detect.paintedRight) {
                    detect.paintedRight = cell.right;
                    detect.rightCellLeft = cell.left;
                    if (cell.right <= area.right) visibleRange.right = c;
                }
                // A cut cell counts as painted but not as visible. With area.bottom 100 and rows
                // at 0..30, 31..61, 62..92 and 93..123, paintedBottom becomes 123,
                // visibleRange.bottom stays at the third row and lastRowPart is 7.
                if (cell.bottom > detect.paintedBottom) {
                    detect.paintedBottom = cell.bottom;
                    detect.bottomCellTop = cell.top;
                    if (cell.bottom <= area.bottom) visibleRange.bottom = r;
                    else detect.lastRowPart = area.bottom - cell.top;
                }
                if (first) {
                    detect.firstPaintedLeft = cell.left;
                    detect.firstPaintedTop = cell.top;
                    first = false;
                }
            }
            x = cell.right + 1;
        }
        y += height + 1;
    }
    // When not even the first cell fits whole, the range could end before it starts; this makes it
    // cover at least that cell.
    visibleRange.right = std::max(visibleRange.right, visibleRange.left);
    visibleRange.bottom = std::max(visibleRange.bottom, visibleRange.top);
}

void vCellEngine::AfterPaintCells() {
    PaintAfter(true);
    if (inplaceEdit && !editLatch) inplaceEdit->DoPaint();
    if (movingCol || movingRow) ReshowMCell(0);
    if (editConfigurator) editConfigurator->ReloadEdit(this, editCell.X, editCell.Y);
}

void vCellEngine::PaintAfter(bool fillOutside) {
    if (!driver) return;
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    if (fillOutside) PaintOutCellFone(kUnlimited, kUnlimited);
    driver->ActivateBrush(9);
    driver->ActivatePen(9);
    GetVisibleRect(true);
    driver->RemoveClippings(false);
    if (showCopied) {
        for (int32_t i = 0; i < copiedRects.count; ++i) PaintOutLine(copiedRects[i]);
    }
    driver->ActivatePen(2);
}

void vCellEngine::PaintOutCellFone(int width, int height) {
    if (!driver) return;
    if (width == kUnlimited) width = visualWidth;
    // The strip on the right stops where the one below begins. With an 800 by 600 window painted
    // up to 499, 399, the lower strip is 0..800 by 400..600 and the right one 500..800 by 0..400.
    if (height == kUnlimited) height = detect.paintedBottom + 1;
    driver->RemoveClippings(false);
    driver->ActivateBrush(13);
    if (detect.paintedBottom + 1 < visualHeight && width > 0)
        driver->FillRect(0, detect.paintedBottom + 1, width, visualHeight);
    if (detect.paintedRight + 1 < visualWidth && height > 0)
        driver->FillRect(detect.paintedRight + 1, 0, visualWidth, height);
}

void vCellEngine::PaintOutLine(const vRect<int>& cellBlock) {
    if (!driver) return;
    vRect<int> block = cellBlock.Normalized();
    if (block.right < firstCellX || block.bottom < firstCellY) return;
    bool leftEdge = true, topEdge = true, rightEdge = true, bottomEdge = true;
    // A block that starts among the scrolled-off columns is cut at the first scrolled one and
    // loses its left edge. With 1 fixed column and firstCellX 5, columns 3..8 are outlined from 5
    // without that edge, while 0..8 keep it at column 0.
    if (block.left < firstCellX && block.left >= fixXCount) {
        block.left = firstCellX;
        leftEdge = false;
    }
    if (block.top < firstCellY && block.top >= fixYCount) {
        block.top = firstCellY;
        topEdge = false;
    }
    vRect<int> first, last;
    Cell2Rect(block.left, block.top, first);
    Cell2Rect(block.right, block.bottom, last);
    int right = last.right, bottom = last.bottom;
    // visibleRange ends at the last whole row, so a block reaching a cut row or beyond runs to the
    // window's bottom and gets no bottom edge.
    if (block.bottom > visibleRange.bottom) {
        bottom = visualHeight;
        bottomEdge = false;
    }
    if (block.right > visibleRange.right) {
        right = visualWidth;
        rightEdge = false;
    }
    right -= 1;
    bottom -= 1;
    vDisplayDriver<TCanvas>& d = *driver;
    if (topEdge) {
        d.MoveTo(first.left, first.top);
        d.LineTo(right, first.top);
    }
    if (rightEdge) {
        d.MoveTo(right, first.top);
        d.LineTo(right, bottom);
    }
    if (bottomEdge) {
        d.MoveTo(right, bottom);
        d.LineTo(first.left, bottom);
    }
    if (leftEdge) {
        d.MoveTo(first.left, bottom);
        d.LineTo(first.left, first.top);
    }
}

// Fixed cells are drawn but not marked, so the caller must keep from repeating them, as
// FillSelectionsDifferences does with rowDone and colDone.
void vCellEngine::RedrawCell(int col, int row, vRect<int>& rect) {
    if (GetCellStateInUpdMatrix(col, row)) return;
    DrawCellOwn(col, row, rect, -2, kStateUnknown, false);
    if (col >= fixXCount && row >= fixYCount) SetCellStateInUpdMatrix(col, row);
}

vRect<int> vCellEngine::GetVisibleRect(bool measure) {
    if (measure) PaintCells(false, true, false);
    return visibleRange;
}

TPoint vCellEngine::DetectCellAtMouse(int x, int y) {
    if (coords.IsStaleFor(firstCellX, firstCellY)) PaintCells(false, false, false);
    detect.hitX = x;
    detect.hitY = y;
    if (coords.colSpans.empty() || coords.rowSpans.empty()) return TPoint{-1, -1};
    CoordCalculator::COORD c, r;
    int col = CoordCalculator::Find(coords.colSpans, x, &c);
    int row = CoordCalculator::Find(coords.rowSpans, y, &r);
    if (col != -1) coords.foundRect.left = c.first, coords.foundRect.right = c.last;
    if (row != -1) coords.foundRect.top = r.first, coords.foundRect.bottom = r.last;
    // A point off the spans is moved to the visible range: right of the last column it gives the
    // last whole column, with the row it lies on.
    if (col == -1 || row == -1) {
        GetVisibleRect(true);
        if (x > detect.paintedRight && y > detect.paintedBottom) {
            col = visibleRange.right;
            row = visibleRange.bottom;
        } else {
            if (col == -1) col = x > detect.paintedRight ? visibleRange.right : visibleRange.left;
            if (row == -1) row = y > detect.paintedBottom ? visibleRange.bottom : visibleRange.top;
        }
        if (y < detect.firstPaintedTop) row = -1;
        if (x < detect.firstPaintedLeft) col = -1;
    }
    detect.hitRect = coords.foundRect;
    return TPoint{col, row};
}

void vCellEngine::CreateUpdateMatrix() {
    updTop = GetTopRow();
    updLeft = GetLeftCol();
    updWidth = std::max(0, GetVisibleColCount(false)) + 1;
    updHeight = std::max(0, GetVisibleRowCount(false)) + 1;
    updMatrix.Set(updWidth * updHeight, 0);
}

void vCellEngine::FreeUpdateMatrix() {
    updMatrix.Clear();
    inObjectEvent = false;
}

uint8_t vCellEngine::GetCellStateInUpdMatrix(int col, int row) {
    if (!updMatrix.data || updMatrix.size <= 0) return 0;
    if (row - updTop < 0 || col - updLeft < 0) return 0;
    const int64_t index = static_cast<int64_t>(row - updTop) * updWidth + (col - updLeft);
    if (index >= updMatrix.size) return 0;
    return static_cast<uint8_t>(updMatrix.data[index]);
}

// The matrix is made at the first mark, around the cells visible then. A cell above or left of its
// corner or past its end stays unmarked and can be drawn again.
void vCellEngine::SetCellStateInUpdMatrix(int col, int row) {
    if (!updMatrix.data || updMatrix.size <= 0) CreateUpdateMatrix();
    if (row - updTop < 0 || col - updLeft < 0) return;
    const int64_t index = static_cast<int64_t>(row - updTop) * updWidth + (col - updLeft);
    if (index >= updMatrix.size) return;
    updMatrix.data[index] = static_cast<char>(static_cast<uint8_t>(updMatrix.data[index]) + 1);
}

// Gives 1 top, 2 left, 3 right, 4 bottom, 5 top left, 6 top right, 7 bottom left, 8 bottom right,
// 11 for a rectangle of a single point, and 0 inside or away from the edges. Corners are tested
// first, since a point there is near two edges.
uint8_t CellBorderPart(int x, int y, const vRect<int>& r, int t) {
    const bool nearEdge = Near(x, r.left, t) || Near(x, r.right, t) || Near(y, r.top, t) || Near(y, r.bottom, t);
    if (!nearEdge) return 0;
    if (r.left == r.right && r.top == r.bottom) return x == r.left && y == r.top ? 11 : 0;
    if (Near(x, r.left, t) && Near(y, r.top, t)) return 5;
    if (Near(x, r.right, t) && Near(y, r.top, t)) return 6;
    if (Near(x, r.right, t) && Near(y, r.bottom, t)) return 8;
    if (Near(x, r.left, t) && Near(y, r.bottom, t)) return 7;
    // An edge counts along its own length, widened by t: for 10..50 by 10..30 and t = 2, the point
    // 11, 20 gives 2, but 11, 40 gives 0.
    if (r.top - t <= y && y <= r.bottom + t) {
        if (Near(x, r.left, t)) return 2;
        if (Near(x, r.right, t)) return 3;
    }
    if (r.left - t <= x && x <= r.right + t) {
        if (Near(y, r.bottom, t)) return 4;
        if (Near(y, r.top, t)) return 1;
    }
    return 0;
}
