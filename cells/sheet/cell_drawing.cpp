// Cell states and the drawing and measuring of one cell.
#include "cells/drawing/frames.h"
#include "cell_engine.h"

#include <algorithm>

namespace {

bool InFixedColumn(const vCellEngine& s, int col) { return col < s.fixXCount; }
bool InFixedRow(const vCellEngine& s, int row) { return row < s.fixYCount; }

// Member 3 when the first normalised selection holding the line spans it from the first
// scrolled cell to the last, member 10 when it covers part of it; nothing without one.
uint16_t LineHeaderState(const vCellEngine::RectList& selections, int line, bool rows, int first, int last) {
    // The first selection that holds the line decides. With 2 fixed of 10 columns, first is 2 and
    // last 9: a selection of columns 2 to 9 marks the row's header as fully selected, one of 3 to
    // 9 as partly selected.
    for (int32_t i = 0; i < selections.count; ++i) {
        const vRect<int> r = selections[i].Normalized();
        const bool holds = rows ? r.ContainsY(line) : r.ContainsX(line);
        if (!holds) continue;
        const int from = rows ? r.left : r.top;
        const int to = rows ? r.right : r.bottom;
        return from == first && to == last ? kCellLineSelected : kCellLinePartly;
    }
    return 0;
}

}  // namespace

HWND vCellEngine::HostWindow() {
    if (!informed) return nullptr;
    // Cleared first because events share argX: a host that does not answer this one then yields
    // null, not the value an earlier event left there.
    informed->argX = 0;
    informed->SendCommandArg(kEventHostWindow, this);
    return reinterpret_cast<HWND>(informed->argX);
}

// Only adds bits to state, so the caller passes it in as zero, as DrawCellOwn does. Fixed cells
// never get kCellSelected here; a selection reaches them as the line bits.
void vCellEngine::GetCellState(int col, int row, uint16_t& state) {
    const bool fixedCol = InFixedColumn(*this, col), fixedRow = InFixedRow(*this, row);
    if (fixedCol || fixedRow) {
        state |= kCellFixed;
        if (fixedCol && allowFixedLProect)
            state |= LineHeaderState(selections, row, true, fixXCount, colCount - 1);
        else if (fixedRow && allowFixedTProect)
            state |= LineHeaderState(selections, col, false, fixYCount, rowCount - 1);
    } else {
        for (int32_t i = 0; i < selections.count; ++i) {
            if (selections[i].Normalized().ContainsXY(col, row)) {
                state |= kCellSelected;
                break;
            }
        }
    }
    if (col == xPos && row == yPos) state |= kCellCursor;
    if ((row == yPos && fixedCol) || (col == xPos && fixedRow)) state |= kCellCursorHeader;
    if (row == markedLine && fixedCol) state |= kCellMarkedLine;
    if (hotPoints.count > 0 && hotPoints[0].X == col && hotPoints[0].Y == row) state |= kCellDropIndicator;
    if (hotPoints.count > 1 && hotPoints[1].X == col && hotPoints[1].Y == row)
        state |= sortState == 1 ? kCellSortDown : kCellSortUp;
}

