#pragma once
// Widening string-grid columns and the header row to fit their texts.
//
// Threads: the UI thread.
#include <cstdint>

#include "platform/vcl/controls/grids.h"

// Which columns and rows OptimizeGridCellsLength measures.
struct STRINGGRIDOPTIMIZETASK {
    STRINGGRIDOPTIMIZETASK() = default;
    // Every column and every row of the grid, 5 pixels to spare.
    explicit STRINGGRIDOPTIMIZETASK(const TStringGrid& grid);

    int32_t FirstCol = 0;
    int32_t LastCol = 0;
    int32_t Rows = 0;       // how many rows to measure; -1: all
    uint8_t FromEnd = 0;    // the rows measured are the last ones, else the first
    int32_t ExtraWidth = 0; // pixels added to the widest text
};

// kind 0 widens the columns, 1 raises the header row (row 0), 2 does both; other kinds do
// nothing. A column becomes as wide as its widest measured text plus the extra width, the
// header row as tall as its tallest text plus 2; neither ever shrinks. A null task measures
// the whole grid. Columns outside the grid are left out.
void OptimizeGridCellsLength(TStringGrid* grid, int kind, const STRINGGRIDOPTIMIZETASK* task);
