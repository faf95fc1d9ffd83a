/*
 * Exercises a table stored as an array of columns, where each column is itself an array of cells
 * and the lengths may differ. Both levels can carry indexes that give a second order beside the
 * stored one: access through data follows the stored order, access through Get the active index.
 * Tests resize, fill or cut the table and then check that the index entries still match the cells
 * that remain. The CellObjArray tests cover the column type on its own.
 */
#include "foundation/array2d.h"

#include "foundation/qx.h"
#include "index_entries.h"
#include "platform/vcl/core/ansi_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Table = Array2d<AnsiString>;
using Grid = std::vector<std::vector<std::string>>;

// The cells in stored order, column by column.
Grid Stored(const Table& t) {
    Grid out;
    for (int x = 0; x < t.columns.count; ++x) {
        out.emplace_back();
        // Access through data bypasses an active index, which lets tests tell a changed cell from
        // a changed view.
        const auto& column = t.columns.data[x];
        for (int y = 0; y < column.count; ++y) out.back().push_back(column.data[y].str());
    }
    return out;
}

// A table whose cell (x, y) holds "<x><y>", columns of the given lengths.
Table Labelled(const std::vector<int>& lengths) {
    Table t;
    t.columns.Resize(static_cast<int>(lengths.size()));
    // Labels are x * 10 + y without a leading zero, so column 0 holds "0", "1" and column 1 holds
    // "10", "11". The descending indexes below compare these labels as text.
    for (int x = 0; x < static_cast<int>(lengths.size()); ++x)
        for (int y = 0; y < lengths[x]; ++y)
            t.columns.data[x].Add(AnsiString(std::to_string(x * 10 + y).c_str()));
    return t;
}

TEST(Array2d, NewTableIsEmptyWithItsColumnSettings) {
    Table t;
    EXPECT_EQ(t.GetColumnCount(), 0);
    EXPECT_EQ(t.GetRowCount(), 0);
    EXPECT_EQ(t.columns.growStep, 5);
    EXPECT_EQ(t.columns.flags, 11);
}

TEST(Array2d, SetSizeMakesRectangularTablesAndReleasesThem) {
    Table t;
    t.SetSize(3, 4);
    EXPECT_EQ(Stored(t), Grid(3, std::vector<std::string>(4, "")));
    EXPECT_EQ(t.columns.data[0].flags, 11);
    t.columns.data[2].data[1] = "kept";
    t.columns.data[2].data[3] = "cut";
    // One call widens the table and shortens its columns. Cell (2, 1) survives, while cell (2, 3)
    // lies past the new length of 2 and is dropped.
    t.SetSize(5, 2);
    EXPECT_EQ(Stored(t), (Grid{{"", ""}, {"", ""}, {"", "kept"}, {"", ""}, {"", ""}}));
    t.SetSize(0, 0);
    EXPECT_EQ(t.GetColumnCount(), 0);
    EXPECT_EQ(t.columns.data, nullptr);
}

TEST(Array2d, GrowStepsReachExistingColumnsOnly) {
    Table t;
    t.SetSize(2, 1);
    // The first step goes to the array of columns and the second to the cells of the columns that
    // exist now.
    t.SetGrowSteps(7, 9, false, false);
    EXPECT_EQ(t.columns.growStep, 7);
    EXPECT_FALSE(t.columns.IsGrowByHalf());
    EXPECT_EQ(t.columns.data[1].growStep, 9);
    EXPECT_FALSE(t.columns.data[1].IsGrowByHalf());
    t.SetSize(2, 3);
    EXPECT_EQ(t.columns.data[0].growStep, 9);  // no reallocation of the column array yet
}

TEST(Array2d, GrowingExtendsActiveIndexesWithIdentityEntries) {
    Table t = Labelled({2, 1, 3});
    t.columns.CreateIndex(ObjArray<int>::kDescending, 0);  // by length: 2, 0, 1
    t.columns.data[0].CreateIndex(ObjArray<int>::kDescending, 0);
    // New entries are appended in stored order and the index is not sorted again: after this call
    // the columns are equally long, yet 2, 0, 1 still leads. Column 1 had no index and gains none.
    t.SetSize(5, 4);
    EXPECT_EQ(Entries(t.columns), (std::vector<unsigned>{2, 0, 1, 3, 4}));
    EXPECT_EQ(Entries(t.columns.data[0]), (std::vector<unsigned>{1, 0, 2, 3}));
    EXPECT_EQ(t.columns.data[1].indexStore, nullptr);
}

