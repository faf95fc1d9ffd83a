/*
 * Checks cells written out as a text table and pasted back in, with tabs between columns and line
 * ends between rows. Table collects what GetDataAsTextTable writes to a file object, and Row joins
 * stored cells so that a pasted row can be compared as one string. PasteReceiver stands in as the
 * informed object, which may change or refuse each pasted text before it is stored. The last test
 * covers copying several selections at once.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/files/mfile.h"

namespace {

std::string Table(vCellEngine& sheet, const vRect<int>& area) {
    mFile file;
    sheet.GetDataAsTextTable(file, area, false, qx(""), 0, false);
    std::string text(static_cast<size_t>(file.GetSize()), '\0');
    // Writing leaves the file position at the end, so without the rewind nothing would be read
    // back.
    file.Rewind();
    if (!text.empty()) file.Read(text.data(), 1, static_cast<uint32_t>(text.size()));
    return text;
}

std::string Row(vCellEngine& sheet, int row, int from, int to) {
    std::string text;
    for (int c = from; c <= to; ++c) text += std::string(sheet.StoredText(c, row).IsEmpty() ? "" : sheet.StoredText(c, row).c_str()) + "|";
    return text;
}

TEST(SheetTextTable, WritesRowsWithTabsAndLineEnds) {
    vCellEngine sheet;
    sheet.SetValue(0, 0, "a");
    sheet.SetValue(1, 0, "b");
    sheet.SetValue(0, 1, "c");
    sheet.SetValue(1, 1, "=1+1");
    // The area's corners are given in reverse and still work, and the formula is written as its
    // result, 2.
    EXPECT_EQ(Table(sheet, vRect<int>(1, 1, 0, 0)), "a\tb\r\nc\t2\r\n");
    sheet.SetValue(2, 0, "z");
    sheet.colHidden.Get(1) = true;
    EXPECT_EQ(Table(sheet, vRect<int>(0, 0, 2, 0)), "a\tz\r\n");
    // The hidden column gives no text, but the tab after a stays because column 0 is not the last
    // of the area.
    EXPECT_EQ(Table(sheet, vRect<int>(0, 0, 1, 0)), "a\t\r\n");
    EXPECT_EQ(Table(sheet, vRect<int>(-3, -3, -1, 0)), "");

    sheet.SetValue(3, 3, "-12.5kg");
    mFile numbers;
    sheet.GetDataAsTextTable(numbers, vRect<int>(3, 3, 3, 3), true, qx("gone"), 1, false);
    // Only the number is written: "-12.5" is 5 characters and the line end 2. The same call then
    // replaces the source cell with the given text.
    EXPECT_EQ(numbers.GetSize(), 7);
    EXPECT_EQ(sheet.StoredText(3, 3), "gone");
}

// Records what event 15 carries; vetoes one text and rewrites another.
class PasteReceiver : public vVariableValueSourcer {
public:
    // The text member works both ways: the sheet reads it back after the call, so a rewrite here
    // reaches the cell, while false leaves the cell as it was. The text is recorded before either
    // happens.
    bool SendCommandArg(int event, void*) override {
        if (event != kEventStoreCellText) return true;
        seen.push_back(std::string(text.c_str()) + "@" + std::to_string(argX) + "," + std::to_string(argY));
        if (text == "veto") return false;
        if (text == "rewrite") text = "x";
        return true;
    }
    std::vector<std::string> seen;
};

TEST(SheetTextTable, PastingSplitsAtTabsAndEveryKindOfLineEnd) {
    struct {
        const char* table;
        int row;
        const char* expected;
    } const cases[] = {
        {"1\t2\r\n3\t4\r\n", 7, "1|2|"},
        {"1\t2\r\n3\t4\r\n", 8, "3|4|"},
        {"a\nb", 7, "a||"},
        {"a\nb", 8, "b||"},
        {"a\rb\r", 8, "b||"},
        {"a\t\tc", 7, "a||c"},
    };
    for (const auto& c : cases) {
        vCellEngine sheet;
        sheet.PutTextTableToData(5, 7, nullptr, c.table, false, false);
        std::string row = Row(sheet, c.row, 5, 7);
        // Row ends each cell with a bar; the last one is cut off to match the expected texts.
        row.pop_back();
        EXPECT_EQ(row, c.expected) << c.table;
    }
}

TEST(SheetTextTable, PastingStepsOverHiddenCellsAndSkipsEmptyOnes) {
    vCellEngine sheet;
    sheet.rowHidden.Get(8) = true;
    sheet.colHidden.Get(6) = true;
    sheet.SetValue(5, 7, "kept");
    // The empty first piece leaves "kept" alone but still uses up column 5, so 2 steps over hidden
    // column 6 into column 7. The second line steps over hidden row 8 into row 9.
    sheet.PutTextTableToData(5, 7, nullptr, "\t2\r\n3\t4", true, false);
    EXPECT_EQ(sheet.StoredText(5, 7), "kept");
    EXPECT_EQ(sheet.StoredText(7, 7), "2");
    EXPECT_EQ(sheet.StoredText(5, 9), "3");
    EXPECT_EQ(sheet.StoredText(7, 9), "4");
    EXPECT_TRUE(sheet.StoredText(5, 8).IsEmpty());

    vCellEngine all;
    all.rowHidden.Get(8) = true;
    // With the last argument true, hidden row 8 is filled like any other.
    all.PutTextTableToData(0, 7, nullptr, "a\r\nb\r\n", false, true);
    EXPECT_EQ(all.StoredText(0, 8), "b");
    // Past the grid nothing is stored and nothing grows.
    all.PutTextTableToData(8, 9, nullptr, "1\t2\t3\r\n4\r\n", false, false);
    EXPECT_EQ(all.StoredText(9, 9), "2");
    EXPECT_EQ(all.cells.GetColumnCount(), 10);
    EXPECT_EQ(all.cells.GetRowCount(), 10);
}

TEST(SheetTextTable, EveryPastedCellAsksTheReceiverTheLastOneToo) {
    vCellEngine sheet;
    PasteReceiver receiver;
    sheet.SetInformedObject(&receiver);
    sheet.SetValue(1, 0, "old");
    sheet.PutTextTableToData(0, 0, nullptr, "rewrite\tveto\r\nplain\tlast", false, false);
    EXPECT_EQ(sheet.StoredText(0, 0), "x");
    EXPECT_EQ(sheet.StoredText(1, 0), "old");
    EXPECT_EQ(sheet.StoredText(0, 1), "plain");
    EXPECT_EQ(sheet.StoredText(1, 1), "last");
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"rewrite@0,0", "veto@1,0", "plain@0,1", "last@1,1"}));
    // The receiver is declared after the sheet and so is destroyed first; detaching it keeps the
    // sheet from holding a dead pointer.
    sheet.SetInformedObject(nullptr);
}

TEST(SheetTextTable, SelectionsAreRememberedOneRecordEach) {
    vCellEngine sheet;
    sheet.SetValue(2, 3, "p");
    sheet.SetValue(5, 4, "q");
    sheet.selections.Add(vRect<int>(2, 3, 2, 3));
    sheet.selections.Add(vRect<int>(5, 4, 5, 4));
    // The returned text is that of the last selection only; the earlier one is found in
    // clipRecords, together with its column.
    EXPECT_EQ(sheet.RememberMultiSelectionText(false, qx(""), 0, false), "q\r\n");
    ASSERT_EQ(sheet.clipRecords.count, 2);
    EXPECT_EQ(sheet.clipRecords[0].x, 2);
    EXPECT_EQ(sheet.clipRecords[0].text, "p\r\n");
}

}  // namespace
