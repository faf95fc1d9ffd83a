#pragma once
// The arrays of a sheet that share its row order and those that share its column order.
#include "cell_engine.h"

template <class F>
void vCellEngine::ForEachRowArray(F f) {
    f(rowHeights);
    f(vNames);
    f(rowHidden);
    for (int32_t i = 0; i < cells.columns.count; ++i) f(cells.columns.data[i]);
}

template <class F>
void vCellEngine::ForEachColArray(F f) {
    f(colWidths);
    f(colHidden);
    f(cells.columns);
}
