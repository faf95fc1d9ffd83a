/*
 * Checks the state of vCellEngine without painting: its defaults, its grid limits, its row names
 * and the way it reads and writes its configuration. Settings reach the engine either through its
 * setters or as name=value text parsed into an OBJEQU_HOLDER and handed to ConfigureFrom. The
 * second argument of ConfigureFrom decides whether settings missing from the holder keep their
 * values or go back to the defaults. The last test covers the text search strstrIC, which needs no
 * sheet.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include "cells/cell_objects/cell_object_kinds.h"
#include "storage/packed/objequ_holder.h"

namespace {

TEST(CellEngine, NewSheetDefaults) {
    vCellEngine sheet;
    EXPECT_EQ(sheet.RowCount(), 10);
    EXPECT_EQ(sheet.ColCount(), 10);
    EXPECT_EQ(sheet.GetFixedCols(), 0);
    EXPECT_EQ(sheet.GetDefaultCellW(), 20);
    EXPECT_EQ(sheet.GetDefaultCellH(), 16);
    EXPECT_TRUE(sheet.GetAllowParser());
    EXPECT_FALSE(sheet.GetAllowVSort());
    EXPECT_EQ(sheet.xPos, 1);
    EXPECT_EQ(sheet.yPos, 1);
    EXPECT_EQ(sheet.rowHeights.count, 10);
    EXPECT_EQ(sheet.colWidths.Get(9), 20);
    // A new sheet edits with the configurator it owns, so the pointer must equal the owned one.
    EXPECT_EQ(sheet.editConfigurator, sheet.defaultConfigurator.get());
    ENGINEFLAGS flags;
    EXPECT_FALSE(flags.flags[0]);
    EXPECT_TRUE(flags.flags[2]);
    EXPECT_FALSE(flags.flags[5]);
    EXPECT_TRUE(flags.flags[7]);
}

TEST(CellEngine, SetValueStoresOnlyInsideTheGrid) {
    vCellEngine sheet;
    sheet.SetValue(-1, 0, "a");
    // Indexes run from 0 to 9, so 10 is the first one outside. Such a value is dropped and the
    // grid does not grow to take it.
    sheet.SetValue(10, 0, "b");
    sheet.SetValue(0, 10, "c");
    sheet.SetValue(9, 9, "last");
    EXPECT_EQ(sheet.StoredText(9, 9), "last");
    // Row 0 would show a value whose column had been clamped or wrapped into the grid.
    for (int x = 0; x < 10; ++x) EXPECT_TRUE(sheet.StoredText(x, 0).IsEmpty());
    EXPECT_EQ(sheet.cells.GetColumnCount(), 10);
    EXPECT_EQ(sheet.cells.GetRowCount(), 10);
}

TEST(CellEngine, ConfigureWithoutDefaultsChangesOnlyWhatTheHolderHolds) {
    vCellEngine sheet;
    sheet.SetAllowVSort(true);
    sheet.needHGrid = false;
    OBJEQU_HOLDER holder;
    // Only the column count is named, so the sorting and grid-line settings changed above must
    // survive.
    holder.AddBreaked("colCount=3;");
    sheet.ConfigureFrom(holder, false);
    EXPECT_EQ(sheet.ColCount(), 3);
    EXPECT_EQ(sheet.RowCount(), 10);
    EXPECT_TRUE(sheet.GetAllowVSort());
    EXPECT_FALSE(sheet.needHGrid);

    OBJEQU_HOLDER empty;
    // With true, an empty holder resets the sheet: 3 columns become 10 again and both changed
    // flags return to their defaults.
    sheet.ConfigureFrom(empty, true);
    EXPECT_EQ(sheet.ColCount(), 10);
    EXPECT_FALSE(sheet.GetAllowVSort());
    EXPECT_TRUE(sheet.needHGrid);
}

TEST(CellEngine, ConfigurationTextOfANewSheetInTableOrder) {
    vCellEngine sheet;
    EXPECT_EQ(sheet.GetConfigText(),
              "fixXCount=0;fixYCount=0;firstCellX=0;firstCellY=0;leftNumerate=false;topNumerate=false;"
              "needHGrid=true;needVGrid=true;allowVertMoving=false;allowHorzMoving=false;allowFixedSelect=true;"
              "allowFixedLProect=true;allowFixedTProect=true;allowFixedCLProect=true;allowFixedCTProect=true;"
              "allowColSizing=true;allowRowSizing=true;allowVSort=false;allowParser=true;allowSelect=true;"
              "autoResizeLastColumn=false;allowMultiSelect=true;allowMoveSelectionWithMouseDown=true;"
              "notifyClpPasteCell=true;allowTabGoing=true;allowEdit=true;allowF2Edit=true;allowKeybClipboard=true;"
              "lineSelect=false;rowCount=10;colCount=10;defaultCellH=16;defaultCellW=20;xPos=1;yPos=1;");
    // The recording pass of the holder writes the same text.
    OBJEQU_HOLDER recorder;
    // With storeMissing set, the holder takes in the settings it lacks as ConfigureFrom asks for
    // them. An empty holder thus ends up with the whole configuration, in the order in which it
    // was asked.
    recorder.storeMissing = true;
    sheet.ConfigureFrom(recorder, false);
    EXPECT_EQ(recorder.GetAllAsText("=", ";"), sheet.GetConfigText());
}

TEST(CellEngine, ConfiguredValuesAreBoundedToTheGrid) {
    // The cursor left in the fixed columns moves to the first column shown.
    struct Case {
        const char* text;
        int columns, rows, fixX, fixY, x, y;
    };
    const Case cases[] = {
        {"colCount=5;rowCount=4;fixXCount=9;fixYCount=-1;", 5, 4, 2, 0, 2, 1},
        {"colCount=100000;rowCount=100000;", 10, 10, 2, 0, 1, 1},
        {"colCount=-3;xPos=50;yPos=-7;", 10, 10, 2, 0, 9, 0},
        {"rowCount=2147483647;colCount=0;", 10, 10, 2, 0, 1, 1},
    };
    // In the first case 9 fixed columns do not fit into 5, so 2 stay, and the cursor moves from
    // column 1 to 2. Refused sizes leave 10 by 10 and the cursor at 1, as in the second and fourth
    // cases. Cursor values are clamped instead: 50 becomes 9 and -7 becomes 0.
    for (const Case& c : cases) {
        vCellEngine fresh;
        // Set to 2 beforehand, so a refused fixXCount can be told from a reset to the default 0.
        fresh.SetFixedCols(2);
        OBJEQU_HOLDER holder;
        holder.AddBreaked(c.text);
        fresh.ConfigureFrom(holder, false);
        EXPECT_EQ(fresh.ColCount(), c.columns) << c.text;
        EXPECT_EQ(fresh.RowCount(), c.rows) << c.text;
        EXPECT_EQ(fresh.GetFixedCols(), c.fixX) << c.text;
        EXPECT_EQ(fresh.GetFixedRows(), c.fixY) << c.text;
        EXPECT_EQ(fresh.xPos, c.x) << c.text;
        EXPECT_EQ(fresh.yPos, c.y) << c.text;
        // The arrays kept per row and per column must have the size of the accepted grid, not of
        // the requested one.
        EXPECT_EQ(fresh.rowHeights.count, fresh.RowCount());
        EXPECT_EQ(fresh.colHidden.count, fresh.ColCount());
    }
}

TEST(CellEngine, FixedCountsOutsideTheGridAreRefused) {
    vCellEngine sheet;
    EXPECT_EQ(sheet.SetFixedCols(3), 3);
    // The setter returns the count in force, so a refused 11 gives back the earlier 3. A count
    // equal to the grid's 10 is still accepted, as the rows show.
    EXPECT_EQ(sheet.SetFixedCols(11), 3);
    EXPECT_EQ(sheet.SetFixedRows(-1), 0);
    EXPECT_EQ(sheet.SetFixedRows(10), 10);
    EXPECT_EQ(sheet.GetLeftCol(), 3);
}

TEST(CellEngine, RowNames) {
    vCellEngine sheet;
    sheet.vNames.Get(1) = "one";
    sheet.vNames.Get(4) = "twice";
    sheet.vNames.Get(6) = "twice";
    // -1 stands for the cursor's row, which is 1 in a new sheet. Other rows outside the grid give
    // an empty name.
    EXPECT_EQ(sheet.GetVName(-1), "one");
    EXPECT_EQ(sheet.GetActiveItemName(), "one");
    EXPECT_TRUE(sheet.GetVName(10).IsEmpty());
    EXPECT_TRUE(sheet.GetVName(-2).IsEmpty());
    ObjArray<qx> names;
    names.Add(qx("twice"));
    names.Add(qx("absent"));
    // Each name hides the first row that bears it: "twice" hides row 4 and leaves row 6. A name
    // that no row has is passed over.
    sheet.HideByVNames(names, true);
    EXPECT_TRUE(sheet.rowHidden.Get(4));
    EXPECT_FALSE(sheet.rowHidden.Get(6));
}

TEST(CellEngine, SettingsKeepNumeratorsAndOrderAsConfigured) {
    vCellEngine sheet;
    sheet.SetLeftNumerate(true, 5);
    auto* left = dynamic_cast<vCellNumeratorObject*>(sheet.objects.FindByName("LeftNumerator"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->shift, 5);
    OBJEQU_HOLDER holder;
    sheet.ConfigureFrom(holder, false);
    // Looked up again, since configuring may replace the object. Even an empty holder without
    // defaults sets the shift back from 5 to 0.
    left = dynamic_cast<vCellNumeratorObject*>(sheet.objects.FindByName("LeftNumerator"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->shift, 0);
    EXPECT_EQ(left->rect, vRect<int>(0, 0, 0, 10));

    sheet.SetLeftNumerate(true, 5);
    // Writing the configuration must leave the numerator alone, so the shift stays 5; Loaded then
    // resets it to 0.
    sheet.GetConfigText();
    EXPECT_EQ(dynamic_cast<vCellNumeratorObject*>(sheet.objects.FindByName("LeftNumerator"))->shift, 5);
    sheet.Loaded();
    EXPECT_EQ(dynamic_cast<vCellNumeratorObject*>(sheet.objects.FindByName("LeftNumerator"))->shift, 0);
    sheet.SetLeftNumerate(false, 0);
    EXPECT_EQ(sheet.objects.FindByName("LeftNumerator"), nullptr);
}

TEST(CellEngine, StrstrFoldsAsciiOnly) {
    const char* text = "Sample \xC0\xD6\xCF Level";
    // "Sample " takes 7 characters, and three code-page letters and a space follow, so "Level"
    // starts at 11. The results are pointers into the text and are compared as addresses.
    EXPECT_EQ(strstrIC(text, qx("LEVEL")), text + 11);
    EXPECT_EQ(strstrIC(text, qx("")), text);
    // An empty pattern is found at the start of a text, but not in an empty text.
    EXPECT_EQ(strstrIC("", qx("")), nullptr);
    // Code-page letters are compared as they are: 0xE0 is not 0xC0 folded.
    EXPECT_EQ(strstrIC(text, qx("\xE0\xF6\xEF")), nullptr);
    EXPECT_EQ(strstrIC(text, qx("\xC0\xD6")), text + 7);
}

}  // namespace