TEST(Array2d, ShrinkingLeavesNoIndexEntryPastTheEnd) {
    Table t = Labelled({4, 4, 4});
    t.columns.data[0].data[0] = "z";
    t.columns.CreateIndex(ObjArray<int>::kIdentityOrder, 0);
    auto& order = t.columns.indexStore->data[0];
    // The hand-written order 2, 0, 1 puts the column that will be cut in front. Merely truncating
    // it to two entries would leave 2, 0 and point past the end, so entries have to be removed by
    // value.
    order.data[0] = 2;
    order.data[1] = 0;
    order.data[2] = 1;
    t.columns.CreateIndex(ObjArray<int>::kIdentityOrder, 1);  // a second, inactive index
    // Index 0 becomes the active one that Get follows below, while index 1 has to be kept valid
    // although no read uses it.
    t.columns.activeIndex = 0;
    t.columns.data[0].CreateIndex(ObjArray<int>::kDescending, 0);  // z, 3, 2, 1 by text
    t.columns.data[0].CreateIndex(ObjArray<int>::kAscending, 1);
    t.columns.data[0].activeIndex = 0;

    t.SetSize(2, 2);
    EXPECT_EQ(Entries(t.columns, 0), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(Entries(t.columns, 1), (std::vector<unsigned>{0, 1}));
    // The descending index was 0, 3, 2, 1 and the ascending one 1, 2, 3, 0. Dropping entries 2 and
    // 3 leaves 0, 1 and 1, 0.
    EXPECT_EQ(Entries(t.columns.data[0], 0), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(Entries(t.columns.data[0], 1), (std::vector<unsigned>{1, 0}));
    // Reading every cell through the indexes reaches only what is there.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) t.columns.Get(x).Get(y);
    // Counted after the reads, so a Get that had lengthened an array would show up here.
    EXPECT_EQ(t.GetColumnCount(), 2);
    EXPECT_EQ(t.GetRowCount(), 2);
    EXPECT_EQ(t.columns.data[0].Get(0).str(), "z");

    // With no rows left the index store stays in place with zero entries, and the same holds for
    // the columns once the table is empty.
    t.SetSize(2, 0);
    EXPECT_EQ(t.columns.data[0].indexStore->data[0].count, 0);
    t.SetSize(0, 0);
    EXPECT_EQ(Entries(t.columns, 0), std::vector<unsigned>{});
}

TEST(Array2d, DeletingRowsAndColumnsLeavesNoIndexEntryPastTheEnd) {
    Table t = Labelled({4, 4, 4});
    t.columns.CreateIndex(ObjArray<int>::kIdentityOrder, 0);
    for (int x = 0; x < 3; ++x) t.columns.data[x].CreateIndex(ObjArray<int>::kDescending, 0);  // 3, 2, 1, 0

    // Deleting cells 1 and 2 removes those entries from 3, 2, 1, 0. The remaining 3, 0 must then
    // be renumbered to 1, 0, because cell 3 has moved down to position 1.
    t.DeleteRows(1, 2);
    t.DeleteColumns(0, 1);
    EXPECT_EQ(Entries(t.columns), (std::vector<unsigned>{0, 1}));
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Entries(t.columns.data[x]), (std::vector<unsigned>{1, 0}));
    // Reading every cell through the indexes neither grows the table nor finds a deleted cell.
    Grid shown;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) shown.push_back({t.columns.Get(x).Get(y).str()});
    EXPECT_EQ(shown, (Grid{{"13"}, {"10"}, {"23"}, {"20"}}));
    EXPECT_EQ(t.GetColumnCount(), 2);
    EXPECT_EQ(t.GetRowCount(), 2);
}

