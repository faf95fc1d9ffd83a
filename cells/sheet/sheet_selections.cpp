// Selection lists, selecting by content, markings.
#include "cell_engine.h"

// Reversed rectangles are put in order first, as the tests rely on left and top being the smaller
// edges. With 10 columns a rectangle over columns 8 to 12 is cut to 8 to 9, and one starting at
// column 10 is dropped.
void vCellEngine::ShrinkSelectionSizes(RectList& list, int columns, int rows) {
    for (int32_t i = 0; i < list.count;) {
        vRect<int>& r = list[i];
        r.NormalizeTo(r);
        if (r.left < columns && r.top < rows) {
            r.right = MinValue(r.right, columns - 1);
            r.bottom = MinValue(r.bottom, rows - 1);
            // The index moves on only when the rectangle stays; after Delete the next one already
            // stands at i.
            ++i;
        } else {
            list.Delete(i, 1);
        }
    }
}

void vCellEngine::CheckSelectionsSize() {
    ShrinkSelectionSizes(selections, colCount, rowCount);
    ShrinkSelectionSizes(copiedRects, colCount, rowCount);
    ShrinkSelectionSizes(lastSelections, colCount, rowCount);
    ShrinkSelectionSizes(spareSelections, colCount, rowCount);
    // The upper limit comes first, so that a grid without columns, which gives -1 here, still ends
    // at firstCellX through the lower test.
    if (xPos > colCount - 1) xPos = colCount - 1;
    if (yPos > rowCount - 1) yPos = rowCount - 1;
    if (xPos < fixXCount) xPos = firstCellX;
    if (yPos < fixYCount) yPos = firstCellY;
}

void vCellEngine::Normalize(RectList& list) {
    for (int32_t i = 0; i < list.count; ++i) list[i].NormalizeTo(list[i]);
}

// Column and row are minimised separately, so the corner may belong to no single rectangle: upper
// left corners (2,5) and (4,1) give (2,1). An empty list gives colCount and rowCount.
void vCellEngine::GetUpLeftOfSelectionTo(int& column, int& row, RectList& list) {
    column = colCount;
    row = rowCount;
    for (int32_t i = 0; i < list.count; ++i) {
        const vRect<int> r = list[i].Normalized();
        if (i == 0 || r.left < column) column = r.left;
        if (i == 0 || r.top < row) row = r.top;
    }
}

