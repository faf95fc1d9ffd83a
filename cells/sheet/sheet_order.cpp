// The visual order of rows and columns as a whole: reading and restoring it with the hidden
// flags, stored positions of the cursor, and sorting the rows by one column.
#include "cell_engine.h"
#include "sheet_arrays.h"

#include "cells/engine/variable_value_sourcer.h"

namespace {

// Installs order as index 0 of the array (an empty order ends the array's indexes).
template <class A>
void InstallOrder(A& array, const vArray<unsigned>& order) {
    if (order.count == 0) {
        array.DeleteIndexes();
        return;
    }
    array.CreateIndex(0, 0);
    ObjArray<unsigned>::Index* index = array.ActiveOrder();
    index->Init(order.count, nullptr);
    for (int32_t i = 0; i < order.count; ++i) index->data[i] = order.data[i];
}

bool OrderWithin(const vArray<unsigned>& order, int count) {
    for (int32_t i = 0; i < order.count; ++i)
        if (order.data[i] >= static_cast<unsigned>(count)) return false;
    return true;
}

// get or set of one direction: the order lives in every array that visit() reaches,
// the hidden flags in flags.
template <class Visit>
bool OrderAndHidden(ObjArray<bool>& flags, int count, vArray<unsigned>& order, vArray<bool>& hidden, bool set,
                    Visit visit) {
    if (!set) {
        const ObjArray<bool>::Index* index = flags.ActiveOrder();
        order.Init(index ? index->count : 0, nullptr);
        for (int32_t i = 0; i < order.count; ++i) order.data[i] = index->data[i];
        hidden.Init(flags.count, nullptr);
        for (int32_t i = 0; i < flags.count; ++i) hidden.data[i] = flags.data[i];
        return true;
    }
    if (!OrderWithin(order, count)) return false;
    visit([&](auto& array) { InstallOrder(array, order); });
    for (int32_t i = 0; i < flags.count && i < hidden.count; ++i) flags.data[i] = hidden.data[i];
    return true;
}

// Cell texts in the order of qx::Compare; a cell without text counts as the empty text.
int CompareCells(const qx& a, const qx& b) {
    static const qx empty("");
    return (a.count > 0 ? a : empty).Compare(b.count > 0 ? b : empty);
}

}  // namespace

int vCellEngine::GetDX() { return GetDataX(xPos, nullptr) - fixXCount; }

int vCellEngine::GetDY() { return GetDataY(yPos, nullptr) - fixYCount; }

bool vCellEngine::ApplyCellIndex(int position, int stored) {
    if (stored < 0 || stored >= colCount) return false;
    bool inside = true;
    ForEachColArray([&](auto& array) {
        const auto* index = array.ActiveOrder();
        inside = inside && index && position >= 0 && position < index->count;
    });
    if (!inside) return false;
    ForEachColArray([&](auto& array) { array.ActiveOrder()->data[position] = static_cast<unsigned>(stored); });
    if (editCell.X == position) editCell.X = stored;
    return true;
}

bool vCellEngine::GetOrderAndHideStateX(vArray<unsigned>& order, vArray<bool>& hidden, bool set) {
    return OrderAndHidden(colHidden, colCount, order, hidden, set, [this](auto f) { ForEachColArray(f); });
}

bool vCellEngine::GetOrderAndHideStateY(vArray<unsigned>& order, vArray<bool>& hidden, bool set) {
    return OrderAndHidden(rowHidden, rowCount, order, hidden, set, [this](auto f) { ForEachRowArray(f); });
}

void vCellEngine::VSort(int column, uint8_t order) {
    if (column < 0 || column >= cells.columns.count) return;
    sortState = order;
    if (order == 1 || order == 2) {
        auto outOfOrder = [order](const qx& a, const qx& b) { return CompareCells(a, b) == (order == 1 ? 1 : -1); };
        auto& sorted = cells.columns.Get(column);
        if (sorted.ActiveOrder()) {
            // Whole rows move: the sorted row order becomes every row array's.
            if (rowCount > 0) sorted.ExtendIndex(rowCount - 1);
            const auto* index = sorted.ActiveOrder();
            if (index && sorted.SortActiveOrderFrom(fixYCount, outOfOrder))
                ForEachRowArray([&](auto& array) {
                    if (auto* other = array.ActiveOrder(); other && other != index) other->Assign(*index);
                });
        } else {
            // No row order: sort a temporary one on the column, then store every row array
            // in it, so that whole rows move.
            sorted.CreateIndex(0, 0);
            if (sorted.SortActiveOrderFrom(fixYCount, outOfOrder)) {
                const auto* index = sorted.ActiveOrder();
                vArray<unsigned> order;
                order.Init(index->count, nullptr);
                for (int32_t i = 0; i < order.count; ++i) order.data[i] = index->data[i];
                ForEachRowArray([&](auto& array) {
                    InstallOrder(array, order);
                    array.ApplyIndex();
                });
            }
            sorted.DeleteIndexes();
        }
    }
    Inform(kEventRowsSorted, column, order, 0, 0);
    Inform(kEventChanged, 0, 0, 0, 0);
}
