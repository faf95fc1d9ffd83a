#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cells/engine/variable_value_sourcer.h"
#include "storage/packed/objequ_holder.h"
#include "sheet_setup.h"

namespace {

class SourcerEventLog : public vVariableValueSourcer {
public:
    bool SendCommandArg(int event, void*) override {
        seen.push_back(std::to_string(event) + ":" + std::to_string(argX) + "," + std::to_string(argY));
        return true;
    }
    std::vector<std::string> seen;
};

// A sheet of one header row and the given texts in column 0 below it. Every body row i
// (from 1) carries "r<i>" in column 1, the name "n<i>" and the height 10 + i, so that a
// row that moves whole can be told from one torn apart.
void Fill(vCellEngine& sheet, const std::vector<std::string>& texts, bool rowMoving) {
    const int rows = static_cast<int>(texts.size()) + 1;
    Configure(sheet, ("colCount=2;fixYCount=1;rowCount=" + std::to_string(rows) + ";").c_str());
    sheet.SetValue(0, 0, "head");
    for (int r = 1; r < rows; ++r) {
        sheet.SetValue(0, r, qx(texts[r - 1].c_str()));
        sheet.SetValue(1, r, qx(("r" + std::to_string(r)).c_str()));
        sheet.vNames[r] = AnsiString("n" + std::to_string(r));
        sheet.rowHeights[r] = static_cast<short>(10 + r);
    }
    sheet.SetAllowHorzMoving(rowMoving);
}

}  // namespace

// Each case lists the column texts of rows 1.. and, after the sort, which stored row each
// visual row shows. Texts order as qx::Compare orders them: the empty text first, digits
// character by character before letters, a lower-case letter before its capital.
TEST(SheetOrder, SortingMovesWholeRows) {
    struct {
        std::vector<std::string> texts;
        uint8_t order;
        std::vector<int> hidden;  // stored rows hidden before the sort
        std::vector<int> shown;   // stored row at visual rows 1..
    } const cases[] = {
        {{"b", "a", "c"}, 1, {}, {2, 1, 3}},
        {{"b", "a", "c"}, 2, {}, {3, 1, 2}},
        {{"b", "a", "c"}, 3, {}, {1, 2, 3}},
        {{"x", "a", "x", "a"}, 1, {}, {2, 4, 1, 3}},  // equal texts keep their order
        {{"x", "a", "x", "a"}, 2, {}, {1, 3, 2, 4}},
        {{"b", "a", "c"}, 1, {3, 1}, {2, 1, 3}},  // hidden rows sort with the others
        {{"10", "B", "9", "", "b", "a"}, 1, {}, {4, 1, 3, 6, 5, 2}},
    };
    for (const auto& c : cases) {
        vCellEngine sheet;
        Fill(sheet, c.texts, true);
        for (int r : c.hidden) sheet.rowHidden[r] = true;
        sheet.VSort(0, c.order);
        std::string label = std::to_string(c.order) + " over";
        for (const auto& t : c.texts) label += " '" + t + "'";
        EXPECT_EQ(CellText(sheet, 0, 0), "head") << label;
        for (size_t v = 0; v < c.shown.size(); ++v) {
            const int row = static_cast<int>(v) + 1, stored = c.shown[v];
            EXPECT_EQ(CellText(sheet, 0, row), c.texts[stored - 1]) << label << " row " << row;
            EXPECT_EQ(CellText(sheet, 1, row), "r" + std::to_string(stored)) << label << " row " << row;
            EXPECT_EQ(std::string(sheet.GetVName(row).c_str()), "n" + std::to_string(stored)) << label;
            EXPECT_EQ(sheet.rowHeights.Get(row), 10 + stored) << label;
            bool hidden = false;
            EXPECT_EQ(sheet.GetDataY(row, &hidden), stored) << label;
            EXPECT_EQ(hidden, std::find(c.hidden.begin(), c.hidden.end(), stored) != c.hidden.end()) << label;
        }
        EXPECT_EQ(sheet.sortState, c.order);
    }
}

