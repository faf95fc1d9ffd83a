// Adding and deleting rows; cell objects over the grid.
#include "cells/cell_objects/cell_object_kinds.h"
#include "cell_engine.h"
#include "order_edits.h"
#include "sheet_arrays.h"
#include "storage/texts/struct_txt_reader.h"
#include "storage/files/wildcards.h"

#include <string>

void vCellEngine::AddRows(int at, int count, const qx& text) {
    if (at < 0 || count <= 0) return;
    if (at == kNoEnd) at = rowCount;
    if (at > rowCount) at = rowCount;
    // The sums are made in 64 bits so that a huge count cannot wrap past the limits. A sheet
    // without columns is measured as if it had one, which keeps its rows bounded too.
    if (int64_t{rowCount} + count > kMaxRows || (int64_t{rowCount} + count) * MaxRef(colCount, 1) > kMaxCells ||
        !BookTakes((int64_t{rowCount} + count) * colCount))
        return;
    const qx kept = text;  // text may be a cell of this sheet
    // Unlike AddCols, this method does not call OrderAfterInsert: the order is dealt with here,
    // before the inserts, and the moving systems are started again after them.
    ApplyITableOrder();
    rowHeights.Insert(at, count);
    vNames.Insert(at, count);
    rowHidden.Insert(at, count);
    cells.InsertRows(at, count);
    rowCount = rowHeights.count;
    // Rows stay movable: the visual order starts again from the stored one.
    if (allowHorzMoving) InitHorzMovingSystem(true);
    if (allowVertMoving) InitVertMovingSystem(true);
    // The row insert leaves the new rows' cells as they were (the texts of the rows that moved
    // down, or of rows deleted at the end): the fixed columns start empty, the others with text.
    if (fixXCount > 0) ClearAt(0, at, fixXCount, count, qx());
    ClearAt(fixXCount, at, colCount - fixXCount, count, kept);
}

// A negative count deletes the rows before at: at 7 with count -3 removes rows 4, 5 and 6. If that
// would reach below row 0, nothing is deleted.
void vCellEngine::DeleteRows(int at, int count) {
    if (count < 0) {
        at += count;
        count = -count;
    }
    if (at < 0 || count == 0) return;
    // The order must be corrected before the delete, because OrderBeforeDelete relies on the
    // array's old count to cut a range that runs past the end.
    ForEachRowArray([&](auto& array) {
        OrderBeforeDelete(array, at, count);
        array.Delete(at, count);
    });
    rowCount = rowHeights.count;
    CheckSelectionsSize();
}

// Gives the index of the first object covering the cell, so where objects overlap the lowest index
// wins; -1 means that none does.
int vCellEngine::GetDataOwnerInd(int column, int row) {
    for (int32_t i = 0; i < objects.GetCount(); ++i) {
        const vCellObject* object = objects[i];
        if (object && object->rect.ContainsXY(column, row)) return i;
    }
    return -1;
}

// Builds the object completely, its parameters parsed from definition, before AddObject receives
// it. Its rectangle is area if given, else the first selection, else all zeros.
void vCellEngine::CreateCrArrayObject(const AnsiString& objectName, const AnsiString& definition, TColor color,
                                      const AnsiString& path, const vRect<int>* area) {
    auto* view = new vCellCrArrayObject();
    view->name = objectName;
    StructTXTReader reader;
    reader.name = objectName;
    reader.ParseText(definition, true, false, true);
    view->param.Define(reader);
    view->color = color;
    view->path = path;
    if (area)
        view->rect = *area;
    else if (selections.count > 0)
        view->rect = selections[0];
    else
        view->rect.Set(0, 0, 0, 0);
    AddObject(view);
}

// Tests ordered pairs, with typeMask applied to the second object only. If both objects match the
// mask, the pair is listed twice, as "A,B" and "B,A". Without pairs the first hit ends the search.
bool vCellEngine::IsObjectsIntersect(const AnsiString& typeMask, ObjArray<qx>* pairs) {
    bool found = false;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        for (int32_t j = 0; j < objects.GetCount(); ++j) {
            const vCellObject* a = objects[i];
            const vCellObject* b = objects[j];
            if (i == j || !a || !b) continue;
            if (!WildcardMatchText(b->typeName.ToAnsiString(), typeMask, '*', '?')) continue;
            // Edges are inclusive: columns 1 to 3 meet columns 3 to 5 but not 4 to 6, and the rows
            // must meet as well.
            const bool meet = a->rect.left <= b->rect.right && b->rect.left <= a->rect.right &&
                              a->rect.top <= b->rect.bottom && b->rect.top <= a->rect.bottom;
            if (!meet) continue;
            if (!pairs) return true;
            found = true;
            pairs->Add(qx((a->name + "," + b->name).c_str()));
        }
    return found;
}

// Lays the pieces of text into consecutive cells from column on. With skipHidden, hidden columns
// use up no piece: three pieces from column 2 with column 3 hidden land in 2, 4 and 5. Pieces
// beyond the last column are dropped.
void vCellEngine::SetRowValues(int row, int column, const qx& text, bool skipHidden, char separator) {
    if (row < 0 || row >= rowCount || column < 0 || column >= colCount) return;
    const char sep[2] = {separator, 0};
    ObjArray<qx> pieces;
    qx(text).SplitToArray(pieces, sep, true, true);
    int c = column;
    for (int32_t i = 0; i < pieces.count; ++i, ++c) {
        if (skipHidden)
            while (c < colCount && colHidden.Get(c)) ++c;
        if (c >= colCount) return;
        SetValue(c, row, pieces[i]);
    }
}

// Moves the cursor out of the fixed area for good, not just for this reading: with one fixed row
// and column, a cursor at 0,0 stays at 1,1 afterwards.
qx vCellEngine::GetActiveItemText() {
    if (xPos < fixXCount) xPos = fixXCount;
    if (yPos < fixYCount) yPos = fixYCount;
    return StoredText(xPos, yPos);
}

// The column number goes into each name, keeping the names distinct; with one fixed column the
// first is SSelObject1.
void vCellEngine::ForceSheetSelLine() {
    for (int c = fixXCount; c < colCount; ++c)
        CreateSheetSelectCell(c, 0, AnsiString("SSelObject") + AnsiString(std::to_string(c)), qx(""), 1);
}

// The rectangle is cut to the sheet before it is queued, so callers may pass wide bounds, as
// RepaintRow does with colCount.
void vCellEngine::RepaintCells(int left, int top, int right, int bottom) {
    repaintRects.Add(vRect<int>(MaxRef(left, 0), MaxRef(top, 0), MinRef(right, colCount), MinRef(bottom, rowCount)));
    FillSelectionsDifferences(false, false, true);
}

void vCellEngine::RepaintRow(int row) { RepaintCells(0, row, colCount, row); }
