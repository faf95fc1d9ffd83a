/*
 * Checks the arithmetic behind a sheet's layout: scroll bar values, hiding, sums of widths,
 * reordering and growing, and the stretch of the last column. The tests set fields and arrays
 * directly, run a calculation and compare exact numbers. A column takes one pixel more than its
 * width for its grid line, even when hidden. The shown order lives in index tables beside the
 * stored values, and all arrays of one axis must carry the same order, or the height, name and
 * texts of a row come apart.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/packed/objequ_holder.h"
#include "sheet_setup.h"

namespace {

TEST(SheetGeometry, ScrollArithmetic) {
    vCellEngine sheet;
    Configure(sheet, "fixYCount=1;");
    sheet.visibleRange.Set(0, 1, 3, 5);  // five rows shown
    // Nine of the ten rows scroll. With five shown the page is four ninths of the range, 1000000 *
    // 4 / 9 = 444444.
    EXPECT_EQ(sheet.CalcSBPageSize(true, 1000000, 0), 444444);
    sheet.visibleRange.Set(0, 1, 3, 9);
    EXPECT_EQ(sheet.CalcSBPageSize(true, 1000000, 0), 1000000);
    sheet.visibleRange.Set(0, 1, 3, 1);  // one row: the page is raised to half a thumb
    EXPECT_EQ(sheet.CalcSBPageSize(true, 1000000, 0), GetSystemMetrics(SM_CYVTHUMB) / 2);

    Configure(sheet, "rowCount=11;firstCellY=4;");
    // Rows 1 to 10 can come first, which makes nine steps; row 4 is three steps in, and 3 / 9 of
    // 1000000 is 333333.
    EXPECT_EQ(sheet.CalcSBPosition(true), 333333);
    struct {
        int position, first;
    } const cases[] = {{333333, 3}, {333334, 4}, {1000000, 10}, {0, 1}};
    // The way back rounds down: 333333 * 9 / 1000000 is just under 3 and gives row 1 + 2 = 3,
    // while 333334 reaches 3 and gives row 4.
    for (const auto& c : cases) EXPECT_EQ(sheet.CalcFirstCellBySBPosition(c.position, true), c.first) << c.position;

    Configure(sheet, "rowCount=2;");
    // Only row 1 can come first here, so there are no steps to divide by.
    EXPECT_EQ(sheet.CalcSBPosition(true), 0);
}

TEST(SheetGeometry, HidingKeepsOneScrollableColumnOrRow) {
    vCellEngine sheet;
    Configure(sheet, "colCount=5;fixXCount=1;fixYCount=1;");
    sheet.ChangeColsHidden(true, 1, 2);
    sheet.ChangeColsHidden(true, 4, 4);
    sheet.ChangeColsHidden(true, 2, 4);  // only column 3 is left: nothing changes
    EXPECT_FALSE(sheet.colHidden.Get(3));
    EXPECT_TRUE(sheet.colHidden.Get(2));

    sheet.UnhideAllColsRows(true, true);
    sheet.ChangeColsHidden(true, 0, 2);  // reaching into the fixed columns
    // The request is dropped whole: columns 1 and 2 stay shown as well as the fixed column 0.
    for (int c = 0; c < 5; ++c) EXPECT_FALSE(sheet.colHidden.Get(c)) << c;
    sheet.ChangeRowsHidden(true, 0, 2);  // rows hide, fixed ones too
    EXPECT_TRUE(sheet.rowHidden.Get(0));
    EXPECT_TRUE(sheet.rowHidden.Get(2));

    // This range runs backwards and covers all scrollable columns. It is not refused like the
    // explicit one above: column 1 stays shown while 2 and 4 are hidden.
    sheet.selections.Add(vRect<int>(4, 0, 1, 0));
    sheet.ChangeColsHidden(true, vCellEngine::kSelectedRanges, 0);
    EXPECT_FALSE(sheet.colHidden.Get(1));
    EXPECT_TRUE(sheet.colHidden.Get(2));
    EXPECT_TRUE(sheet.colHidden.Get(4));
    int col = 2;
    EXPECT_TRUE(sheet.DetectNotHiddenX(col, false));
    EXPECT_EQ(col, 1);
}

TEST(SheetGeometry, SizesAndSums) {
    vCellEngine sheet;
    sheet.colWidths.Get(2) = 20;
    sheet.colWidths.Get(3) = 30;
    sheet.colWidths.Get(4) = 40;
    sheet.colHidden.Get(3) = true;
    // The hidden column still counts its grid line: 20 + 40 + 3 = 63, and with its own width 90 +
    // 3 = 93.
    EXPECT_EQ(sheet.CalcColWidths(2, 4, false), 63);
    EXPECT_EQ(sheet.CalcColWidths(2, 4, true), 93);

    sheet.selections.Add(vRect<int>(6, 0, 5, 3));
    // A start of -1 takes the selected columns, 5 and 6.
    sheet.ChangeColsWidth(7, -1, 0);
    EXPECT_EQ(sheet.colWidths.Get(5), 7);
    EXPECT_EQ(sheet.colWidths.Get(6), 7);
    EXPECT_EQ(sheet.colWidths.Get(7), 20);
    Configure(sheet, "fixYCount=2;");
    // Row 9 changes although the selection covers only rows 0 to 3; row 1 is fixed and keeps 16.
    sheet.ChangeRowsHeight(9, -1, 3);
    EXPECT_EQ(sheet.rowHeights.Get(1), 16);
    EXPECT_EQ(sheet.rowHeights.Get(2), 9);
    EXPECT_EQ(sheet.rowHeights.Get(9), 9);
}

// Rows in cycles of several lengths: after a reorder and ApplyITableOrder the stored
// order is what was shown, in every per-row and per-column array.
TEST(SheetGeometry, ApplyingTheOrderStoresWhatWasShown) {
    // One swap, a cycle of three, a cycle of all six, and three swaps at once.
    const std::vector<std::vector<int>> orders = {
        {1, 0, 2, 3, 4, 5}, {1, 2, 0, 3, 4, 5}, {5, 0, 1, 2, 3, 4}, {3, 4, 5, 0, 1, 2}};
    for (const auto& order : orders) {
        vCellEngine sheet;
        Configure(sheet, "rowCount=6;colCount=3;");
        for (int r = 0; r < 6; ++r) {
            sheet.SetValue(0, r, qx(std::to_string(r).c_str()));
            sheet.rowHeights[r] = static_cast<short>(10 + r);
            sheet.vNames[r] = AnsiString(std::to_string(r));
        }
        sheet.colWidths[2] = 77;
        sheet.colHidden[2] = true;
        sheet.RecreateIndexTables();
        auto setRowOrder = [&](auto& array) {
            // Entry i names the stored row shown at place i. With {1, 2, 0, 3, 4, 5} place 0 shows
            // stored row 1, so its height is 11 once the order is applied.
            for (int i = 0; i < 6; ++i) array.indexStore->data[0].data[i] = static_cast<unsigned>(order[i]);
        };
        setRowOrder(sheet.rowHeights);
        setRowOrder(sheet.vNames);
        setRowOrder(sheet.rowHidden);
        // Each column of cells has a row table of its own.
        for (int c = 0; c < 3; ++c) setRowOrder(sheet.cells.columns.data[c]);
        // Columns 0 and 2 are exchanged in widths, hidden flags and cells alike, so the width 77
        // ends at 0 and the row texts end at 2.
        for (auto* array : {&sheet.colWidths}) {
            array->indexStore->data[0].data[0] = 2;
            array->indexStore->data[0].data[2] = 0;
        }
        sheet.colHidden.indexStore->data[0].data[0] = 2;
        sheet.colHidden.indexStore->data[0].data[2] = 0;
        sheet.cells.columns.indexStore->data[0].data[0] = 2;
        sheet.cells.columns.indexStore->data[0].data[2] = 0;
        sheet.SetValue(0, 0, sheet.StoredText(0, 0));  // column 0 shows stored column 2
        sheet.ApplyITableOrder();
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(sheet.rowHeights[r], 10 + order[r]);
            EXPECT_EQ(std::string(sheet.vNames[r].c_str()), std::to_string(order[r]));
            EXPECT_EQ(std::string(sheet.cells.columns[2][r].c_str()), std::to_string(order[r]));
        }
        EXPECT_EQ(sheet.colWidths[0], 77);
        EXPECT_TRUE(sheet.colHidden[0]);
        // With -1 no table is in use: the stored order has become the shown one.
        EXPECT_EQ(sheet.rowHeights.activeIndex, -1);
        EXPECT_EQ(sheet.colHidden.activeIndex, -1);
        EXPECT_EQ(sheet.cells.columns.activeIndex, -1);
    }
}

TEST(SheetGeometry, GrowingWithAnOrderKeepsTheOldRowsInPlace) {
    vCellEngine sheet;
    Configure(sheet, "rowCount=3;allowHorzMoving=true;");
    for (int r = 0; r < 3; ++r) sheet.rowHeights[r] = static_cast<short>(r + 1);
    for (auto* array : {&sheet.rowHeights.indexStore->data[0], &sheet.rowHidden.indexStore->data[0]}) {
        array->data[0] = 2;
        array->data[2] = 0;
    }
    // The sheet grows to 10 columns and 5 rows. The old table entries stay and new rows map to
    // themselves; row 9 below is past the end and maps to 0.
    sheet.SetGridSize(10, 5);
    EXPECT_EQ(sheet.rowHeights.Get(0), 3);
    EXPECT_EQ(sheet.rowHeights.Get(2), 1);
    EXPECT_EQ(sheet.rowHeights.Get(3), 16);
    EXPECT_EQ(sheet.GetDataY(0, nullptr), 2);
    EXPECT_EQ(sheet.GetDataY(4, nullptr), 4);
    EXPECT_EQ(sheet.GetDataY(9, nullptr), 0);
    EXPECT_EQ(sheet.GetDataX(3, nullptr), 3);
}

TEST(SheetGeometry, FirstCellStaysOffHiddenAndFixedCells) {
    vCellEngine sheet;
    Configure(sheet, "fixXCount=2;fixYCount=1;");
    sheet.colHidden.Get(2) = true;
    sheet.colHidden.Get(3) = true;
    sheet.CheckFirstCell(true);
    EXPECT_EQ(sheet.GetLeftCol(), 4);
    EXPECT_EQ(sheet.GetTopRow(), 1);
    // Written straight into the array, because ChangeColsHidden would not hide the last scrollable
    // column.
    for (int c = 2; c < 10; ++c) sheet.colHidden.Get(c) = true;
    int col = 5;
    EXPECT_FALSE(sheet.DetectNotHiddenX(col, true));
}

TEST(SheetGeometry, LastColumnTakesTheRemainingWidth) {
    vCellEngine sheet;
    Configure(sheet, "colCount=3;");
    sheet.colHidden.Get(2) = true;
    sheet.SetVisualSize(100, 50);
    // Column 2 is hidden, so column 1 counts as the last and takes the 57 spare pixels, growing
    // from 20 to 77.
    sheet.ResizeLastColumn();
    // Columns 0 and 1 with their grid lines use 42, the hidden column its line.
    EXPECT_EQ(sheet.colWidths.Get(1), 20 + (100 - 43));
}

}  // namespace