TEST(Array2d, FillRangeClampsColumnsAndLengthensRows) {
    Table t;
    t.SetSize(4, 1);
    // The range covers columns -1 to 1, and clamping cuts it to 0 and 1 without shifting its right
    // edge. Both columns grow from one cell to two.
    t.FillRange(-1, 0, 3, 2, "a");
    EXPECT_EQ(Stored(t), (Grid{{"a", "a"}, {"a", "a"}, {""}, {""}}));
    t.FillRange(2, 0, 10, 1, "b");
    EXPECT_EQ(Stored(t), (Grid{{"a", "a"}, {"a", "a"}, {"b"}, {"b"}}));
    // Column 3 has one cell, so writing row 4 lengthens it to five and leaves empty cells between.
    // The other columns keep their length.
    t.FillRange(3, 4, 1, 1, "c");
    EXPECT_EQ(Stored(t)[3], (std::vector<std::string>{"b", "", "", "", "c"}));
    EXPECT_EQ(t.GetRowCount(), 5);
    // A start past the last column adds no column, and a negative height changes no cell.
    t.FillRange(5, 0, 1, 1, "none");
    t.FillRange(0, 0, 2, -1, "none");
    EXPECT_EQ(t.GetColumnCount(), 4);
    EXPECT_EQ(Stored(t)[0], (std::vector<std::string>{"a", "a"}));
}

TEST(Array2d, FillRangeGoesThroughTheSortedViews) {
    Table t = Labelled({2, 2});
    t.columns.CreateIndex(ObjArray<int>::kIdentityOrder, 0);
    t.columns.indexStore->data[0].data[0] = 1;
    t.columns.indexStore->data[0].data[1] = 0;
    // The index shows stored column 1 first, so filling column 0 of the view overwrites the stored
    // cell "10".
    t.FillRange(0, 0, 1, 1, "x");
    EXPECT_EQ(Stored(t), (Grid{{"0", "1"}, {"x", "11"}}));
}

TEST(Array2d, FillRangeWithACellOfTheTableAsValue) {
    Table t;
    t.SetSize(1, 1);
    t.columns.data[0].data[0] = "seed";
    // The value passed is a cell of the column being filled. Growing from 1 to 40 cells moves that
    // storage, so the fill must not read the value through its old address afterwards.
    t.FillRange(0, 0, 1, 40, t.columns.data[0].data[0]);  // the column reallocates
    EXPECT_EQ(Stored(t)[0], std::vector<std::string>(40, "seed"));
}

TEST(Array2d, RowsAndColumnsOfARaggedTable) {
    Table t = Labelled({3, 1, 2});
    // The row count is the length of the longest column, here column 0.
    EXPECT_EQ(t.GetRowCount(), 3);
    // Column 0 becomes "0", "", "", "1", "2", which puts the old cell 1 at position 3.
    t.InsertRows(1, 2);
    EXPECT_EQ(Stored(t)[0].size(), 5u);
    EXPECT_EQ(Stored(t)[0][0], "0");
    EXPECT_EQ(Stored(t)[0][3], "1");
    EXPECT_EQ(Stored(t)[1].size(), 3u);  // appended: the column was shorter than the position
    EXPECT_EQ(Stored(t)[2].size(), 4u);
    EXPECT_EQ(t.GetRowCount(), 5);

    t.DeleteRows(3, 2);
    EXPECT_EQ(Stored(t)[0].size(), 3u);
    EXPECT_EQ(Stored(t)[1], (std::vector<std::string>{"10", "", ""}));  // nothing at 3: unchanged
    EXPECT_EQ(Stored(t)[2].size(), 3u);
    EXPECT_EQ(t.GetRowCount(), 3);

    // The two new columns go in before position 1, so the column starting with "20" moves from 2
    // to 4. Deleting the first three then brings it to 1.
    t.InsertColumns(1, 2);
    EXPECT_EQ(t.GetColumnCount(), 5);
    EXPECT_EQ(Stored(t)[0][0], "0");
    EXPECT_EQ(Stored(t)[4][0], "20");
    t.DeleteColumns(0, 3);
    EXPECT_EQ(t.GetColumnCount(), 2);
    EXPECT_EQ(Stored(t)[1][0], "20");
    t.DeleteColumns(5, 1);
    EXPECT_EQ(t.GetColumnCount(), 2);
}

TEST(Array2d, ApplyOrderMakesTheSortedOrdersPermanent) {
    Table unsorted = Labelled({2, 2});
    const Grid before = Stored(unsorted);
    unsorted.ApplyOrder();
    EXPECT_EQ(Stored(unsorted), before);

    Table t = Labelled({2, 3, 1});
    // Columns compare by length, so sorting their cells first does not affect the order of the
    // columns built next.
    for (int x = 0; x < 3; ++x) t.columns.data[x].CreateIndex(ObjArray<int>::kDescending, 0);
    t.columns.CreateIndex(ObjArray<int>::kDescending, 0);  // by length: 1, 0, 2
    Grid shown;
    for (int x = 0; x < 3; ++x) {
        shown.emplace_back();
        for (int y = 0; y < t.columns.Get(x).count; ++y) shown.back().push_back(t.columns.Get(x).Get(y).str());
    }
    // The view was recorded beforehand and must now equal the stored cells. The indexes on both
    // levels are gone afterwards, since following them again would reorder cells that are already
    // in place.
    t.ApplyOrder();
    EXPECT_EQ(Stored(t), shown);
    EXPECT_EQ(Stored(t), (Grid{{"12", "11", "10"}, {"1", "0"}, {"20"}}));
    EXPECT_EQ(t.columns.indexStore, nullptr);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(t.columns.data[x].indexStore, nullptr);
}

