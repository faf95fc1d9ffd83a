/*
 * Calls the sheet's selection, stepping, paging and moving methods directly, without mouse or key
 * input, and checks the resulting rectangles, cursor and column order. Tests set the state a
 * method starts from, such as the drag anchor or the selection list, by hand. The paging test
 * alone sets cell sizes and paints, since its results depend on which cells are shown. In the
 * fixture's sheet, scrollable cells run from 1 to 19 both ways, and these limits recur in the
 * expected values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sheet_surface.h"

namespace {

using Rect = vRect<int>;

vBorderSetOf Dir(vBorderSet d) {
    vBorderSetOf set;
    set << d;
    return set;
}

// 20 columns and 20 rows with one fixed column and one fixed row.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override { sheet.CheckFirstCell(true); }

    vCellEngine& sheet = s.sheet;
    SheetSurface s{200, 100, "colCount=20;rowCount=20;fixXCount=1;fixYCount=1;xPos=1;yPos=1;"};
};

TEST_F(Navigation, ExtendingTheSelectionFollowsWherePressed) {
    // dragStart is the anchor that a press would have left. With pressInFixedCol set, the column
    // of the moving end is ignored and the rectangle runs over columns 1 to 19.
    sheet.dragStart = TPoint{2, 4};
    sheet.pressInFixedCol = true;
    sheet.MoveSelectionEnd(vPoint<int>(0, 7));
    EXPECT_EQ(sheet.selections[0], Rect(1, 4, 19, 7));  // whole rows from the anchor
    EXPECT_EQ(sheet.yPos, 7);
    EXPECT_EQ(sheet.xPos, 1);

    sheet.pressInFixedCol = false;
    sheet.MoveSelectionEnd(vPoint<int>(0, 9));  // a corner in the fixed column goes to the first shown one
    // The rectangle keeps anchor first and moving end second without sorting them, so left 2 can
    // exceed right 1. Code that reads selections must allow for that.
    EXPECT_EQ(sheet.selections[0], Rect(2, 4, 1, 9));
    EXPECT_EQ(sheet.xPos, 1);

    // With the flag off the cursor still follows, but the selection stays as it was.
    sheet.allowMoveSelectionWithMouseDown = false;
    sheet.MoveSelectionEnd(vPoint<int>(5, 5));
    EXPECT_EQ(sheet.selections[0], Rect(2, 4, 1, 9));
    EXPECT_EQ(sheet.xPos, 5);
}

TEST_F(Navigation, SelectAllToggles) {
    sheet.SelectAll(true, false);
    EXPECT_EQ(sheet.selections.count, 1);
    // A second call with everything selected empties the list, and a third selects again. The
    // fixed column and row stay outside the rectangle.
    sheet.SelectAll(true, false);
    EXPECT_EQ(sheet.selections.count, 0);
    sheet.SelectAll(true, false);
    EXPECT_EQ(sheet.selections[0], Rect(1, 1, 19, 19));
}

TEST_F(Navigation, BreakingRowsOutOfASelection) {
    struct Case {
        int row;
        bool removeHit;
        std::vector<Rect> left;
    };
    // Rows 2 to 8 are selected. Taking out row 5 leaves 2 to 4 and 6 to 8; row 2, at the edge,
    // leaves one piece; row 10, outside, is added as a selection of its own. With removeHit false
    // the old rectangle stays and the pieces follow it.
    const Case cases[] = {
        {5, true, {Rect(1, 2, 9, 4), Rect(1, 6, 9, 8)}},
        {2, true, {Rect(1, 3, 9, 8)}},
        {10, true, {Rect(1, 2, 9, 8), Rect(1, 10, 9, 10)}},
        {5, false, {Rect(1, 2, 9, 8), Rect(1, 2, 9, 4), Rect(1, 6, 9, 8)}},
    };
    for (const Case& c : cases) {
        sheet.selections.Resize(0);
        sheet.selections.Add(Rect(1, 2, 9, 8));
        Rect rows(1, c.row, 9, c.row);
        sheet.BreakSelection(sheet.selections, rows, c.removeHit, true);
        // Stops the test on a wrong count, so that the loop below does not index past the list.
        ASSERT_EQ(sheet.selections.count, static_cast<int>(c.left.size())) << c.row;
        for (size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(sheet.selections[static_cast<int>(i)], c.left[i]) << c.row;
    }
    sheet.selections.Resize(0);
    sheet.selections.Add(Rect(2, 1, 8, 9));
    Rect cols(4, 1, 4, 9);
    // The same split by columns: 2 to 8 without 4 gives 2 to 3 and 5 to 8.
    sheet.BreakSelectionVert(sheet.selections, cols, true, true);
    ASSERT_EQ(sheet.selections.count, 2);
    EXPECT_EQ(sheet.selections[0], Rect(2, 1, 3, 9));
    EXPECT_EQ(sheet.selections[1], Rect(5, 1, 8, 9));
}

TEST_F(Navigation, PointizingAndBoundingSelections) {
    sheet.selections.Resize(0);
    sheet.selections.Add(Rect(2, 3, 6, 9));
    sheet.PointizeSelection(vbsUpLeft, nullptr);
    EXPECT_EQ(sheet.selections[0], Rect(2, 3, 2, 3));
    EXPECT_EQ(sheet.xPos, 2);
    EXPECT_EQ(sheet.yPos, 3);

    sheet.SetGridSize(5, 20);
    sheet.selections.Resize(0);
    sheet.selections.Add(Rect(0, 0, 0, 0));
    // With 5 columns and 20 rows the limits are 1 to 4 and 1 to 19, so 0,2,5,30 is cut to
    // 1,2,4,19. The rectangle before it holds just the fixed corner and is dropped.
    sheet.selections.Add(Rect(0, 2, 5, 30));
    sheet.CheckSelectionsBounds();
    ASSERT_EQ(sheet.selections.count, 1);
    EXPECT_EQ(sheet.selections[0], Rect(1, 2, 4, 19));
}

TEST_F(Navigation, SteppingPassesHiddenCellsAndStopsAtTheEdge) {
    int col = 19, row = 5;
    vBorderSetOf right = Dir(vbsRight);
    // On failure the position is left untouched, so a caller can go on using it.
    EXPECT_FALSE(sheet.FindNextVisCellByDir(right, col, row));
    EXPECT_EQ(col, 19);

    sheet.ChangeColsHidden(true, 4, 5);
    col = 3;
    EXPECT_TRUE(sheet.FindNextVisCellByDir(right, col, row));
    EXPECT_EQ(col, 6);
    vBorderSetOf both = Dir(vbsLeft);
    both << vbsRight << vbsUp << vbsDown;
    // Column 6 goes left to 3, past the hidden 5 and 4, and row 5 goes up to 4.
    EXPECT_TRUE(sheet.FindNextVisCellByDir(both, col, row));  // left and up win
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 4);

    col = 1;
    vBorderSetOf left = Dir(vbsLeft);
    EXPECT_FALSE(sheet.FindNextVisCellByDir(left, col, row));
    EXPECT_EQ(col, 1);

    // Column 0 stays unhidden but is fixed, so it does not count as a place to go and the search
    // fails.
    for (int c = 1; c < 20; ++c) sheet.colHidden.Get(c) = true;
    int any = 3;
    EXPECT_FALSE(sheet.DetectNotHiddenX(any, false));
}

TEST_F(Navigation, PagesAndBringingCellsIntoView) {
    s.Sizes(20, 10);
    s.Paint();
    const Rect shown = sheet.GetVisibleRect(true);
    vBorderSetOf down = Dir(vbsDown);
    EXPECT_TRUE(sheet.ScrollWindow(down, true));
    EXPECT_EQ(sheet.firstCellY, shown.bottom + 1);
    vBorderSetOf up = Dir(vbsUp);
    EXPECT_TRUE(sheet.ScrollWindow(up, true));
    EXPECT_EQ(sheet.firstCellY, 1);

    sheet.GetVisibleRect(true);
    // A cell two columns beyond the right edge moves the first shown column by just two, from 1 to
    // 3. Column 2 then lies left of the view and becomes the first one.
    sheet.MakeCellVisible(vPoint<int>(shown.right + 2, 3));
    EXPECT_EQ(sheet.firstCellX, 1 + 2);
    sheet.GetVisibleRect(true);
    sheet.MakeCellVisible(vPoint<int>(2, 3));
    EXPECT_EQ(sheet.firstCellX, 2);

    sheet.xPos = 30;
    sheet.yPos = 0;
    sheet.CorrectCurrentPos();
    EXPECT_EQ(sheet.xPos, 19);
    EXPECT_EQ(sheet.yPos, 1);
}

TEST_F(Navigation, MovingColumnsAndRows) {
    struct Case {
        int from, to;
        std::vector<int> order;
    };
    const Case cases[] = {
        {1, 4, {0, 2, 3, 1, 4, 5}},
        {4, 1, {0, 4, 1, 2, 3, 5}},
        {2, 3, {0, 1, 2, 3, 4, 5}},
        {-1, 3, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, because moves add up in the stored order.
        SheetSurface t{200, 100, "colCount=6;rowCount=6;allowVertMoving=true;allowHorzMoving=true;"};
        t.sheet.editCell = TPoint{c.from, 0};
        t.sheet.MoveColumn(c.from, c.to);
        t.sheet.MoveRow(c.from, c.to);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(t.sheet.GetDataX(i, nullptr), c.order[static_cast<size_t>(i)]) << c.from << "->" << c.to;
            EXPECT_EQ(t.sheet.GetDataY(i, nullptr), c.order[static_cast<size_t>(i)]) << c.from << "->" << c.to;
        }
        // The column is inserted before "to". Moving right, its own removal shifts the rest, so 1
        // to 4 lands at 3; moving left, 4 to 1 lands at 1. The edit cell has to travel with its
        // column.
        const int landed = c.from == 1 && c.to == 4 ? 3 : c.from == 4 && c.to == 1 ? 1 : c.from;
        EXPECT_EQ(t.sheet.editCell.X, landed) << c.from << "->" << c.to;
    }
    sheet.MoveColumn(1, 4);  // moving off: nothing
    EXPECT_EQ(sheet.GetDataX(1, nullptr), 1);
}

}  // namespace
