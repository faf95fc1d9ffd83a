/*
 * Checks helpers that move text in and out of string grids: a saved form with a carriage return
 * after each cell, pasted text with tabs, and lines split at a chosen separator. Trimming of empty
 * rows, sorting of rectangles and adding a list view item are covered too. Cells are addressed by
 * column first, then row, and row 0 holds the headings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/drawing/grid_helpers.h"

namespace {

void Size(TStringGrid& grid, int columns, int rows) {
    grid.SetColCount(columns);
    grid.SetRowCount(rows);
}

TEST(GridText, RowsAreWrittenWithCellEndsAndEmptyThreeCellRowsLeftOut) {
    TStringGrid two;
    Size(two, 2, 3);
    two.SetCell(0, 0, "h1");
    two.SetCell(0, 1, "a");
    two.SetCell(1, 1, "b");
    AnsiString text;
    // False leaves out row 0. Each cell is followed by \r and each row by \n, so the empty
    // two-cell row still gives "\r\r\n".
    CreateTextualFromGrid(&two, text, false);
    EXPECT_EQ(text, "a\rb\r\n\r\r\n");
    CreateTextualFromGrid(&two, text, true);
    EXPECT_EQ(text, "h1\r\r\na\rb\r\n\r\r\n");

    TStringGrid three;
    Size(three, 3, 3);
    three.SetCell(2, 2, "z");
    // Row 1 has three empty cells and is dropped, so reading this text back would move "z" up a
    // row.
    CreateTextualFromGrid(&three, text, false);
    EXPECT_EQ(text, "\r\rz\r\n");
}

TEST(GridText, ReadBackGrowsTheGridAndDropsQuotes) {
    TStringGrid grid;
    Size(grid, 2, 2);
    AnsiString text("n\rv\r\n'x'\r\"y\"\rextra\r\nlast\r\n");
    // True puts the first line into row 0. The third cell of the second line widens the grid from
    // two columns to three.
    FillGridFromTextual(&grid, text, true, 2);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.GetCell(0, 0), "n");
    EXPECT_EQ(grid.GetCell(0, 1), "x");
    EXPECT_EQ(grid.GetCell(1, 1), "y");
    EXPECT_EQ(grid.GetCell(2, 1), "extra");
    EXPECT_EQ(grid.GetCell(0, 2), "last");

    // Round trip without the header row.
    TStringGrid source;
    Size(source, 2, 3);
    source.SetCell(0, 1, "a");
    source.SetCell(1, 2, "d");
    AnsiString written;
    CreateTextualFromGrid(&source, written, false);
    TStringGrid copy;
    Size(copy, 2, 1);
    // False starts below the heading row, so "a" returns to row 1.
    FillGridFromTextual(&copy, written, false, 1);
    EXPECT_EQ(copy.RowCount(), 3);
    EXPECT_EQ(copy.GetCell(0, 1), "a");
    EXPECT_EQ(copy.GetCell(1, 2), "d");
}

TEST(GridRows, InitAddAndRemoveEmptyRows) {
    TStringGrid grid;
    Size(grid, 4, 4);
    grid.SetCell(3, 3, "old");
    // The empty field between the two separators makes no column, so Unit becomes column 2.
    InitGrid(&grid, "Name;'Value';;Unit", 2, ';');
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetCell(1, 0), "Value");
    EXPECT_EQ(grid.GetCell(2, 0), "Unit");

    // Here an empty field does keep its place, so c lands in column 2. The values go into the
    // empty last row, and a new empty row is added beneath it.
    AddSGRow(&grid, "a;;'c'", ';');
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.GetCell(0, 1), "a");
    EXPECT_EQ(grid.GetCell(1, 1), "");
    EXPECT_EQ(grid.GetCell(2, 1), "c");

    TStringGrid five;
    Size(five, 2, 5);
    five.SetCell(0, 2, "kept");
    five.SetCell(1, 4, "other column");
    // Only column 0 decides: rows 4 and 3 go, the former despite its text in column 1, and row 2
    // stops the removal.
    RemoveLastEmptyRows(&five, 0);
    EXPECT_EQ(five.RowCount(), 3);
    TStringGrid one;
    Size(one, 2, 1);
    // The last remaining row stays even when it is empty.
    RemoveLastEmptyRows(&one, 0);
    EXPECT_EQ(one.RowCount(), 1);
}

TEST(GridPaste, TabsAndLineEndsFillFromTheSelection) {
    TStringGrid grid;
    Size(grid, 4, 4);
    // Once sorted, the selection's upper left cell is column 1, row 1, and the paste starts there.
    grid.SetSelection({2, 3, 1, 1});  // unsorted on purpose
    char text[] = "1\t2\r\n3\t4";
    SetTransferTextToGrid(text, &grid);
    EXPECT_EQ(grid.GetCell(1, 1), "1");
    EXPECT_EQ(grid.GetCell(2, 1), "2");
    EXPECT_EQ(grid.GetCell(1, 2), "3");
    EXPECT_EQ(grid.GetCell(2, 2), "4");
}

TEST(GridPaste, EmptyCellsKeepTheGridAndNothingLandsOutsideIt) {
    TStringGrid grid;
    Size(grid, 2, 2);
    grid.SetCell(0, 0, "kept");
    grid.SetSelection({0, 0, 0, 0});
    char text[] = "\tb\toutside\r\nc\td\toutside-too";
    SetTransferTextToGrid(text, &grid);
    EXPECT_EQ(grid.GetCell(0, 0), "kept");
    EXPECT_EQ(grid.GetCell(1, 0), "b");
    EXPECT_EQ(grid.GetCell(0, 1), "c");
    EXPECT_EQ(grid.GetCell(1, 1), "d");
    // The grid is enlarged so that text stored beyond its old edge would come to light.
    grid.SetColCount(3);
    EXPECT_EQ(grid.GetCell(2, 0), "");
    EXPECT_EQ(grid.GetCell(2, 1), "");

    TStringGrid small;
    Size(small, 1, 1);
    small.SetSelection({0, 0, 0, 0});
    char below[] = "a\r\nb";
    SetTransferTextToGrid(below, &small);
    small.SetRowCount(2);
    EXPECT_EQ(small.GetCell(0, 0), "a");
    EXPECT_EQ(small.GetCell(0, 1), "");
}

TEST(GridRects, SortingAndEquality) {
    const TGridRect r = SortGridRect(5, 1, 2, 3);
    EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Right, r.Bottom}), std::vector<int>({2, 1, 5, 3}));
    const TRect t = SortRect(5, 9, 2, 3);
    EXPECT_EQ(std::vector<int>({t.Left, t.Top, t.Right, t.Bottom}), std::vector<int>({2, 3, 5, 9}));
    // Both rectangles are sorted before they are compared, and each becomes 2, 1, 5, 3; in the
    // next line the second one gets top 2 instead of 1.
    EXPECT_TRUE(isEqual({5, 1, 2, 3}, {2, 3, 5, 1}));
    EXPECT_FALSE(isEqual({5, 1, 2, 3}, {2, 3, 5, 2}));
}

TEST(ListView, AddValAddsCaptionAndSubItem) {
    TListView view;
    char caption[] = "Name";
    char sub[] = "Value";
    AddVal(&view, caption, sub);
    ASSERT_EQ(view.Items.Count(), 1);
    EXPECT_EQ(view.Items[0].Caption, "Name");
    ASSERT_EQ(view.Items[0].SubItems.size(), 1u);
    EXPECT_EQ(view.Items[0].SubItems[0], "Value");
}

}  // namespace
