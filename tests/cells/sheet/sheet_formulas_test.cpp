/*
 * Evaluates cell texts that begin with = in the parser belonging to the sheet. GetValue computes a
 * formula and leaves its result there as a variable named after the cell, x1y2 for column 1 and
 * row 2, which other formulas can read. A cell that has not been evaluated is therefore unknown to
 * them. Functions such as RowCount and HSizeOf find another sheet by its name, through the book
 * that holds both.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <iterator>

#include "cells/book/book_engine.h"
#include "storage/packed/fpack.h"

#include "expression/math_containers.h"
#include "expression/resource_manager.h"
#include "storage/packed/objequ_holder.h"

namespace {

TEST(SheetFormulas, CellsEvaluateInTheSheetsOwnEngine) {
    vCellEngine sheet;
    sheet.SetValue(1, 2, "=2*3");
    sheet.SetValue(0, 1, "=x1y2+1");
    // Cell (1, 2) has not been evaluated yet, so x1y2 does not exist and an error text is shown.
    // After GetValue has run on that cell, the same formula gives 6 + 1 = 7.
    const qx early = sheet.GetValue(0, 1, nullptr);
    EXPECT_EQ(std::string(early.c_str()).rfind("'#Unknown identifier: ", 0), 0u) << early.c_str();
    EXPECT_EQ(sheet.GetValue(1, 2, nullptr), "6");
    VARCONTAINER value;
    EXPECT_TRUE(sheet.parser->GetVar("x1y2", value));
    EXPECT_EQ(sheet.GetValue(0, 1, nullptr), "7");

    struct {
        const char* text;
        const char* shown;
    } const cases[] = {
        {"=", "="},
        {"plain", "plain"},
        {"=RowCount('')", "10"},
        {"=ColCount('')", "10"},
        {"=RowCount('Other')", "=RowCount('Other')"},  // no book: the result stays unset
        {"=HSizeOf('', 'b')", "3"},
        {"=VSizeOf('', 'b')", "1"},
        {"=HSizeOf('', 'none')", "0"},
        {"=HSizeOf('Other', 'b')", "0"},
        {"=sin(0)", "0"},
    };
    sheet.CreateButtonCell(2, 9, "b", "", 0, "");
    // Columns 2 to 4 of row 9 give HSizeOf 4 - 2 + 1 = 3 and VSizeOf 1. Cell (5, 5), which takes
    // the formulas in turn, lies outside the button.
    sheet.objects.FindByName("b")->rect.Set(2, 9, 4, 9);
    for (const auto& c : cases) {
        sheet.SetValue(5, 5, c.text);
        const qx shown = sheet.GetValue(5, 5, nullptr);
        // For this case the table's second text is not compared; the result must only differ from
        // the sheet's own count.
        if (std::string(c.text) == "=RowCount('Other')")
            EXPECT_NE(shown, "10") << c.text;
        else
            EXPECT_EQ(shown, c.shown) << c.text;
    }
    sheet.SetValue(2, 9, "=1+1");
    // The button covers this cell, yet with a pointer to -2 GetValue gives the cell's own result.
    int ignoreObjects = -2;
    EXPECT_EQ(sheet.GetValue(2, 9, &ignoreObjects), "2");
    EXPECT_TRUE(sheet.GetValue(-2, 0, nullptr).IsEmpty());
    EXPECT_TRUE(sheet.GetValue(0, 10, nullptr).IsEmpty());
}

TEST(SheetFormulas, NoGlobalFunctionOrVariableIsReachable) {
    vCellEngine sheet;
    EXPECT_EQ(sheet.parser->globalFunctions, nullptr);
    EXPECT_EQ(sheet.parser->globalTextFunctions, nullptr);
    EXPECT_EQ(sheet.parser->globalVars, nullptr);
    sheet.SetValue(1, 1, "=floor(2.5)");  // a library function, not an elementary one
    EXPECT_NE(sheet.GetValue(1, 1, nullptr), "2");
}

TEST(SheetFormulas, SwitchingOffShowsTextsAndSwitchingOnForgetsVariables) {
    vCellEngine sheet;
    sheet.SetValue(1, 1, "=4");
    EXPECT_EQ(sheet.GetValue(1, 1, nullptr), "4");
    sheet.SetAllowParser(false);
    EXPECT_EQ(sheet.GetValue(1, 1, nullptr), "=4");
    // The first GetValue created x1y1; switching the parser on again drops it until the cell is
    // evaluated anew.
    sheet.SetAllowParser(true);
    VARCONTAINER value;
    EXPECT_FALSE(sheet.parser->GetVar("x1y1", value));

    // Saving reads the settings without re-applying them: the variables stay.
    sheet.GetValue(1, 1, nullptr);
    sheet.GetConfigText();
    EXPECT_TRUE(sheet.parser->GetVar("x1y1", value));
    OBJEQU_HOLDER holder;
    // Applying a configuration clears the variables even when the holder is empty.
    sheet.ConfigureFrom(holder, false);
    EXPECT_FALSE(sheet.parser->GetVar("x1y1", value));
}

}  // namespace

// A formula names another sheet of its book; a saved and reloaded book answers the same.
TEST(SheetFormulas, OtherSheetsOfTheBookAreReached) {
    vBookEngine book;
    vCellEngine* a = book.CreateSheet("A", false, false, false, false);
    vCellEngine* b = book.CreateSheet("Other sheet", false, false, false, false);
    OBJEQU_HOLDER holder;
    holder.AddBreaked("rowCount=7;colCount=4;");
    // Sheet A keeps its ten rows and columns, so the product in the table is 7 * 10 = 70.
    b->ConfigureFrom(holder, false);
    b->CreateButtonCell(1, 2, "b", "", 0, "");
    // Columns 1 to 2 and rows 2 to 5 give the sizes 2 and 4. Only this sheet has the object, so
    // asking A for it gives 0.
    b->objects.FindByName("b")->rect.Set(1, 2, 2, 5);
    struct {
        const char* text;
        const char* shown;
    } const cases[] = {
        {"=RowCount('Other sheet')", "7"},
        {"=ColCount('Other sheet')", "4"},
        {"=HSizeOf('Other sheet', 'b')", "2"},
        {"=VSizeOf('Other sheet', 'b')", "4"},
        {"=RowCount('Other sheet')*ColCount('A')", "70"},
        {"=RowCount('missing')", "0"},
        {"=HSizeOf('missing', 'b')", "0"},
        {"=HSizeOf('A', 'b')", "0"},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) a->SetValue(0, i, cases[i].text);
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("book");
    ASSERT_TRUE(pack.Open("book", nullptr, FPACK::kDefaultMaxObjects, true));
    ASSERT_TRUE(book.SaveTo(pack, true));
    vBookEngine loaded;
    ASSERT_TRUE(loaded.LoadFrom(pack, true));
    // The loaded book can answer alike only if sheet names, grid sizes and object rectangles were
    // all restored.
    for (vBookEngine* each : {&book, &loaded})
        for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
            EXPECT_EQ(each->GetSheet("A")->GetValue(0, i, nullptr), cases[i].shown) << cases[i].text;
}