// More than ten rows take the quicksort: the result is ordered and every row is still whole.
TEST(SheetOrder, SortingManyRowsKeepsEveryRow) {
    std::vector<std::string> texts;
    unsigned seed = 7;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        texts.push_back(std::to_string((seed >> 16) % 50));
    }
    for (int order : {1, 2}) {
        vCellEngine sheet;
        Fill(sheet, texts, true);
        sheet.VSort(0, static_cast<uint8_t>(order));
        std::vector<bool> seen(texts.size() + 1, false);
        for (int row = 1; row <= 300; ++row) {
            const int stored = sheet.GetDataY(row, nullptr);
            ASSERT_TRUE(stored >= 1 && stored <= 300 && !seen[stored]);
            seen[stored] = true;
            EXPECT_EQ(CellText(sheet, 1, row), "r" + std::to_string(stored));
            if (row > 1) {
                const int step = sheet.StoredText(0, row - 1).Compare(sheet.StoredText(0, row));
                EXPECT_NE(step, order == 1 ? 1 : -1) << "row " << row;
            }
        }
    }
}

// Without row moving the rows are stored in the sorted order, still whole.
TEST(SheetOrder, SortingWithoutRowMovingStoresWholeRows) {
    vCellEngine sheet;
    Fill(sheet, {"b", "a", "c"}, false);
    SourcerEventLog log;
    sheet.SetInformedObject(&log);
    sheet.VSort(0, 1);
    EXPECT_EQ(CellText(sheet, 0, 1) + CellText(sheet, 0, 2) + CellText(sheet, 0, 3), "abc");
    EXPECT_EQ(CellText(sheet, 1, 1) + CellText(sheet, 1, 2) + CellText(sheet, 1, 3), "r2r1r3");
    EXPECT_EQ(std::string(sheet.GetVName(1).c_str()) + sheet.GetVName(2).c_str(), "n2n1");
    EXPECT_EQ(sheet.rowHeights[1], 12);
    EXPECT_EQ(CellText(sheet, 0, 0), "head");
    sheet.VSort(0, 2);
    EXPECT_EQ(CellText(sheet, 1, 1) + CellText(sheet, 1, 2) + CellText(sheet, 1, 3), "r3r1r2");
    EXPECT_EQ(sheet.rowHeights.activeIndex, -1);
    EXPECT_EQ(sheet.cells.columns[0].activeIndex, -1);
    sheet.VSort(-1, 1);
    sheet.VSort(2, 1);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"13:0,1", "14:0,0", "13:0,2", "14:0,0"}));
}

TEST(SheetOrder, OrderAndHiddenStateGoToAnotherSheet) {
    vCellEngine from, to;
    for (auto* sheet : {&from, &to}) Configure(*sheet, "colCount=6;rowCount=5;allowVertMoving=true;allowHorzMoving=true;");
    from.MoveColumn(1, 4);
    from.MoveRow(4, 0);
    from.ChangeColsHidden(true, 2, 2);
    from.ChangeRowsHidden(true, 3, 3);
    vArray<unsigned> order;
    vArray<bool> hidden;
    ASSERT_TRUE(from.GetOrderAndHideStateX(order, hidden, false));
    EXPECT_EQ(order.count, 6);
    ASSERT_TRUE(to.GetOrderAndHideStateX(order, hidden, true));
    ASSERT_TRUE(from.GetOrderAndHideStateY(order, hidden, false));
    ASSERT_TRUE(to.GetOrderAndHideStateY(order, hidden, true));
    for (int c = 0; c < 6; ++c) {
        bool a = false, b = false;
        EXPECT_EQ(to.GetDataX(c, &b), from.GetDataX(c, &a)) << c;
        EXPECT_EQ(a, b) << c;
        EXPECT_EQ(to.colWidths.Get(c), from.colWidths.Get(c));
    }
    for (int r = 0; r < 5; ++r) {
        bool a = false, b = false;
        EXPECT_EQ(to.GetDataY(r, &b), from.GetDataY(r, &a)) << r;
        EXPECT_EQ(a, b) << r;
    }
    EXPECT_EQ(to.GetDataX(3, nullptr), 1);
    EXPECT_EQ(to.GetDataY(0, nullptr), 4);

    // An order naming a column the sheet lacks is refused whole; an empty one ends the order.
    vArray<unsigned> bad;
    bad.Add(0);
    bad.Add(6);
    EXPECT_FALSE(to.GetOrderAndHideStateX(bad, hidden, true));
    EXPECT_EQ(to.GetDataX(3, nullptr), 1);
    vArray<unsigned> none;
    vArray<bool> noFlags;
    ASSERT_TRUE(to.GetOrderAndHideStateX(none, noFlags, true));
    EXPECT_EQ(to.GetDataX(3, nullptr), 3);
    EXPECT_EQ(to.cells.columns.activeIndex, -1);
    ASSERT_TRUE(to.GetOrderAndHideStateX(order, hidden, false));
    EXPECT_EQ(order.count, 0);
}

