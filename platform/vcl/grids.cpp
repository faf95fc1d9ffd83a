/*
 * Keeps grid texts in a map that holds only non-empty cells: writing an empty text erases the
 * entry, and reading a missing one gives an empty text.
 */
#include "platform/vcl/grids.h"

void TStringGrid::SetColCount(int count) {
    const int old = colCount_;
    colCount_ = count < 1 ? 1 : count;
    if (colCount_ < old) DropCellsOutside();
}

void TStringGrid::SetRowCount(int count) {
    const int old = rowCount_;
    rowCount_ = count < 1 ? 1 : count;
    if (rowCount_ < old) DropCellsOutside();
}

AnsiString TStringGrid::GetCell(int column, int row) const {
    const auto cell = cells_.find({column, row});
    return cell == cells_.end() ? AnsiString() : cell->second;
}

void TStringGrid::SetCell(int column, int row, const AnsiString& text) {
    if (column < 0 || row < 0) return;
    if (text.IsEmpty()) cells_.erase({column, row});
    else cells_[{column, row}] = text;
}

void TStringGrid::ClearColumn(int column) {
    std::erase_if(cells_, [column](const auto& cell) { return cell.first.first == column; });
}

void TStringGrid::DropCellsOutside() {
    // Both limits are tested whichever one shrank, so going from 5 columns to 4 also drops a cell
    // stored at row 9 of a 5-row grid.
    std::erase_if(cells_, [this](const auto& cell) {
        return cell.first.first >= colCount_ || cell.first.second >= rowCount_;
    });
}
