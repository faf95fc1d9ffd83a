/*
 * Adds, deletes and moves whole columns and rows and checks that texts, widths, row names and the
 * cursor stay matched. Each test configures a fresh sheet, lets Label mark it, changes the
 * structure and compares what Shown reads back. Shown and stored positions part once something has
 * moved: AddCols, DeleteCols and DeleteRows take stored indices, whereas DelSelection, StoredText
 * and GetVName go by shown ones.
 */
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/packed/objequ_holder.h"
#include "sheet_setup.h"

namespace {

// Column c carries "c<c>" in row 0 and the width 10 + c; row r carries "r<r>" in column 0
// and the name "n<r>", so that what moves can be told apart.
void Label(vCellEngine& sheet) {
    for (int c = 0; c < sheet.ColCount(); ++c) {
        sheet.SetValue(c, 0, qx(("c" + std::to_string(c)).c_str()));
        sheet.colWidths.Get(c) = static_cast<short>(10 + c);
    }
    // Starts at row 1 because cell (0, 0) already holds "c0"; Shown skips row 0 for the same
    // reason.
    for (int r = 1; r < sheet.RowCount(); ++r) {
        sheet.SetValue(0, r, qx(("r" + std::to_string(r)).c_str()));
        sheet.vNames.Get(r) = AnsiString("n" + std::to_string(r));
    }
}

// The visual row-0 texts, or column-0 texts with rows.
std::vector<std::string> Shown(vCellEngine& sheet, bool rows) {
    std::vector<std::string> shown;
    const int n = rows ? sheet.RowCount() : sheet.ColCount();
    for (int i = rows ? 1 : 0; i < n; ++i) {
        const qx text = sheet.StoredText(rows ? 0 : i, rows ? i : 0);
        // An empty text can give a null c_str(), from which a std::string must not be built.
        shown.push_back(text.c_str() ? text.c_str() : "");
    }
    return shown;
}

using Texts = std::vector<std::string>;

TEST(SheetColumns, AddingColumnsFillsTheBodyAndKeepsObjects) {
    vCellEngine sheet;
    Configure(sheet, "colCount=4;rowCount=5;fixYCount=1;");
    Label(sheet);
    sheet.CreateButtonCell(2, 3, "b", qx(""), 1, "");
    sheet.AddCols(vCellEngine::kNoEnd, 2, "x");
    // Inserting before column 1 pushes the two appended columns from 4 and 5 to 5 and 6.
    sheet.AddCols(1, 1, "y");
    EXPECT_EQ(sheet.ColCount(), 7);
    EXPECT_EQ(sheet.colWidths.count, 7);
    EXPECT_EQ(sheet.colHidden.count, 7);
    // Row 0 is fixed and stays blank in the new columns; the fill text starts in row 1.
    EXPECT_EQ(Shown(sheet, false), (Texts{"c0", "", "c1", "c2", "c3", "", ""}));
    EXPECT_EQ(sheet.colWidths.Get(2), 11);
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(sheet.StoredText(1, r), "y");
        EXPECT_EQ(sheet.StoredText(6, r), "x");
    }
    EXPECT_EQ(sheet.StoredText(0, 2), "r2");
    // The button is not shifted by the insertion: it keeps column 2, although c2 is now in column
    // 3.
    EXPECT_EQ(sheet.objects.FindByName("b")->rect, vRect<int>(2, 3, 2, 3));

    sheet.AddCols(-1, 2, "z");
    sheet.AddCols(0, 0, "z");
    EXPECT_EQ(sheet.ColCount(), 7);
}

TEST(SheetColumns, InsertingAndDeletingKeepTheColumnAndRowOrder) {
    vCellEngine sheet;
    Configure(sheet, "colCount=5;rowCount=6;fixYCount=1;allowVertMoving=true;allowHorzMoving=true;");
    Label(sheet);
    // The target is the place before which the column goes, counted before it leaves its old one:
    // from 1 to 4 it ends at 3. MoveRow counts alike.
    sheet.MoveColumn(1, 4);  // c0 c2 c3 c1 c4
    sheet.MoveRow(1, 4);     // r2 r3 r1 r4 r5
    sheet.AddCols(2, 1, "n");  // before stored column 2
    EXPECT_EQ(Shown(sheet, false), (Texts{"c0", "", "c2", "c3", "c1", "c4"}));
    EXPECT_EQ(sheet.StoredText(1, 3), "n");
    EXPECT_EQ(sheet.colWidths.Get(4), 11);  // widths follow their columns
    EXPECT_EQ(sheet.colWidths.Get(2), 12);
    sheet.MoveColumn(1, 6);  // the new column can move like the others
    EXPECT_EQ(Shown(sheet, false), (Texts{"c0", "c2", "c3", "c1", "c4", ""}));

    sheet.DeleteCols(3, 1);  // stored column 3 is c2 now
    EXPECT_EQ(Shown(sheet, false), (Texts{"c0", "c3", "c1", "c4", ""}));
    EXPECT_EQ(sheet.colWidths.Get(1), 13);
    // Stored row 1 is r1, which the move has put at shown row 3.
    sheet.DeleteRows(1, 1);  // stored row 1
    EXPECT_EQ(Shown(sheet, true), (Texts{"r2", "r3", "r4", "r5"}));
    EXPECT_EQ(sheet.GetVName(3), "n4");
}