// One offset serves the whole list, which keeps the distances between rectangles. Moving the
// corner (2,1) to (3,3) adds 1 to the columns and 2 to the rows everywhere. The result is not
// clipped to the grid.
void vCellEngine::MoveUpLeftOfSelectionTo(int column, int row, RectList& list) {
    int left = 0, top = 0;
    GetUpLeftOfSelectionTo(left, top, list);
    const int dx = column - left;
    const int dy = row - top;
    for (int32_t i = 0; i < list.count; ++i) {
        vRect<int>& r = list[i];
        r.Set(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    }
}

bool vCellEngine::IsInSelection(const vPoint<int>& cell) {
    for (int32_t i = 0; i < selections.count; ++i)
        if (selections[i].Normalized().ContainsXY(cell.X, cell.Y)) return true;
    return false;
}

// PointizeSelection widens the single cell to its line when lineSelect is set, and then also moves
// xPos to firstCellX.
void vCellEngine::SelectCurrentPos() {
    selections.Resize(0);
    selections.Add(vRect<int>(xPos, yPos, xPos, yPos));
    PointizeSelection(vbsUpLeft, nullptr);
}

bool vCellEngine::SetPosToItemC(const qx& text, int column, bool select) {
    bool found = false;
    for (int row = 0; row < rowCount; ++row)
        if (StoredText(column, row) == text) {
            xPos = column;
            yPos = row;
            found = true;
            break;
        }
    // This runs without a match too: the selection then collapses to the position held before the
    // search.
    if (select) SelectCurrentPos();
    return found;
}

// Only yPos changes on a match; the column stays, unless the selecting step moves it in lineSelect
// mode.
bool vCellEngine::SetPosToVNamed(const qx& vName, bool select) {
    bool found = false;
    const AnsiString wanted = vName.ToAnsiString();
    for (int row = 0; row < vNames.count; ++row)
        if (vNames.Get(row) == wanted) {
            yPos = row;
            found = true;
            break;
        }
    if (select) SelectCurrentPos();
    return found;
}

// Both from and to are included. Without allowMultiSelect the present selection is left untouched.
void vCellEngine::SelectItemsByColumn(ObjArray<qx>& texts, int column, int from, int to) {
    if (!allowMultiSelect) return;
    selections.Resize(0);
    for (int row = from; row <= to; ++row) {
        const qx cell = StoredText(column, row);
        for (int32_t i = 0; i < texts.count; ++i) {
            if (!(texts[i] == cell)) continue;
            vRect<int> r = lineSelect ? vRect<int>(fixXCount, row, colCount - 1, row) : vRect<int>(column, row, column, row);
            BreakSelection(selections, r, true, true);
        }
    }
}

void vCellEngine::SelectItemsByVNames(ObjArray<qx>& names, int from, int to) {
    if (!allowMultiSelect) return;
    selections.Resize(0);
    for (int row = from; row <= to; ++row) {
        const qx name = GetVName(row < 0 ? -2 : row);
        for (int32_t i = 0; i < names.count; ++i) {
            if (!(names[i] == name)) continue;
            // A name belongs to a row, not to a cell, so outside lineSelect the first column after
            // the fixed ones stands for the row.
            vRect<int> r = lineSelect ? vRect<int>(fixXCount, row, colCount - 1, row)
                                      : vRect<int>(fixXCount, row, fixXCount, row);
            BreakSelection(selections, r, true, true);
        }
    }
}

void vCellEngine::GetListOfSelectedInColumn(ObjArray<qx>& texts, int column, int from, int to) {
    for (int row = from; row < to; ++row)
        for (int32_t i = 0; i < selections.count; ++i)
            if (selections[i].Normalized().ContainsY(row)) {
                texts.Add(StoredText(column, row));
                return;
            }
}

void vCellEngine::GetListOfVNamesSelected(ObjArray<qx>& names, int from, int to) {
    // A -1 in either bound asks for all the names. Here to is exclusive, unlike in
    // SelectItemsByVNames.
    if (from == -1 || to == -1) {
        from = 0;
        to = vNames.count;
    }
    for (int row = MaxRef(from, 0); row < to && row < vNames.count; ++row)
        for (int32_t i = 0; i < selections.count; ++i)
            if (selections[i].Normalized().ContainsY(row)) names.Add(qx(vNames.Get(row)));
}

namespace {

// Headings are looked up in row 0. An unknown heading yields column 0, so the callers below then
// read or write that column.
int HeadColumn(vCellEngine& sheet, const qx& heading) {
    for (int c = 0; c < sheet.ColCount(); ++c)
        if (sheet.StoredText(c, 0) == heading) return c;
    return 0;
}

}  // namespace

qx vCellEngine::GetItemByHead(const qx& heading, int row) {
    return StoredText(HeadColumn(*this, heading), row == -1 ? yPos : row);
}

void vCellEngine::SetItemByHead(const qx& heading, const qx& text, int row) {
    SetValue(HeadColumn(*this, heading), row == -1 ? yPos : row, text);
}

void vCellEngine::ClearAt(int column, int row, int width, int height, const qx& text) {
    if (row < 0 || height <= 0) return;
    // Rows stay inside the grid: the range fill lengthens columns it reaches past.
    const int64_t end = MinValue(int64_t{row} + height, int64_t{rowCount});
    if (end <= row) return;
    cells.FillRange(column, row, width, static_cast<int32_t>(end - row), text);
}

void vCellEngine::ClearAtSelection(const qx& text) {
    for (int32_t i = 0; i < selections.count; ++i) {
        const vRect<int> r = selections[i].Normalized();
        // Rectangle edges are inclusive, hence the + 1: columns 2 to 4 make a width of 3.
        ClearAt(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, text);
    }
}

void vCellEngine::DeleteByVName(const qx& vName, int from, int to) {
    if (from == -1) from = 0;
    if (to == -1) to = rowCount - 1;
    const AnsiString wanted = vName.ToAnsiString();
    for (int row = MaxRef(from, 0); row <= to && row < vNames.count;) {
        if (vNames.Get(row) == wanted) {
            // Rows are deleted at their stored position; the rows shown after it move up.
            const auto* order = vNames.ActiveOrder();
            DeleteRows(order && row < order->count ? static_cast<int>(order->data[row]) : row, 1);
            // The range shrinks with each deletion while row stays put. Deleting row 2 of 0 to 4
            // leaves 0 to 3, and the old row 3 is examined next as row 2.
            --to;
        } else {
            ++row;
        }
    }
}

// Steps left to right, then down, inside the rectangle holding the position. In columns 1 to 3,
// rows 2 to 4, (3,2) leads to (1,3). From the last cell (3,4) it enters the next rectangle; after
// the last rectangle, wrap returns to the first, and without wrap the position becomes (1,5), just
// below.
void vCellEngine::GetNextInMarking(vMarkingType* marking, int& column, int& row, vBorderSetOf directions,
                                   bool wrap) {
    if (!marking || !directions.Contains(vbsRight)) return;
    RectList& rects = marking->rects;
    // The starting cell is kept because column and row change during the loop, while the
    // containment test needs the original position.
    const int entryColumn = column;
    const int entryRow = row;
    for (int32_t i = 0; i < rects.count; ++i) {
        const vRect<int> r = rects[i].Normalized();
        if (!r.ContainsXY(entryColumn, entryRow)) continue;
        ++column;
        if (column > r.right) {
            column = r.left;
            ++row;
        }
        if (row <= r.bottom) continue;
        const bool last = i + 1 >= rects.count;
        if (wrap) {
            const vRect<int> next = rects[last ? 0 : i + 1].Normalized();
            column = next.left;
            row = next.top;
            return;
        }
        if (!last) {
            const vRect<int> next = rects[i + 1].Normalized();
            column = next.left;
            row = next.top;
            ++i;  // the visit goes on after the rectangle just entered
        } else {
            column = r.left;
            row = r.bottom + 1;
        }
    }
}

void vCellEngine::SelectAll(bool toggle, bool fromOrigin) {
    const vRect<int> all(fromOrigin ? 0 : fixXCount, fromOrigin ? 0 : fixYCount, colCount - 1, rowCount - 1);
    // Toggling clears the selection only if one rectangle equals the full area exactly; otherwise
    // everything is selected.
    if (toggle)
        for (int32_t i = 0; i < selections.count; ++i)
            if (selections[i] == all) {
                selections.Resize(0);
                return;
            }
    selections.Resize(0);
    selections.Add(all);
}

// Works as a toggle when removeHit is set: a hit rectangle loses the given rows, and rows that hit
// nothing are added. Taking row 4 out of rows 2 to 8 leaves 2 to 3 and 5 to 8. The search uses
// rows.top and stops at the first hit.
void vCellEngine::BreakSelection(RectList& list, vRect<int>& rows, bool removeHit, bool normalise) {
    if (normalise) {
        Normalize(selections);
        rows.NormalizeTo(rows);
    }
    for (int32_t i = 0; i < list.count; ++i) {
        const vRect<int> hit = list[i];
        if (!hit.ContainsY(rows.top)) continue;
        if (hit.top <= rows.top - 1) list.Add(vRect<int>(hit.left, hit.top, hit.right, rows.top - 1));
        if (rows.bottom + 1 <= hit.bottom) list.Add(vRect<int>(hit.left, rows.bottom + 1, hit.right, hit.bottom));
        // The remaining pieces were appended at the end, so index i still points to the hit
        // rectangle.
        if (removeHit) list.Delete(i, 1);
        return;
    }
    list.Add(rows);
}

// Collapses the selection to one corner of its last rectangle and, for plain blocks, moves the
// current position there. An empty selection changes nothing.
void vCellEngine::PointizeSelection(vBorderSet corner, vPoint<int>* cell) {
    if (selections.count == 0) return;
    if (selections.count > 1) selections.Delete(0, selections.count - 1);
    vRect<int>& r = selections[0];
    // Line mode ignores the corner and keeps the top row of the rectangle, across all columns that
    // are not fixed.
    if (lineSelect) {
        r.bottom = r.top;
        if (cell) {
            xPos = cell->X;
            yPos = cell->Y;
        } else {
            xPos = firstCellX;
            yPos = r.top;
        }
        r.left = fixXCount;
        r.right = colCount - 1;
        return;
    }
    // Full-height or full-width selections collapse in one direction only and leave the current
    // position alone. Columns 2 to 4 at full height with vbsUpLeft become column 2 at full height.
    // If both hold, the column case wins.
    const bool wholeColumns = r.top == fixYCount && r.bottom == rowCount - 1;
    const bool wholeRows = r.left == fixXCount && r.right == colCount - 1;
    const vRect<int> was = r;
    switch (corner) {
        case vbsUpLeft: r.Set(was.left, was.top, was.left, was.top); break;
        case vbsUpRight: r.Set(was.right, was.top, was.right, was.top); break;
        case vbsDownLeft: r.Set(was.left, was.bottom, was.left, was.bottom); break;
        case vbsDownRight: r.Set(was.right, was.bottom, was.right, was.bottom); break;
        default: break;
    }
    if (wholeColumns) {
        r.top = was.top;
        r.bottom = was.bottom;
    } else if (wholeRows) {
        r.left = was.left;
        r.right = was.right;
    } else {
        yPos = r.bottom;
        xPos = r.right;
    }
}