TEST(CellObjArray, ClearingValueFollowsTheElementType) {
    CellObjArray<AnsiString> texts;
    EXPECT_FALSE(texts.HasClearingValue());
    CellObjArray<bool> flags;
    EXPECT_FALSE(flags.HasClearingValue());

    CellObjArray<int> numbers;
    ASSERT_TRUE(numbers.HasClearingValue());
    EXPECT_EQ(*numbers.GetClearingValue(), 0);
    EXPECT_EQ(numbers.flags, 15);
    numbers.Resize(2);
    numbers.data[0] = numbers.data[1] = 7;
    // Both cells hold 7 beforehand, so the 0 found at position 1 comes from clearing the inserted
    // cell.
    numbers.Insert(1, 1);
    EXPECT_EQ(numbers.data[1], 0);
    CellObjArray<double> reals;
    EXPECT_TRUE(reals.HasClearingValue());
}

TEST(CellObjArray, ComparesLengthsAndCopiesIndexes) {
    CellObjArray<AnsiString> a, b;
    a.Add("x");
    b.Add("y");
    // Only the lengths count: "x" and "y" differ, but with one cell on each side neither array is
    // greater.
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(a < b);
    b.Add("z");
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a < b);

    b.CreateIndex(ObjArray<int>::kDescending, 0);
    CellObjArray<AnsiString> copy(b);
    ASSERT_NE(copy.indexStore, nullptr);
    // The copy brings the active descending index along, so its first visible cell is "z" although
    // "y" is stored first.
    EXPECT_EQ(copy.Get(0).str(), "z");
    EXPECT_FALSE(copy.HasClearingValue());
    CellObjArray<int> numbers;
    numbers.Add(3);
    CellObjArray<int> numberCopy(numbers);
    EXPECT_TRUE(numberCopy.HasClearingValue());
    EXPECT_EQ(numberCopy.data[0], 3);
}

TEST(Array2d, TableOfLibraryStrings) {
    Array2d<qx> t;
    t.SetSize(3, 4);
    EXPECT_EQ(t.GetColumnCount(), 3);
    EXPECT_EQ(t.GetRowCount(), 4);
    EXPECT_FALSE(t.columns.data[0].HasClearingValue());
    EXPECT_TRUE(t.columns.data[2].data[3].IsEmpty());
    t.FillRange(0, 0, 3, 4, qx("cell"));
    t.InsertRows(0, 1);
    t.FillRange(0, 0, 3, 1, qx("top"));
    t.columns.data[1].data[2] = "a";
    // Column 1 holds "top", "cell", "a", "cell", "cell" in stored order, so the ascending index
    // starts at "a" and ends at "top". It has to follow the column when deleting column 0 moves it
    // to position 0, where ApplyOrder makes it permanent.
    t.columns.data[1].CreateIndex(ObjArray<qx>::kAscending, 0);
    EXPECT_STREQ(t.columns.Get(1).Get(0).c_str(), "a");
    t.DeleteColumns(0, 1);
    t.ApplyOrder();
    EXPECT_STREQ(t.columns.data[0].data[0].c_str(), "a");
    EXPECT_STREQ(t.columns.data[0].data[4].c_str(), "top");
    t.SetSize(0, 0);
    EXPECT_EQ(t.GetRowCount(), 0);
}

TEST(Array2d, SwapsColumnsOfLibraryStrings) {
    CellObjArray<qx> left, right;
    left.Add(qx("l"));
    right.Add(qx("r1"));
    right.Add(qx("r2"));
    VSwap(left, right);
    // Swapping arrays of different lengths must exchange the counts along with the cells.
    EXPECT_EQ(left.count, 2);
    EXPECT_STREQ(right.data[0].c_str(), "l");
}

}  // namespace
