/*
 * Checks what a sheet does with its lists of selected rectangles, and how its rows are found,
 * added and deleted. A Rect holds left, top, right and bottom, with the right column and bottom
 * row included, so Rect(3, 4, 3, 4) is one cell. The tests fill the sheet's lists and cells
 * directly, run an operation, then read back the lists, the position in xPos and yPos, or the
 * cells. Tests that set no size rely on a new sheet having 10 columns and 10 rows.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/packed/objequ_holder.h"
#include "sheet_setup.h"

namespace {

using Rect = vRect<int>;

TEST(SheetSelections, ShrinkingCutsNormalisesAndDrops) {
    vCellEngine sheet;
    sheet.selections.Add(Rect(2, 3, 5, 8));
    sheet.selections.Add(Rect(4, 0, 6, 1));
    sheet.selections.Add(Rect(5, 8, 2, 3));
    // With 4 columns and 6 rows the last cell is 3,5, so the first rectangle is cut there. The
    // second starts at column 4 and is dropped. The third has its corners swapped, is put in order
    // and cut, and stays in the list although it now equals the first.
    sheet.ShrinkSelectionSizes(sheet.selections, 4, 6);
    ASSERT_EQ(sheet.selections.count, 2);
    EXPECT_EQ(sheet.selections[0], Rect(2, 3, 3, 5));
    EXPECT_EQ(sheet.selections[1], Rect(2, 3, 3, 5));

    // Row 1 lies in the two fixed rows, and the position goes to the first scrolled row, 4, not to
    // row 2 just below the fixed ones.
    Configure(sheet, "fixYCount=2;firstCellY=4;");
    sheet.yPos = 1;
    sheet.CheckSelectionsSize();
    EXPECT_EQ(sheet.yPos, 4);
}

TEST(SheetSelections, MovingAListByItsUpperLeftCorner) {
    vCellEngine sheet;
    vCellEngine::RectList list;
    int column = 0, row = 0;
    sheet.GetUpLeftOfSelectionTo(column, row, list);
    EXPECT_EQ(column, 10);
    EXPECT_EQ(row, 10);
    list.Add(Rect(2, 3, 4, 5));
    list.Add(Rect(6, 1, 7, 2));
    // The corner belongs to the list as a whole: column 2 comes from the first rectangle, row 1
    // from the second. Both therefore move by the same 8 columns and 19 rows and keep their places
    // relative to each other.
    sheet.MoveUpLeftOfSelectionTo(10, 20, list);
    EXPECT_EQ(list[0], Rect(10, 22, 12, 24));
    EXPECT_EQ(list[1], Rect(14, 20, 15, 21));
}

TEST(SheetSelections, FindingRowsByContent) {
    vCellEngine sheet;
    sheet.SetValue(0, 0, "head");
    sheet.SetValue(3, 0, "Gain");
    sheet.SetValue(3, 4, "-6");
    sheet.SetValue(0, 4, "first");
    EXPECT_EQ(sheet.GetItemByHead("Gain", 4), "-6");
    // An unknown head falls back to column 0 of the row instead of giving an empty text.
    EXPECT_EQ(sheet.GetItemByHead("none", 4), "first");
    sheet.SetItemByHead("Gain", "+2", 5);
    EXPECT_EQ(sheet.StoredText(3, 5), "+2");

    EXPECT_TRUE(sheet.SetPosToItemC("-6", 3, false));
    EXPECT_EQ(sheet.xPos, 3);
    EXPECT_EQ(sheet.yPos, 4);
    // A failed search must leave both the position and the selection made by the search before it.
    EXPECT_FALSE(sheet.SetPosToVNamed("nobody", true));
    EXPECT_EQ(sheet.yPos, 4);
    ASSERT_EQ(sheet.selections.count, 1);
    EXPECT_EQ(sheet.selections[0], Rect(3, 4, 3, 4));
}

// Rows 0, 1 and 3 go, so b and c move up to rows 0 and 1, names and cells together. The two
// neighbouring a rows matter: a loop that stepped on after a delete would miss the second one.
TEST(SheetSelections, DeletingEveryRowOfAName) {
    vCellEngine sheet;
    Configure(sheet, "rowCount=5;");
    const char* names[] = {"a", "a", "b", "a", "c"};
    for (int r = 0; r < 5; ++r) {
        sheet.vNames[r] = names[r];
        sheet.SetValue(0, r, names[r]);
    }
    sheet.DeleteByVName("a", -1, -1);
    EXPECT_EQ(sheet.RowCount(), 2);
    EXPECT_EQ(sheet.GetVName(0), "b");
    EXPECT_EQ(sheet.StoredText(0, 1), "c");
}

TEST(SheetSelections, ReadingSelectedRows) {
    vCellEngine sheet;
    for (int r = 0; r < 10; ++r) sheet.SetValue(2, r, qx(std::to_string(r).c_str()));
    sheet.selections.Add(Rect(0, 3, 0, 5));
    ObjArray<qx> texts;
    // The selection covers column 0 only, yet its rows are read in column 2. Of rows 3 to 5 just
    // the top one gives a text.
    sheet.GetListOfSelectedInColumn(texts, 2, 0, 10);
    ASSERT_EQ(texts.count, 1);
    EXPECT_EQ(texts[0], "3");

    sheet.vNames[4] = "four";
    sheet.selections.Add(Rect(0, 4, 0, 4));
    ObjArray<qx> names;
    // Rows 3 and 5 have no name set but still count.
    sheet.GetListOfVNamesSelected(names, -1, 0);
    EXPECT_EQ(names.count, 4);  // rows 3 to 5, row 4 twice
}

TEST(SheetSelections, MarkingStepsInReadingOrder) {
    vCellEngine sheet;
    vCellEngine::vMarkingType marking;
    marking.rects.Add(Rect(1, 1, 2, 2));
    marking.rects.Add(Rect(5, 5, 5, 6));
    vBorderSetOf right;
    right << vbsRight;
    // A step to the right runs along the row, then to the left end of the next row, then into the
    // next rectangle. After the last cell, 5,6, wrapping returns to 1,1; without it the step
    // leaves the marking, to 5,7.
    struct {
        int column, row;
        bool wrap;
        int nextColumn, nextRow;
    } const cases[] = {
        {1, 1, true, 2, 1}, {2, 1, true, 1, 2}, {2, 2, true, 5, 5}, {5, 6, true, 1, 1}, {5, 6, false, 5, 7},
    };
    for (const auto& c : cases) {
        int column = c.column, row = c.row;
        sheet.GetNextInMarking(&marking, column, row, right, c.wrap);
        EXPECT_EQ(column, c.nextColumn) << c.column << "," << c.row;
        EXPECT_EQ(row, c.nextRow) << c.column << "," << c.row;
    }
    int column = 1, row = 1;
    sheet.GetNextInMarking(&marking, column, row, vBorderSetOf(), true);
    EXPECT_EQ(column, 1);
}

TEST(SheetSelections, BreakingAndPointing) {
    vCellEngine sheet;
    Configure(sheet, "rowCount=20;colCount=20;fixXCount=1;fixYCount=1;");
    // Taking row 5 out of rows 2 to 8 leaves 2 to 4 and 6 to 8, and row 2 at the edge leaves a
    // single piece. Row 10 hits nothing and is added as a selection of its own. Without removeHit
    // the whole rectangle stays and the pieces are appended after it.
    struct {
        int row;
        bool removeHit;
        std::vector<Rect> after;
    } const cases[] = {
        {5, true, {Rect(1, 2, 4, 4), Rect(1, 6, 4, 8)}},
        {2, true, {Rect(1, 3, 4, 8)}},
        {10, true, {Rect(1, 2, 4, 8), Rect(1, 10, 4, 10)}},
        {5, false, {Rect(1, 2, 4, 8), Rect(1, 2, 4, 4), Rect(1, 6, 4, 8)}},
    };
    for (const auto& c : cases) {
        sheet.selections.Resize(0);
        sheet.selections.Add(Rect(1, 2, 4, 8));
        Rect rows(1, c.row, 4, c.row);
        sheet.BreakSelection(sheet.selections, rows, c.removeHit, true);
        ASSERT_EQ(sheet.selections.count, static_cast<int>(c.after.size())) << c.row;
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(sheet.selections[static_cast<int>(i)], c.after[i]);
    }

    sheet.selections.Resize(0);
    sheet.selections.Add(Rect(2, 3, 6, 9));
    sheet.PointizeSelection(vbsUpLeft, nullptr);
    EXPECT_EQ(sheet.selections[0], Rect(2, 3, 2, 3));
    EXPECT_EQ(sheet.xPos, 2);
    EXPECT_EQ(sheet.yPos, 3);

    sheet.SelectAll(true, false);
    EXPECT_EQ(sheet.selections[0], Rect(1, 1, 19, 19));
    // Selecting all a second time clears the selection; the first call took everything but the
    // fixed row and column.
    sheet.SelectAll(true, false);
    EXPECT_EQ(sheet.selections.count, 0);
}

TEST(SheetSelections, ClearingFillsOnlyGridCells) {
    vCellEngine sheet;
    sheet.selections.Add(Rect(8, 8, 12, 12));
    // The selection reaches to 12,12, but filling stops at 9,9 and must not make the cell store
    // grow.
    sheet.ClearAtSelection("x");
    EXPECT_EQ(sheet.StoredText(9, 9), "x");
    EXPECT_EQ(sheet.cells.GetRowCount(), 10);
    EXPECT_EQ(sheet.cells.GetColumnCount(), 10);
}

TEST(SheetEditing, AddingAndDeletingRows) {
    vCellEngine sheet;
    Configure(sheet, "fixXCount=1;");
    sheet.AddRows(vCellEngine::kNoEnd, 3, "x");
    EXPECT_EQ(sheet.RowCount(), 13);
    EXPECT_TRUE(sheet.StoredText(0, 10).IsEmpty());
    EXPECT_EQ(sheet.StoredText(1, 10), "x");
    EXPECT_EQ(sheet.StoredText(9, 12), "x");
    EXPECT_EQ(sheet.rowHeights.count, 13);

    for (int r = 0; r < 13; ++r) sheet.SetValue(0, r, qx(std::to_string(r).c_str()));
    // A negative count deletes upwards from the given row, which itself stays: rows 3 and 4 go,
    // and the old row 5 becomes row 3.
    sheet.DeleteRows(5, -2);
    EXPECT_EQ(sheet.RowCount(), 11);
    EXPECT_EQ(sheet.StoredText(0, 3), "5");
    EXPECT_EQ(sheet.vNames.count, 11);
}

// New rows hold the text in the body and nothing in the fixed column, wherever they go: in
// the middle, where the rows after them lay, and at the end after a delete, where the deleted
// rows' texts lay.
TEST(SheetEditing, NewRowsAreEmptyInTheFixedColumn) {
    const struct {
        const char* what;
        int deleteCount;  // rows deleted from row 3 first
        int at;
        std::vector<std::string> rows;  // the cells of each row, joined by '|'
    } cases[] = {
        {"in the middle", 0, 2, {"a0|b0|c0", "a1|b1|c1", "|new|new", "|new|new", "a2|b2|c2", "a3|b3|c3", "a4|b4|c4"}},
        {"at the end after a delete", 2, vCellEngine::kNoEnd, {"a0|b0|c0", "a1|b1|c1", "a2|b2|c2", "|new|new", "|new|new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vCellEngine sheet;
        Configure(sheet, "colCount=3;rowCount=5;fixXCount=1;");
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 3; ++col) sheet.SetValue(col, r, qx((std::string(1, 'a' + col) + std::to_string(r)).c_str()));
        if (c.deleteCount > 0) sheet.DeleteRows(3, c.deleteCount);
        sheet.AddRows(c.at, 2, "new");
        const auto cell = [&sheet](int col, int r) {
            const qx text = sheet.StoredText(col, r);
            return std::string(text.c_str() ? text.c_str() : "");
        };
        std::vector<std::string> rows;
        for (int r = 0; r < sheet.RowCount(); ++r) rows.push_back(cell(0, r) + "|" + cell(1, r) + "|" + cell(2, r));
        // Comparing whole lists checks the row count too: 5 + 2 = 7 in the first case, 5 - 2 + 2 =
        // 5 in the second.
        EXPECT_EQ(rows, c.rows);
    }
}

}  // namespace
