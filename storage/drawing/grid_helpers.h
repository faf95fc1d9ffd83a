#pragma once
// Texts into and out of string grids and list views.
//
// Grid text form: one line per row, ended by LF; every cell of the row followed by CR.
// Pasted text (the clipboard's): cells separated by tabs, rows ended by CR LF.
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/controls/grids.h"
#include "platform/vcl/controls/list_view.h"
#include "platform/vcl/core/rect.h"

// The grid text form of every row from 0 (withHeader) or 1 to the last. A row of exactly
// three empty cells is left out.
void CreateTextualFromGrid(TStringGrid* grid, AnsiString& text, bool withHeader);
// Reads the grid text form into the rows from 0 (withHeader) or 1, raising the row count to
// the number of lines and the column count to the widest line, then adds extraRows rows.
// Quote characters are dropped and empty lines skipped.
void FillGridFromTextual(TStringGrid* grid, AnsiString& text, bool withHeader, int extraRows);
// Empties the grid and gives it one column per piece of header (no empty pieces, quotes
// dropped), rowCount rows and the pieces in row 0.
void InitGrid(TStringGrid* grid, const AnsiString& header, int rowCount, char separator);
// Writes the pieces of row (empty ones kept, quotes dropped) into the last row from column 0,
// then adds a row. More than 512 pieces throw the SStrings capacity error.
void AddSGRow(TStringGrid* grid, const AnsiString& row, char separator);
// Removes last rows while their cell in column is empty, keeping at least one row.
void RemoveLastEmptyRows(TStringGrid* grid, int column);
// Pastes text at the grid's selection: a tab moves one column right, CR LF to the next row at
// the selection's left column. Empty cells of the text leave the grid's cells as they were;
// cells outside the grid are not written.
void SetTransferTextToGrid(char* text, TStringGrid* grid);
// An item with caption and one sub-item.
void AddVal(TListView* view, char* caption, char* subItem);

// The rectangle with left <= right and top <= bottom.
TRect SortRect(int left, int top, int right, int bottom);
TGridRect SortGridRect(int left, int top, int right, int bottom);
TGridRect SortGridRect(const TGridRect r);
// The same rectangle once both are sorted.
bool isEqual(const TGridRect& a, const TGridRect& b);
