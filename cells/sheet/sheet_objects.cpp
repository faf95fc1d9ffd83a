// The cell objects on a sheet as rectangles: nesting, moving, hit tests, extents, and the
// image drawers a program lays over cells.
#include "cell_engine.h"
#include "cells/cell_objects/cell_object_kinds.h"

namespace {

// outer holds all four corners of inner.
bool Holds(const vRect<int>& outer, const vRect<int>& inner) {
    // Edges may touch, so equal rectangles hold each other; TuneParents has to break that tie
    // itself.
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

}  // namespace

// Gives each object the index of the tightest rectangle around it, or -1. These are positions in
// objects, so they go stale when the list is reordered or a rectangle changes, and this must run
// again.
void vCellEngine::TuneParents() {
    const int32_t n = objects.GetCount();
    for (int32_t i = 0; i < n; ++i)
        if (vCellObject* object = objects[i]) {
            object->owner = this;
            object->parentIndex = -1;
        }
    for (int32_t j = 0; j < n; ++j)
        for (int32_t a = 0; a < n; ++a) {
            vCellObject* outer = objects[j];
            vCellObject* inner = objects[a];
            if (a == j || !outer || !inner || !Holds(outer->rect, inner->rect)) continue;
            // Of two equal rectangles the earlier object is the outer one: no object
            // becomes its own ancestor.
            if (j > a && outer->rect == inner->rect) continue;
            const int32_t present = inner->parentIndex;
            // Keeps the present parent when the candidate also encloses it. For C inside B inside
            // A, C ends with B as parent in whichever order the objects stand.
            if (present >= 0 && Holds(outer->rect, objects[present]->rect)) continue;
            inner->parentIndex = j;
        }
}

// Shifts the objects by the distance between the two cells: from 2,2 to 5,1 adds 3 to the columns
// and takes 1 from the rows. Indexes out of range are skipped, an index listed twice moves its
// object twice, and nothing keeps the result within the sheet.
void vCellEngine::MoveObjects(const vPoint<int>& from, const vPoint<int>& to, const vArray<int>& indexes) {
    const int dx = to.X - from.X, dy = to.Y - from.Y;
    for (int32_t i = 0; i < indexes.count; ++i) {
        const int k = indexes.data[i];
        vCellObject* object = k >= 0 && k < objects.GetCount() ? objects[k] : nullptr;
        if (!object) continue;
        object->rect.Set(object->rect.left + dx, object->rect.top + dy, object->rect.right + dx,
                         object->rect.bottom + dy);
    }
    // Done once after all moves, since nesting depends on the final rectangles.
    TuneParents();
}

// Takes only objects lying wholly within area, whose edges must not be reversed. Indexes are
// appended; result is not cleared first.
void vCellEngine::SelectObjects(const vRect<int>& area, vArray<int>& result) {
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (const vCellObject* object = objects[i]; object && Holds(area, object->rect)) result.Add(i);
}

// Appends every object covering the cell, nested ones included, in list order rather than from
// outer to inner.
void vCellEngine::FindDataOwnersObj(const vPoint<int>& cell, vArray<int>& result) {
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (const vCellObject* object = objects[i]; object && object->rect.ContainsXY(cell.X, cell.Y)) result.Add(i);
}

// Without objects the starting values come back, leaving minimum above maximum; a caller must
// check for that before using them as rows.
void vCellEngine::GetMinMaxObjYPos(int& minimum, int& maximum) {
    minimum = kNoEnd;
    maximum = -kNoEnd;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (const vCellObject* object = objects[i]) {
            minimum = MinRef(minimum, object->rect.top);
            maximum = MaxRef(maximum, object->rect.bottom);
        }
}

void vCellEngine::GetMinMaxObjXPos(int& minimum, int& maximum) {
    minimum = kNoEnd;
    maximum = -kNoEnd;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        if (const vCellObject* object = objects[i]) {
            minimum = MinRef(minimum, object->rect.left);
            maximum = MaxRef(maximum, object->rect.right);
        }
}

// The drawer gets its name and area before AddObject receives it, and it is not freed here.
void vCellEngine::CreateExtDrawRange(const vRect<int>& area, const AnsiString& imgName) {
    auto* drawer = new vCellImgDrawerObject();
    drawer->name = imgName;
    drawer->rect = area;
    AddObject(drawer);
}

void vCellEngine::CreateExtDrawCell(int column, int row, const AnsiString& imgName, const qx& text) {
    CreateExtDrawRange(vRect<int>(column, row, column, row), imgName);
    // An empty text leaves the cell's present value alone instead of clearing it; the drawer is
    // added either way.
    if (!text.IsEmpty()) SetValue(column, row, text);
}
