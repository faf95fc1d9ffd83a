// What painting shows while the user drags (the drop indicator of a moved row or column, a
// pressed cell object, the fixed strip of a resized line) and the filling of the in-place
// configurator's per-cell caches.
#include "cell_engine.h"

void vCellEngine::DrawMCell(int index) {
    // An element of hotPoints holds the cell that carries one indicator; negative coordinates mean
    // that none is shown.
    if (index < 0 || index >= hotPoints.count) return;
    const vPoint<int> cell = hotPoints[index];
    if (cell.X < 0 || cell.Y < 0) return;
    vRect<int> rect;
    Cell2Rect(cell.X, cell.Y, rect);
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    RedrawCell(cell.X, cell.Y, rect);
}

void vCellEngine::ShowMCell(int index, const vPoint<int>& cell) {
    if (!driver || index < 0 || index >= hotPoints.count) return;
    const vPoint<int> shown = hotPoints[index];
    const bool isShown = shown.X >= 0 && shown.Y >= 0;
    // The indicator is already on this cell, so a drag within one cell causes no redraw.
    if (isShown && !(shown != cell)) return;
    // The element moves first, so that the old cell is drawn without the indicator.
    hotPoints[index] = cell;
    // The inner block ends this painter before DrawMCell opens its own.
    if (isShown) {
        vRect<int> rect;
        Cell2Rect(shown.X, shown.Y, rect);
        const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
        RedrawCell(shown.X, shown.Y, rect);
    }
    DrawMCell(index);
}

void vCellEngine::HideMCell(int index) {
    if (!driver || index < 0 || index >= hotPoints.count) return;
    const vPoint<int> shown = hotPoints[index];
    if (shown.X < 0 || shown.Y < 0) return;
    // The element is cleared before the redraw for the same reason as in ShowMCell; the old place
    // is kept in shown.
    hotPoints[index] = vPoint<int>(-1, -1);
    vRect<int> rect;
    Cell2Rect(shown.X, shown.Y, rect);
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    RedrawCell(shown.X, shown.Y, rect);
}

// Draws the indicator again on its present cell, which ShowMCell declines to do for an unchanged
// place.
void vCellEngine::ReshowMCell(int index) {
    if (index < 0 || index >= hotPoints.count) return;
    const vPoint<int> shown = hotPoints[index];
    if (shown.X < 0 || shown.Y < 0) return;
    DrawMCell(index);
}

// Returns true only if an object that is active for the mouse owns the drag; otherwise nothing is
// drawn.
bool vCellEngine::DrawLastOwn(int x, int y, bool released) {
    if (ownerIndex < 0 || !driver) return false;
    vCellObject* object = objects[ownerIndex];
    if (!object || !object->mouseActive) return false;
    // The object looks pressed only while the pointer is inside its rectangle and the button is
    // down, so dragging out releases it visually and dragging back presses it again.
    object->SetPressed(dragRect.ContainsXY(x, y) && !released);
    {
        const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
        DrawCellOwn(ownMousePoint.X, ownMousePoint.Y, dragRect, ownerIndex, kStateUnknown, false);
    }
    SetCellStateInUpdMatrix(ownMousePoint.X, ownMousePoint.Y);
    invalidRegions.Add(dragRect);
    return true;
}

void vCellEngine::PaintFixedFrom(int, bool rows) {
    if (!driver) return;
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    // The limit is the index of the last fixed line: two fixed columns give 1.
    if (rows) detect.colLimit = fixXCount - 1;
    else detect.rowLimit = fixYCount - 1;
    PaintCells(false, false, false);
    if (rows) PaintOutCellFone(fixXCount > 0 ? CalcColWidths(0, fixXCount - 1, false) : 0, -1);
    else PaintOutCellFone(-1, fixYCount > 0 ? CalcRowHeights(0, fixYCount - 1, false) : 0);
    // The limits live in the shared detect object, so they must be lifted again or later paints
    // would stay confined to the strip.
    detect.colLimit = detect.rowLimit = 2147483647;
}

// Both ends of the block are included and no bounds are checked here, so callers pass a normalized
// block that fits the grid.
void vCellEngine::CreateRectOfCache(const vRect<int>& cellBlock, bool value) {
    for (int col = cellBlock.left; col <= cellBlock.right; ++col) {
        // Every row of a column is shown with the rectangle of its top cell.
        vRect<int> rect;
        Cell2Rect3(col, cellBlock.top, rect);
        for (int row = cellBlock.top; row <= cellBlock.bottom; ++row) {
            // The two flags tell the configurator, through detect, that this call fills its cache
            // with value. They are reset after each cell, so that a later call with the same
            // object is not taken for one.
            detect.cacheMode = true;
            detect.cacheValue = value;
            ShowThruEditConfigurator(col, row, &detect, kStateUnknown, rect);
            detect.cacheMode = detect.cacheValue = false;
        }
    }
}

// Here each cell gets its own rectangle, unlike the cells of a block in CreateRectOfCache.
void vCellEngine::CreatePointsOfCache(const std::vector<POINT>& cellList, bool value) {
    if (!driver) return;
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    for (const POINT& cell : cellList) {
        vRect<int> rect;
        Cell2Rect3(cell.x, cell.y, rect);
        detect.cacheMode = true;
        detect.cacheValue = value;
        ShowThruEditConfigurator(cell.x, cell.y, &detect, kStateUnknown, rect);
        detect.cacheMode = detect.cacheValue = false;
    }
}

void vCellEngine::UpdateRectsOfCache(RectList& blocks, bool value) {
    if (!driver) return;
    const vPainter<vDisplayDriver<TCanvas>> painting(driver, HostWindow());
    // The blocks are fitted to the grid before the loop because CreateRectOfCache walks whatever
    // it is given.
    ShrinkSelectionSizes(blocks, colCount, rowCount);
    for (int32_t i = 0; i < blocks.count; ++i) CreateRectOfCache(blocks[i].Normalized(), value);
}