// Paints the frame or the grid lines and leaves a brush active for the text step. For fixed cells
// TuneCellTextByState takes the paper colour from that active brush, so the choice of brush must
// be complete when this returns.
void vCellEngine::PreDrawCell(int col, int row, const vRect<int>& rect, uint16_t state) {
    if (!driver) return;
    vDisplayDriver<TCanvas>& d = *driver;
    const bool fixedCol = InFixedColumn(*this, col), fixedRow = InFixedRow(*this, row);
    if (state & kCellFixed) {
        int brushIndex = 8;
        if (state & kCellLineSelected) {
            DrawRect(d, rect, vfsPressedButton, false);
            brushIndex = 7;
        } else {
            vFrameStyle style = vfsTopRight;
            if (state & kCellLinePartly) style = vfsButton;
            else if (fixedCol && fixedRow) style = vfsRaised;
            else if (fixedRow) style = vfsLeftBottom;
            DrawRect(d, rect, style, false);
            // The corner shows no text, so nothing else paints its inside.
            if (fixedCol && fixedRow) {
                d.ActivateBrush(brushIndex);
                d.FillRect(rect.left + 1, rect.top + 1, rect.right, rect.bottom);
            }
        }
        if ((allowFixedCLProect && fixedCol) || (allowFixedCTProect && fixedRow)) {
            if (state & kCellCursorHeader) brushIndex = 11;
            // Tested after the cursor, so brush 12 wins when a header carries both bits.
            if (state & kCellMarkedLine) brushIndex = 12;
        }
        d.ActivateBrush(brushIndex);
        return;
    }
    const bool selected = state & kCellSelected;
    // The same choice of brush as in TuneCellTextByState; change both together, or the text's
    // paper colour will come from another brush than the cell's.
    d.ActivateBrush(selected ? ((state & kCellCursor) ? 11 : 14) : 9);
    if (needHGrid && needVGrid) {
        d.ActivatePen(8);
        d.Line(rect.left, rect.bottom, rect.right, rect.bottom);
        d.ActivatePen(7);
        d.Line(rect.right, rect.top, rect.right, rect.bottom + 1);
    } else if (needVGrid) {
        d.ActivatePen(7);
        d.Line(rect.right, rect.top, rect.right, rect.bottom + 1);
    } else if (needHGrid) {
        d.ActivatePen(8);
        d.Line(rect.left, rect.bottom, rect.right + 1, rect.bottom);
    }
    if (selected) d.ActivatePen(1);
}

void vCellEngine::TuneCellTextByState(uint16_t state) {
    if (!driver) return;
    vDisplayDriver<TCanvas>& d = *driver;
    int fontIndex = 1, brushIndex = 9;
    if ((state & kCellSelected) && (state & kCellCursor)) {
        fontIndex = 3;
        brushIndex = 11;
    } else if (state & kCellSelected) {
        fontIndex = 2;
        brushIndex = 14;
    } else if (state & (kCellLinePartly | kCellLineSelected | kCellFixed)) {
        fontIndex = (state & kCellLinePartly) ? 5 : (state & kCellLineSelected) ? 6 : 4;
        // PreDrawCell has chosen the header's brush from more bits than are tested here, so the
        // active one is reused. Brush 0 stands in when the index is negative.
        brushIndex = d.activeBrush >= 0 ? d.activeBrush : 0;
    }
    d.ActivateFont(fontIndex);
    if (const vBrush* b = d.brushes[brushIndex]) d.ChangeFontPaper(b->color);
}

void vCellEngine::PostDrawCell(int, int, const vRect<int>& rect, uint16_t state) {
    if (!driver) return;
    vDisplayDriver<TCanvas>& d = *driver;
    if (state & kCellDropIndicator) {
        // A strip 5 pixels wide at the left edge while a column moves, 5 high at the top while a
        // row moves, otherwise a 5 by 5 corner. It inverts what is there, so the text must already
        // be painted.
        if (movingCol) d.InvertRect(rect.left, rect.top, rect.left + 5, rect.bottom);
        else if (movingRow) d.InvertRect(rect.left, rect.top, rect.right, rect.top + 5);
        else d.InvertRect(rect.left, rect.top, rect.left + 5, rect.top + 5);
    }
    if (state & (kCellSortDown | kCellSortUp)) {
        d.ApplyPen(6);
        // A box of 7 by 7, 2 pixels from the right edge and centred in height: for right 100, top
        // 20 and bottom 36 it spans 91 to 98 across and 24 to 31 down.
        const vRect<int> arrow(rect.right - 9, (rect.top + rect.bottom - 7) / 2, rect.right - 2,
                               (rect.top + rect.bottom + 7) / 2);
        VertTriangle(d, arrow, state & kCellSortDown);
    }
}

