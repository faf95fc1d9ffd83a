#pragma once
// Drawing one string-grid cell after a VARVISSTRUCT style, from the grid's OnDrawCell handler:
// striped and selected backgrounds, per-column text colours and font styles, hidden texts, and
// grey gradient headers with row numbers in the fixed column.
//
// Threads: the UI thread.
#include "var_vis_struct.h"
#include "platform/vcl/controls/grids.h"

// Paints the cell (col, row) in rect on the grid's canvas. text, when not null, is drawn in
// place of the cell's own. An empty fixed-column cell below row 0 takes its row number as its
// text. Only columns 0..19 show text; the others take the record's row colours. A null style
// draws nothing.
void DrawVarVisCell(TStringGrid* grid, int col, int row, const TRect& rect, TGridDrawState state,
                    const VARVISSTRUCT* style, const AnsiString* text);
