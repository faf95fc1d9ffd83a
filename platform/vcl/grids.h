#pragma once
// TStringGrid: a grid of texts with a selection, as far as the grid helpers use it. Cells
// are addressed (column, row) from 0. A cell may be written outside the current size; it
// is kept and shows when the grid grows to it, and a grid that shrinks drops the cells it
// leaves behind. As in the VCL, the grid has at least one column and one row.
#include <map>
#include <utility>

#include "platform/vcl/ansi_string.h"

// A rectangle of cells, its corners given as columns (Left, Right) and rows (Top, Bottom).
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TStringGrid {
public:
    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Values below 1 count as 1.
    void SetColCount(int count);
    void SetRowCount(int count);

    // The empty text for a cell never written or at a negative index.
    AnsiString GetCell(int column, int row) const;
    // A negative index writes nothing.
    void SetCell(int column, int row, const AnsiString& text);
    // Empties every cell of one column.
    void ClearColumn(int column);

    TGridRect Selection;

private:
    void DropCellsOutside();

    int colCount_ = 5;
    int rowCount_ = 5;
    std::map<std::pair<int, int>, AnsiString> cells_;  // (column, row) -> text
};