void vCellEngine::DrawCellText(int, int, vRect<int> rect, const qx& text, uint16_t state, bool measure) {
    if (!driver) return;
    vDisplayDriver<TCanvas>& d = *driver;
    // Needed for measuring too, because the extent depends on the active font.
    TuneCellTextByState(state);
    int x = 0, y = 0, extraW = 0;
    if (state & kCellFixed) {
        // Takes back the pixel DrawCellDef added around the rectangle. A header row ends with the
        // cell's own rectangle; in a fixed column, whose top was not moved, the area starts one
        // pixel lower.
        rect.Set(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
        x = rect.left + 2;
        y = rect.top;
        extraW = 10;
    } else {
        // Without a grid line the text area also takes the pixels where PreDrawCell would have
        // drawn it.
        if (!needHGrid) rect.bottom += 1;
        if (!needVGrid) rect.right += 1;
        x = rect.left + 2;
        y = rect.top + 2;
        extraW = 4;
    }
    if (measure) {
        int w = 0, h = 0;
        d.TextExtent(text, w, h, -1);
        // A text of 40 by 13 needs 50 by 15 in a header and 44 by 15 in the body. The result
        // travels in detect, where MeasureCellValue reads it.
        detect.neededWidth = w + extraW;
        detect.neededHeight = h + 2;
        return;
    }
    TextRect(d, rect, x, y, text, false);
}

// Puts the text step between PreDrawCell and PostDrawCell, both left out when measuring. A corner
// cell has no text step, so measuring it leaves the needed sizes as MeasureCellValue cleared them.
void vCellEngine::DrawCellDef(int col, int row, const vRect<int>& rect, const qx& text, uint16_t state, bool measure) {
    if (!measure) PreDrawCell(col, row, rect, state);
    const bool fixedCol = InFixedColumn(*this, col), fixedRow = InFixedRow(*this, row);
    if (fixedRow && !fixedCol) {
        if (!noTopHeaderText)
            DrawCellText(col, row, vRect<int>(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1), text,
                         state, measure);
    } else if (fixedCol && !fixedRow) {
        DrawCellText(col, row, vRect<int>(rect.left - 1, rect.top, rect.right + 1, rect.bottom + 1), text, state,
                     measure);
    } else if (!fixedCol && !fixedRow) {
        DrawCellText(col, row, rect, text, state, measure);
    }
    if (!measure) PostDrawCell(col, row, rect, state);
}

// Settles the cell's state and owner, then hands the work to the edit configurator, the owning
// object or DrawCellDef, in that order. An objectIndex of -2 asks for the owner to be looked up;
// another negative value means a cell without an object.
void vCellEngine::DrawCellOwn(int col, int row, const vRect<int>& rect, int objectIndex, int state, bool measure) {
    if (col < 0 || row < 0 || col >= cells.GetColumnCount() || row >= cells.columns.Get(col).count) return;
    if (objectIndex == -2) objectIndex = GetDataOwnerInd(col, row);
    uint16_t cellState = 0;
    if (state == kStateUnknown) GetCellState(col, row, cellState);
    else cellState = static_cast<uint16_t>(state);
    if (ShowThruEditConfigurator(col, row, &detect, cellState, rect)) return;
    vCellObject* object = objectIndex >= 0 ? objects[objectIndex] : nullptr;
    if (!object) {
        int none = -1;
        DrawCellDef(col, row, rect, GetValue(col, row, &none), cellState, measure);
        return;
    }
    int index = objectIndex;
    qx text = object->ownerCalc ? object->CalcValue(col, row) : GetValue(col, row, &index);
    if (!object->ownerDraw) {
        DrawCellDef(col, row, rect, text, cellState, measure);
        return;
    }
    if (!measure && object->preDraw) PreDrawCell(col, row, rect, cellState);
    // OwnerDraw gets a copy, so PostDrawCell still works on the full cell whatever becomes of it.
    vRect<int> own = rect;
    object->OwnerDraw(col, row, own, text, cellState, measure);
    if (measure) {
        detect.neededWidth = object->measuredW;
        detect.neededHeight = object->measuredH;
    }
    if (!measure && object->postDraw) PostDrawCell(col, row, rect, cellState);
}

// The configurator gets the address of the local cellState, so changes it makes there do not reach
// DrawCellOwn.
bool vCellEngine::ShowThruEditConfigurator(int col, int row, CELLDETECT* handed, int state, const vRect<int>& rect) {
    uint16_t cellState = 0;
    if (state == kStateUnknown) GetCellState(col, row, cellState);
    else cellState = static_cast<uint16_t>(state);
    if (!editConfigurator) return false;
    vRect<int> shown = rect;
    if (!InFixedColumn(*this, col) && !InFixedRow(*this, row)) {
        if (!needHGrid) shown.bottom += 1;
        if (!needVGrid) shown.right += 1;
    }
    if (driver) driver->RemoveClippings(false);
    if (!editConfigurator->ShowFromEdit(Editor(), this, col, row, shown, StoredText(col, row), &cellState, handed))
        return false;
    if (driver) driver->ResetActiveObjects();
    return true;
}

// Runs the drawing path with measure set, then turns the needed sizes in detect into a column
// width and a row height. limits is not an area: left and right bound the width, top and bottom
// the height. Without grow nothing is resized and the sizes stay in detect.
void vCellEngine::MeasureCellValue(int col, int row, bool grow, bool shrinkHeight, const vRect<int>& limits,
                                   int objectIndex) {
    CheckFirstCell(false);
    vRect<int> rect;
    Cell2Rect(col, row, rect);
    // Cleared because some paths of DrawCellOwn set no size, and those of an earlier cell would
    // then be used.
    detect.neededWidth = detect.neededHeight = 0;
    DrawCellOwn(col, row, rect, objectIndex, 0, true);
    if (!grow) return;
    const int needW = detect.neededWidth, needH = detect.neededHeight;
    detect.columnMaxWidth = std::max(detect.columnMaxWidth, needW);
    if (col >= 0 && col < colWidths.count && colWidths.Get(col) < needW)
        colWidths.Get(col) = static_cast<short>(std::clamp(needW, limits.left, limits.right));
    if (row >= 0 && row < rowHeights.count) {
        short& height = rowHeights.Get(row);
        if (height < needH) height = static_cast<short>(std::clamp(needH, limits.top, limits.bottom));
        else if (shrinkHeight) height = static_cast<short>(std::max(limits.top, needH));
    }
}

void vCellEngine::AutocorrectCellsSizeInRange(const vRect<int>& range, bool setWidths, bool shrinkHeights) {
    if (!driver) return;
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    // The upper bound of 10000 also keeps the sizes within short, the type they are stored in.
    const vRect<int> limits(5, 5, 10000, 10000);
    for (int col = range.left; col <= range.right; ++col) {
        detect.columnMaxWidth = 0;
        for (int row = range.top; row <= range.bottom; ++row)
            MeasureCellValue(col, row, true, shrinkHeights, limits, -2);
        // columnMaxWidth now holds the widest need in the range's rows, so this step can narrow
        // the column too: a width of 80 with needs of 30, 44 and 25 becomes 44.
        if (setWidths && col >= 0 && col < colWidths.count)
            colWidths.Get(col) = static_cast<short>(std::clamp(detect.columnMaxWidth, limits.left, limits.right));
    }
}

void vCellEngine::DoAutocorrectCellsSize() {
    if (!driver) return;
    {
        // The inner block ends this painter before ResizeLastColumn runs.
        const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
        const vRect<int> limits(5, 5, 10000, 10000);
        for (int32_t i = 0; i < objects.GetCount(); ++i) {
            const vCellObject* object = objects[i];
            if (!object || !(object->autoGrowSize || object->minimizeW || object->minimizeH)) continue;
            MeasureCellValue(object->rect.left, object->rect.top, object->autoGrowSize, object->minimizeH, limits, i);
        }
    }
    if (autoResizeLastColumn) ResizeLastColumn();
}
