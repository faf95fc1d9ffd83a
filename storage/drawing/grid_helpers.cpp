/*
 * Moves text between string grids and plain strings: whole grids use a carriage return after each
 * cell and a line feed after each row, while single rows and headers use a separator of the
 * caller's choice. Texts are split by BreakList into lists sized beforehand, and the pieces are
 * then written cell by cell. Pasting starts at the selection, whose corners the rectangle helpers
 * first put in order.
 */
#include "grid_helpers.h"

#include <algorithm>
#include <string>

#include "storage/texts/sstrings.h"

namespace {

constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
// The line of a row of three empty cells, which CreateTextualFromGrid leaves out.
constexpr const char* kEmptyThreeCellLine = "\r\r\r";
// The pieces AddSGRow takes from one row text.
constexpr int32_t kRowPieces = 512;

// A list with room for every piece text can give.
int32_t PiecesRoom(const AnsiString& text, char separator) {
    // A text with n separators has at most n + 1 pieces, so "a;b;" gets room for three and an
    // empty text for one.
    return static_cast<int32_t>(std::count(text.str().begin(), text.str().end(), separator)) + 1;
}

}  // namespace

// The last cell of a row gets its carriage return too: cells a and b give "a\rb\r\n". The text is
// emptied even for a null grid.
void CreateTextualFromGrid(TStringGrid* grid, AnsiString& text, bool withHeader) {
    text = "";
    if (!grid) return;
    for (int row = withHeader ? 0 : 1; row < grid->RowCount(); ++row) {
        AnsiString line;
        for (int column = 0; column < grid->ColCount(); ++column) line += grid->GetCell(column, row) + kCarriageReturn;
        if (line == kEmptyThreeCellLine) continue;
        text += line + kLineFeed;
    }
}

void FillGridFromTextual(TStringGrid* grid, AnsiString& text, bool withHeader, int extraRows) {
    if (!grid) return;
    SStrings lines(PiecesRoom(text, kLineFeed));
    BreakList(text, &lines, kLineFeed, false, true);
    const int first = withHeader ? 0 : 1;
    if (grid->RowCount() < lines.used) grid->SetRowCount(lines.used);
    for (int32_t i = 0; i < lines.used; ++i) {
        SStrings cells(PiecesRoom(lines[i], kCarriageReturn));
        BreakList(lines[i], &cells, kCarriageReturn, true, true);
        // Columns are only added, as wider lines turn up; cells past the end of a short line keep
        // what they held.
        if (grid->ColCount() < cells.used) grid->SetColCount(cells.used);
        for (int32_t j = 0; j < cells.used; ++j) grid->SetCell(j, first + i, cells[j]);
    }
    grid->SetRowCount(grid->RowCount() + extraRows);
}

void InitGrid(TStringGrid* grid, const AnsiString& header, int rowCount, char separator) {
    if (!grid) return;
    // This runs over the old column count, so it has to come before the header sets the new one.
    for (int column = 0; column < grid->ColCount(); ++column) grid->ClearColumn(column);
    SStrings pieces(PiecesRoom(header, separator));
    BreakList(header, &pieces, separator, false, true);
    grid->SetColCount(pieces.used);
    grid->SetRowCount(rowCount);
    for (int32_t k = 0; k < pieces.used; ++k) grid->SetCell(k, 0, pieces[k]);
}

void AddSGRow(TStringGrid* grid, const AnsiString& row, char separator) {
    if (!grid) return;
    SStrings pieces(kRowPieces);
    BreakList(row, &pieces, separator, true, true);
    // The last row is taken as the free one: in a grid of 3 rows the pieces go into row 2, and a
    // fourth row becomes the next free one. A grid with a header needs at least 2 rows, or the
    // header is overwritten.
    const int last = grid->RowCount() - 1;
    for (int32_t k = 0; k < pieces.used; ++k) grid->SetCell(k, last, pieces[k]);
    grid->SetRowCount(grid->RowCount() + 1);
}

// Goes up from the bottom and stops at the first row with text in the given column. That column
// alone decides, so text elsewhere does not save a row; row 0 stays.
void RemoveLastEmptyRows(TStringGrid* grid, int column) {
    if (!grid) return;
    while (grid->RowCount() > 1 && grid->GetCell(column, grid->RowCount() - 1).IsEmpty())
        grid->SetRowCount(grid->RowCount() - 1);
}

// Collects characters until a separator completes a cell. A tab sets state to 2 at once, while
// carriage return and line feed add 1 each, so that the pair ends one cell. With the selection at
// column 1, row 1, "a\tb\r\nc" puts a in (1,1), b in (2,1) and c in (1,2).
void SetTransferTextToGrid(char* text, TStringGrid* grid) {
    if (!text || !grid) return;
    const TGridRect selection = SortGridRect(grid->Selection());
    int column = selection.Left;
    int row = selection.Top;
    int pendingColumn = 0;
    int pendingRow = 0;
    std::string collected;
    int state = 0;
    const auto inside = [grid](int c, int r) {
        return c >= 0 && r >= 0 && c < grid->ColCount() && r < grid->RowCount();
    };
    for (const char* p = text; *p; ++p) {
        const bool separator = *p == kTab || *p == kCarriageReturn || *p == kLineFeed;
        // The target cell is noted before the separator moves column or row; the line feed of a
        // pair finds state 1 and leaves it alone.
        if (separator && state == 0) {
            pendingColumn = column;
            pendingRow = row;
        }
        if (*p == kTab) {
            ++column;
            state = 2;
        } else if (*p == kCarriageReturn) {
            column = selection.Left;
            ++state;
        } else if (*p == kLineFeed) {
            ++row;
            ++state;
        } else {
            collected += *p;
        }
        if (state >= 2) {
            if (inside(pendingColumn, pendingRow) && !collected.empty())
                grid->SetCell(pendingColumn, pendingRow, AnsiString(collected));
            collected.clear();
            state = 0;
        }
    }
    // The last cell gets the same inside-the-grid test as the others.
    if (!collected.empty() && inside(column, row)) grid->SetCell(column, row, AnsiString(collected));
}

void AddVal(TListView* view, char* caption, char* subItem) {
    if (!view) return;
    TListItem* item = view->Items.Add();
    item->Caption = caption;
    item->SubItems.push_back(AnsiString(subItem));
}

TRect SortRect(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

TGridRect SortGridRect(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

TGridRect SortGridRect(const TGridRect r) { return SortGridRect(r.Left, r.Top, r.Right, r.Bottom); }

// Corner order does not matter: (0,0,2,3) equals (2,3,0,0).
bool isEqual(const TGridRect& a, const TGridRect& b) {
    const TGridRect x = SortGridRect(a);
    const TGridRect y = SortGridRect(b);
    return x.Left == y.Left && x.Top == y.Top && x.Right == y.Right && x.Bottom == y.Bottom;
}
