/*
 * Builds columns with headings from one layout string and checks the result. Descriptions are
 * separated by | and their fields by ; in the order heading, least width, greatest width,
 * SORTBUTTON and image name. The flag after the string chooses between replacing the present
 * columns with their objects and appending to them; the last argument is the number of fixed
 * columns.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "cells/cell_objects/cell_object_kinds.h"
#include "storage/packed/objequ_holder.h"
#include "sheet_setup.h"

namespace {

}  // namespace

TEST(SheetHeadedColumns, AnEmptyLayoutGivesTheDefaultColumn) {
    vCellEngine sheet;
    sheet.SetGridSize(4, 9);
    sheet.CreateButtonCell(2, 2, "old", "", 1, "");
    sheet.colHidden[1] = true;
    sheet.CreateHeadedColumns(qx(""), true, 0);
    EXPECT_EQ(sheet.ColCount(), 1);
    EXPECT_EQ(sheet.RowCount(), 1);
    EXPECT_EQ(CellText(sheet, 0, 0), "-");
    EXPECT_GE(sheet.colWidths.Get(0), 10);
    EXPECT_LE(sheet.colWidths.Get(0), 100);
    EXPECT_EQ(sheet.objects.GetCount(), 0);
    EXPECT_EQ(sheet.xPos, 0);
    // The cursor goes to row 1, just below the only row, the heading.
    EXPECT_EQ(sheet.yPos, 1);
}

TEST(SheetHeadedColumns, DescriptionsMakeHeadingsWidthsAndSortButtons) {
    vCellEngine sheet;
    sheet.CreateHeadedColumns(qx("Name;20;200|Size;10;80;SORTBUTTON;arrows"), true, 1);
    ASSERT_EQ(sheet.ColCount(), 2);
    EXPECT_EQ(sheet.GetFixedCols(), 1);
    EXPECT_EQ(CellText(sheet, 0, 0), "Name");
    EXPECT_EQ(CellText(sheet, 1, 0), "Size");
    EXPECT_GE(sheet.colWidths.Get(0), 20);
    EXPECT_LE(sheet.colWidths.Get(0), 200);
    EXPECT_LE(sheet.colWidths.Get(1), 80);
    ASSERT_EQ(sheet.objects.GetCount(), 1);
    // The number in the name is the column index, so the column appended below gets btnSort2.
    auto* button = dynamic_cast<vCellButtonObject*>(sheet.objects.FindByName("btnSort1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, vRect<int>(1, 0, 1, 0));
    EXPECT_EQ(button->kind, vCellButtonObject::kSortKind);
    EXPECT_EQ(std::string(button->imgName.c_str()), "arrows");

    // Appended columns start after the present ones; objects stay.
    sheet.CreateHeadedColumns(qx("More;5;9;SORTBUTTON;x"), false, 0);
    ASSERT_EQ(sheet.ColCount(), 3);
    EXPECT_EQ(CellText(sheet, 2, 0), "More");
    EXPECT_EQ(CellText(sheet, 0, 0), "Name");
    EXPECT_NE(sheet.objects.FindByName("btnSort1"), nullptr);
    EXPECT_NE(sheet.objects.FindByName("btnSort2"), nullptr);
    EXPECT_GE(sheet.colWidths.Get(2), 5);
    EXPECT_LE(sheet.colWidths.Get(2), 9);
}

// Widths that are no numbers, negative, huge or crossed, and descriptions with fewer fields.
TEST(SheetHeadedColumns, OddWidthsStayWithinBounds) {
    struct {
        const char* layout;
        int least, most;
    } const cases[] = {
        {"a;abc;-5", 0, 0},      {"a;500;20", 500, 500}, {"a;99999;123456", 10000, 10000},
        {"a", 10, 100},          {"a;30", 30, 30},       {";;", 0, 0},
        {"a;5;9;SORTBUTTON", 5, 9},
    };
    // Crossed limits are settled by the least width, so 500 and 20 give 500; 10000 is the ceiling,
    // and "abc" with -5 ends at 0. SORTBUTTON without an image name makes no button.
    for (const auto& c : cases) {
        vCellEngine sheet;
        sheet.CreateHeadedColumns(qx(c.layout), true, 0);
        ASSERT_EQ(sheet.ColCount(), 1) << c.layout;
        EXPECT_GE(sheet.colWidths.Get(0), c.least) << c.layout;
        EXPECT_LE(sheet.colWidths.Get(0), c.most) << c.layout;
        EXPECT_EQ(sheet.objects.GetCount(), 0) << c.layout;
    }
    vCellEngine sheet;
    sheet.CreateHeadedColumns(qx("||a||"), true, 5);
    // Empty descriptions are skipped, and the five fixed columns asked for drop to 0, which leaves
    // the single column free to scroll.
    EXPECT_EQ(sheet.ColCount(), 1);
    EXPECT_EQ(sheet.GetFixedCols(), 0);
}