TEST(SheetOrder, CellIndexAndStoredCursor) {
    vCellEngine sheet;
    Configure(sheet, "colCount=6;rowCount=5;fixXCount=1;fixYCount=1;");
    EXPECT_FALSE(sheet.ApplyCellIndex(1, 3));  // no column order
    sheet.SetAllowVertMoving(true);
    sheet.SetAllowHorzMoving(true);
    sheet.editCell.X = 1;
    ASSERT_TRUE(sheet.ApplyCellIndex(1, 3));
    EXPECT_EQ(sheet.GetDataX(1, nullptr), 3);
    EXPECT_EQ(sheet.colWidths.ActiveOrder()->data[1], 3u);
    EXPECT_EQ(sheet.cells.columns.ActiveOrder()->data[1], 3u);
    EXPECT_EQ(sheet.editCell.X, 3);
    for (auto [position, stored] : {std::pair{-1, 0}, {6, 0}, {0, 6}, {0, -1}}) {
        EXPECT_FALSE(sheet.ApplyCellIndex(position, stored)) << position << "," << stored;
    }
    sheet.xPos = 1;
    sheet.yPos = 2;
    sheet.MoveRow(4, 2);
    EXPECT_EQ(sheet.GetDX(), 2);
    EXPECT_EQ(sheet.GetDY(), 3);
}

// With the rows shown sorted, rows are found by name where they are shown and the rows
// deleted are those found.
TEST(SheetOrder, DeletingByNameFollowsTheShownOrder) {
    vCellEngine sheet;
    Fill(sheet, {"b", "a", "c", "a2"}, true);
    sheet.vNames[2] = "gone";
    sheet.vNames[4] = "gone";
    sheet.VSort(0, 1);  // shows a (row 2), a2 (row 4), b (row 1), c (row 3)
    sheet.DeleteByVName("gone", -1, -1);
    ASSERT_EQ(sheet.RowCount(), 3);
    EXPECT_EQ(CellText(sheet, 0, 0) + CellText(sheet, 1, 1) + CellText(sheet, 1, 2), "headr1r3");
    EXPECT_EQ(std::string(sheet.GetVName(1).c_str()) + sheet.GetVName(2).c_str(), "n1n3");
}

// Rows added while rows can be moved: the shown order is kept, the new rows come at the
// end, and every row array takes a row order again, so that the next sort moves rows
// through it.
TEST(SheetOrder, AddingRowsKeepsRowMovingOn) {
    vCellEngine sheet;
    Fill(sheet, {"b", "a"}, true);
    sheet.VSort(0, 1);
    sheet.AddRows(vCellEngine::kNoEnd, 1, "new");
    ASSERT_EQ(sheet.RowCount(), 4);
    EXPECT_EQ(CellText(sheet, 1, 1) + CellText(sheet, 1, 2) + CellText(sheet, 1, 3), "r2r1new");
    EXPECT_NE(sheet.rowHeights.ActiveOrder(), nullptr);
    EXPECT_NE(sheet.vNames.ActiveOrder(), nullptr);
    for (int c = 0; c < sheet.ColCount(); ++c) EXPECT_NE(sheet.cells.columns[c].ActiveOrder(), nullptr);
    sheet.VSort(0, 2);
    EXPECT_EQ(CellText(sheet, 1, 1) + CellText(sheet, 1, 2) + CellText(sheet, 1, 3), "newr1r2");
    EXPECT_EQ(sheet.rowHeights.Get(2), 11);
    EXPECT_EQ(sheet.rowHeights.activeIndex, 0);
}