TEST(SheetColumns, DeletingColumnsBackwardsAndBeyondTheEnd) {
    vCellEngine sheet;
    Configure(sheet, "colCount=6;rowCount=3;xPos=5;");
    Label(sheet);
    // A negative count removes columns in front of the start, here 2 and 3. The cursor drops from
    // 5 to 3 and so stays on c5.
    sheet.DeleteCols(4, -2);
    EXPECT_EQ(Shown(sheet, false), (Texts{"c0", "c1", "c4", "c5"}));
    EXPECT_EQ(sheet.xPos, 3);
    sheet.DeleteCols(2, 100);
    EXPECT_EQ(Shown(sheet, false), (Texts{"c0", "c1"}));
    sheet.DeleteCols(-1, 1);
    sheet.DeleteCols(1, 0);
    EXPECT_EQ(sheet.ColCount(), 2);
}

TEST(SheetColumns, AColumnMovedPastTheEndLandsLastWithItsEditedCell) {
    vCellEngine sheet;
    Configure(sheet, "colCount=4;rowCount=2;allowVertMoving=true;");
    Label(sheet);
    sheet.editCell = TPoint{1, 1};
    sheet.MoveColumn(1, 100);
    EXPECT_EQ(Shown(sheet, false), (Texts{"c0", "c2", "c3", "c1"}));
    // The edited cell must follow c1 from column 1 to 3; at 1 it would now name a cell of c2.
    EXPECT_EQ(sheet.editCell.X, 3);
}

// Selections as Ctrl-clicks leave them: in any order, reversed, overlapping, repeated.
TEST(SheetColumns, DeletingTheSelectionDeletesEachSelectedRowOnce) {
    struct Case {
        std::vector<vRect<int>> selections;
        Texts left;
    };
    // Rectangles are left, top, right, bottom, and only the rows count here. In the third case 2
    // to 5, 4 to 6 and 3 merge into 2 to 6: five rows go, though the ranges add up to eight.
    const Case cases[] = {
        {{{0, 2, 3, 3}, {1, 6, 1, 7}}, {"r1", "r4", "r5", "r8", "r9"}},
        {{{0, 6, 0, 7}, {0, 3, 0, 2}}, {"r1", "r4", "r5", "r8", "r9"}},
        {{{0, 2, 0, 5}, {0, 4, 0, 6}, {0, 3, 0, 3}}, {"r1", "r7", "r8", "r9"}},
        {{{0, 2, 0, 3}, {0, 4, 0, 4}}, {"r1", "r5", "r6", "r7", "r8", "r9"}},
        {{{0, 8, 0, 50}}, {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}},
        {{}, {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}},
    };
    for (const Case& c : cases) {
        vCellEngine sheet;
        Configure(sheet, "colCount=3;rowCount=10;fixYCount=1;");
        Label(sheet);
        for (const vRect<int>& r : c.selections) sheet.selections.Add(r);
        sheet.DelSelection(true);
        EXPECT_EQ(Shown(sheet, true), c.left) << c.selections.size();
        EXPECT_EQ(sheet.vNames.count, sheet.RowCount());
    }
}

TEST(SheetColumns, DeletingTheSelectionFollowsTheShownOrder) {
    vCellEngine sheet;
    Configure(sheet, "colCount=6;rowCount=8;fixYCount=1;allowVertMoving=true;allowHorzMoving=true;");
    Label(sheet);
    sheet.MoveRow(1, 6);  // r2 r3 r4 r5 r1 r6 r7
    // Shown rows 4 to 6 are r5, r1 and r6; r1 lies in both ranges.
    sheet.selections.Add(vRect<int>(0, 4, 0, 5));
    sheet.selections.Add(vRect<int>(0, 5, 0, 6));
    sheet.DelSelection(true);
    EXPECT_EQ(Shown(sheet, true), (Texts{"r2", "r3", "r4", "r7"}));
    EXPECT_EQ(sheet.GetVName(4), "n7");

    // The row check has to come before this move, since Shown reads row texts from shown column 0,
    // where c1 stands afterwards.
    sheet.MoveColumn(0, 4);  // c1 c2 c3 c0 c4 c5
    sheet.selections.Clear();
    sheet.selections.Add(vRect<int>(3, 0, 2, 0));
    sheet.selections.Add(vRect<int>(5, 0, 5, 0));
    sheet.DelSelection(false);
    EXPECT_EQ(Shown(sheet, false), (Texts{"c1", "c2", "c4"}));
    EXPECT_EQ(sheet.colWidths.Get(2), 14);
}

}  // namespace
