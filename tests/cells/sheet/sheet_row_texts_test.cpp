/*
 * Checks how a sheet cuts a delimited text into the cells of one row, and how reading the active
 * item's text moves the position. Each table case fills a new 3 by 3 sheet through SetRowValues
 * and compares the whole of row 1 through Row. Refused positions go the same way: row 1 must stay
 * empty and the grid must keep its size.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/packed/objequ_holder.h"
#include "sheet_setup.h"

namespace {

std::vector<std::string> Row(vCellEngine& sheet, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < sheet.ColCount(); ++c) {
        const qx text = sheet.StoredText(c, row);
        texts.push_back(text.c_str() ? text.c_str() : "");
    }
    return texts;
}

using Texts = std::vector<std::string>;

// A row filled from a delimited text, row 1 of a 3-column sheet whose column 2 may be hidden.
TEST(SheetRowTexts, PiecesGoToTheRowUntilTheColumnsRunOut) {
    // Pieces past the last column are dropped: "a;b;c" from column 1 has no room for c. With
    // column 2 hidden and skipHidden set, b finds no visible column either, so only a is stored.
    // With '\0' as separator the text stays in one piece.
    struct Case {
        const char* text;
        int row, column;
        bool hide2, skipHidden;
        char separator;
        Texts row1;
    } const cases[] = {
        {"a;b;c", 1, 1, false, false, ';', {"", "a", "b"}},
        {"a;b;c", 1, 1, true, true, ';', {"", "a", ""}},
        {"a;b;c", 1, 0, true, true, ';', {"a", "b", ""}},
        {"a;b;c", 1, 0, true, false, ';', {"a", "b", "c"}},
        {"\"x;y\";z", 1, 0, false, false, ';', {"\"x;y\"", "z", ""}},
        {"\"open;a;b", 1, 0, false, false, ';', {"\"open;a;b", "", ""}},  // the quote never closes
        {";;q", 1, 0, false, false, ';', {"", "", "q"}},
        {"a;b", 1, 0, false, false, '\0', {"a;b", "", ""}},
        {"", 1, 0, false, false, ';', {"", "", ""}},
        {"a;b", 1, -1, false, false, ';', {"", "", ""}},  // refused: outside the grid
        {"a;b", 1, 3, false, false, ';', {"", "", ""}},
        {"a;b", 7, 0, false, false, ';', {"", "", ""}},
        {"a;b", -1, 0, false, false, ';', {"", "", ""}},
    };
    for (const Case& c : cases) {
        vCellEngine sheet;
        Configure(sheet, "colCount=3;rowCount=3;");
        sheet.colHidden.Get(2) = c.hide2;
        sheet.SetRowValues(c.row, c.column, qx(c.text), c.skipHidden, c.separator);
        EXPECT_EQ(Row(sheet, 1), c.row1) << c.text << " at " << c.column << "," << c.row;
        EXPECT_EQ(sheet.ColCount(), 3);
        EXPECT_EQ(sheet.RowCount(), 3);
    }
}

TEST(SheetRowTexts, TheActiveItemTextLeavesTheFixedArea) {
    vCellEngine sheet;
    Configure(sheet, "colCount=4;rowCount=4;fixXCount=1;fixYCount=2;");
    sheet.SetValue(1, 2, "body");
    sheet.xPos = 0;
    sheet.yPos = 0;
    // The read itself moves the position from 0,0 to 1,2, the first cell past one fixed column and
    // two fixed rows.
    EXPECT_EQ(sheet.GetActiveItemText(), "body");
    EXPECT_EQ(sheet.xPos, 1);
    EXPECT_EQ(sheet.yPos, 2);
    sheet.xPos = 3;
    sheet.yPos = 3;
    sheet.SetValue(3, 3, "x");
    EXPECT_EQ(sheet.GetActiveItemText(), "x");
}

}  // namespace
