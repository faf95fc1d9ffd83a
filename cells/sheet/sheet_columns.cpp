// Adding and deleting columns, and deleting the selected rows or columns.
#include "cell_engine.h"
#include "order_edits.h"
#include "sheet_arrays.h"

#include <algorithm>
#include <utility>
#include <vector>

void vCellEngine::AddCols(int at, int count, const qx& text) {
    if (at < 0 || count <= 0) return;
    if (at > colCount) at = colCount;  // kNoEnd among them
    if (int64_t{colCount} + count > kMaxCols || (int64_t{colCount} + count) * MaxRef(rowCount, 1) > kMaxCells ||
        !BookTakes((int64_t{colCount} + count) * rowCount))
        return;
    const qx kept = text;  // text may be a cell of this sheet
    ForEachColArray([&](auto& array) {
        const int32_t before = array.count;
        array.Insert(at, count);
        OrderAfterInsert(array, at, count, before);
    });
    // The new columns get every row, in the row order the other columns share.
    const ObjArray<short>::Index* rowOrder = rowHeights.ActiveOrder();
    for (int32_t j = at; j < at + count; ++j) {
        Array2d<qx>::Column& column = cells.columns.data[j];
        column = Array2d<qx>::Column();
        column.Resize(rowCount);
        if (rowOrder) {
            column.CreateIndex(0, 0);
            column.ActiveOrder()->Assign(*rowOrder);
        }
        for (int row = fixYCount; row < rowCount; ++row) column.Get(row) = kept;
    }
    colCount = cells.columns.count;
}

void vCellEngine::DeleteCols(int at, int count) {
    if (count < 0) {
        at += count;
        count = -count;
    }
    if (at < 0 || count == 0) return;
    ForEachColArray([&](auto& array) {
        OrderBeforeDelete(array, at, count);
        array.Delete(at, count);
    });
    colCount = cells.columns.count;
    // The cursor and the selections stay inside the grid, as after deleting rows.
    CheckSelectionsSize();
}

void vCellEngine::DelSelection(bool rows) {
    Normalize(selections);
    const int count = rows ? rowCount : colCount;
    // The selected visual ranges, overlapping and touching ones merged.
    std::vector<std::pair<int, int>> ranges;
    for (int32_t i = 0; i < selections.count; ++i) {
        const vRect<int>& r = selections[i];
        const int first = MaxRef(rows ? r.top : r.left, 0);
        const int last = MinRef(rows ? r.bottom : r.right, count - 1);
        if (first <= last) ranges.emplace_back(first, last);
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& range : ranges)
        if (!merged.empty() && range.first <= merged.back().second + 1)
            merged.back().second = MaxRef(merged.back().second, range.second);
        else
            merged.push_back(range);
    auto remove = [&](int at, int n) { rows ? DeleteRows(at, n) : DeleteCols(at, n); };
    const ObjArray<bool>::Index* order = (rows ? rowHidden : colHidden).ActiveOrder();
    if (!order) {
        // Visual positions are stored ones: from the bottom, so that no deletion moves a later one.
        for (auto range = merged.rbegin(); range != merged.rend(); ++range)
            remove(range->first, range->second - range->first + 1);
        return;
    }
    // With an order the selected rows (columns) lie anywhere in storage: mark them, then
    // delete the runs of marked stored positions from the bottom.
    std::vector<char> marked(static_cast<size_t>(count), 0);
    for (const auto& range : merged)
        for (int v = range.first; v <= range.second; ++v) {
            const int stored = v < order->count ? static_cast<int>(order->data[v]) : v;
            if (stored >= 0 && stored < count) marked[static_cast<size_t>(stored)] = 1;
        }
    for (int end = count; end > 0;) {
        if (!marked[static_cast<size_t>(end - 1)]) {
            --end;
            continue;
        }
        int start = end - 1;
        while (start > 0 && marked[static_cast<size_t>(start - 1)]) --start;
        remove(start, end - start);
        end = start;
    }
}
