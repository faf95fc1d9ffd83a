/*
 * Checks the objects that lie over sheet cells: which object holds which, how they are found and
 * moved, and what the sheet's Create methods and ForceSheetSelLine build. Objects live in the
 * sheet's list and refer to their holder by its index there, so list order matters in the expected
 * values. Holders are worked out from the rectangles by TuneParents, and again when objects are
 * moved. The sheets here are used without a window or painting.
 */
#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/sheet/cell_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/packed/objequ_holder.h"
#include "sheet_setup.h"

namespace {

// The object is passed to the sheet's list and not deleted here. Its parent is not meaningful
// until the sheet has worked the parents out.
void Add(vCellEngine& sheet, const char* name, vRect<int> rect) {
    auto* object = new vCellObject();
    object->name = name;
    object->rect = rect;
    sheet.objects.ReplaceByName(object);  // no owner yet: TuneParents gives it
}

std::vector<int> List(const vArray<int>& found) { return std::vector<int>(found.data, found.data + found.count); }

// Gives a position in sheet.objects, or -1 for an object that nothing holds. The name must exist,
// since the found pointer is used unchecked.
int ParentOf(vCellEngine& sheet, const char* name) { return sheet.objects.FindByName(name)->parentIndex; }

TEST(SheetObjects, TheSmallestHolderIsTheParentInAnyListOrder) {
    const vRect<int> outer(0, 0, 9, 9), middle(1, 1, 5, 5), inner(2, 2, 3, 3);
    // Both list orders are tried so that the result cannot depend on who was added first. "middle"
    // is at index 1 either way, while "outer" is at 0 or 2. "inner" lies in both others and must
    // choose the smaller.
    for (bool outerFirst : {true, false}) {
        vCellEngine sheet;
        Add(sheet, outerFirst ? "outer" : "inner", outerFirst ? outer : inner);
        Add(sheet, "middle", middle);
        Add(sheet, outerFirst ? "inner" : "outer", outerFirst ? inner : outer);
        sheet.TuneParents();
        const int outerAt = outerFirst ? 0 : 2;
        EXPECT_EQ(ParentOf(sheet, "inner"), 1) << outerFirst;
        EXPECT_EQ(ParentOf(sheet, "middle"), outerAt) << outerFirst;
        EXPECT_EQ(ParentOf(sheet, "outer"), -1) << outerFirst;
        EXPECT_EQ(sheet.objects.FindByName("inner")->owner, &sheet);
    }
    // Equal rectangles: the earlier one holds the later, never each other.
    vCellEngine sheet;
    Add(sheet, "a", middle);
    Add(sheet, "b", middle);
    sheet.TuneParents();
    EXPECT_EQ(ParentOf(sheet, "a"), -1);
    EXPECT_EQ(ParentOf(sheet, "b"), 0);
}

TEST(SheetObjects, MovingHitTestsAndExtents) {
    vCellEngine sheet;
    int least = 0, most = 0;
    // Without objects the outputs keep the start values of a minimum and maximum search, so least
    // is greater than most. A caller has to expect that before using them as a range.
    sheet.GetMinMaxObjXPos(least, most);
    EXPECT_EQ(least, 2147483647);
    EXPECT_EQ(most, -2147483647);
    sheet.GetMinMaxObjYPos(least, most);
    EXPECT_EQ(least, 2147483647);
    EXPECT_EQ(most, -2147483647);

    Add(sheet, "outer", vRect<int>(0, 0, 9, 9));
    Add(sheet, "middle", vRect<int>(1, 1, 5, 5));
    Add(sheet, "inner", vRect<int>(2, 2, 3, 3));
    vArray<int> found;
    // An object must lie wholly inside the rectangle: "middle", equal to it, counts, while "outer"
    // reaches beyond it and does not.
    sheet.SelectObjects(vRect<int>(1, 1, 5, 5), found);  // edges included
    EXPECT_EQ(List(found), (std::vector<int>{1, 2}));
    found.Resize(0);
    // The reverse question: which objects contain the point. 3,3 is the corner of "inner" and
    // still belongs to it, so all three are found; 8,8 is in "outer" alone.
    sheet.FindDataOwnersObj(vPoint<int>(3, 3), found);
    EXPECT_EQ(List(found), (std::vector<int>{0, 1, 2}));
    found.Resize(0);
    sheet.FindDataOwnersObj(vPoint<int>(8, 8), found);
    EXPECT_EQ(List(found), (std::vector<int>{0}));

    vArray<int> moved;
    moved.Add(1);
    moved.Add(7);  // not an object: passed over
    // The shift is the second point minus the first, 2 columns and 1 row, so 1,1,5,5 becomes
    // 3,2,7,6. "inner" stays at 2,2,3,3, now sticks out on the left and falls to "outer". No
    // TuneParents call is needed after the move.
    sheet.MoveObjects(vPoint<int>(4, 4), vPoint<int>(6, 5), moved);
    EXPECT_EQ(sheet.objects[1]->rect, vRect<int>(3, 2, 7, 6));
    EXPECT_EQ(ParentOf(sheet, "inner"), 0);  // no longer inside the moved one
    sheet.GetMinMaxObjXPos(least, most);
    EXPECT_EQ(least, 0);
    EXPECT_EQ(most, 9);
    // With "outer" shrunk to rows 3 to 4, the extent comes from the others: the top 2 from both,
    // the bottom 6 from the moved "middle".
    sheet.objects[0]->rect.Set(4, 3, 5, 4);
    sheet.GetMinMaxObjYPos(least, most);
    EXPECT_EQ(least, 2);
    EXPECT_EQ(most, 6);
}

TEST(SheetObjects, ImageDrawersCoverTheirCells) {
    vCellEngine sheet;
    sheet.CreateExtDrawRange(vRect<int>(1, 1, 3, 2), "frame");
    // The one-cell form also stores its text in the sheet cell; the empty text of "plain" leaves
    // its cell empty.
    sheet.CreateExtDrawCell(2, 3, "mark", qx("t"));
    sheet.CreateExtDrawCell(4, 4, "plain", qx(""));
    auto* range = dynamic_cast<vCellImgDrawerObject*>(sheet.objects.FindByName("frame"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->rect, vRect<int>(1, 1, 3, 2));
    EXPECT_EQ(range->owner, &sheet);
    auto* cell = dynamic_cast<vCellImgDrawerObject*>(sheet.objects.FindByName("mark"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rect, vRect<int>(2, 3, 2, 3));
    EXPECT_EQ(sheet.StoredText(2, 3), "t");
    EXPECT_TRUE(sheet.StoredText(4, 4).IsEmpty());
    // Cell 2,3 lies just below "frame", whose rows end at 2, so the owner is "mark", the second
    // object in the list.
    EXPECT_EQ(sheet.GetDataOwnerInd(2, 3), 1);
}

TEST(SheetObjects, SortAndMovementButtons) {
    vCellEngine sheet;
    sheet.CreateVSortButtons(1, 4);  // no fixed row: none
    EXPECT_EQ(sheet.objects.GetCount(), 0);
    Configure(sheet, "fixYCount=1;");
    // The end column is not included: 1 to 4 makes buttons for columns 1, 2 and 3. They go into
    // row 0, which is why a fixed row has to exist first.
    sheet.CreateVSortButtons(1, 4);
    ASSERT_EQ(sheet.objects.GetCount(), 3);
    for (int c = 1; c < 4; ++c) {
        auto* button = dynamic_cast<vCellButtonObject*>(sheet.objects.FindByName(("btnVSort" + std::to_string(c)).c_str()));
        ASSERT_NE(button, nullptr) << c;
        EXPECT_EQ(button->rect, vRect<int>(c, 0, c, 0));
        EXPECT_EQ(button->kind, vCellButtonObject::kSortKind);
        EXPECT_TRUE(button->imgName.IsEmpty());
    }

    // The position is that of the left button; the right one goes into the next column of the same
    // row.
    sheet.CreateSheetMovementButtons(5, 2);
    auto* left = dynamic_cast<vCellButtonObject*>(sheet.objects.FindByName("btnToLeft"));
    auto* right = dynamic_cast<vCellButtonObject*>(sheet.objects.FindByName("btnToRight"));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->rect, vRect<int>(5, 2, 5, 2));
    EXPECT_EQ(right->rect, vRect<int>(6, 2, 6, 2));
    EXPECT_EQ(left->kind, 1);
    EXPECT_EQ(right->kind, 2);
    EXPECT_EQ(left->imgName, "TVGLEFT1");
    EXPECT_EQ(right->imgName, "TVGRITE1");

    // A click on the right button moves the cursor right, as the arrow key does.
    sheet.xPos = 2;
    sheet.yPos = 3;
    vShiftSet none;
    // The click is given straight to the button, with no mouse press on the sheet, and still moves
    // the sheet's cursor from 2 to 3.
    right->MouseClick(0, 0, 6, 2, none);
    EXPECT_EQ(sheet.xPos, 3);
}

TEST(SheetObjects, SheetSelectorsOnEveryScrollableColumn) {
    vCellEngine sheet;
    Configure(sheet, "colCount=4;fixXCount=1;");
    sheet.ForceSheetSelLine();
    // Four columns less one fixed leave columns 1 to 3, with one selector each in row 0. Unlike
    // the sort buttons, they are made without a fixed row being configured.
    ASSERT_EQ(sheet.objects.GetCount(), 3);
    for (int c = 1; c < 4; ++c) {
        auto* selector =
            dynamic_cast<vCellSheetSelectObject*>(sheet.objects.FindByName(("SSelObject" + std::to_string(c)).c_str()));
        ASSERT_NE(selector, nullptr) << c;
        EXPECT_EQ(selector->rect, vRect<int>(c, 0, c, 0));
        EXPECT_EQ(selector->kind, 1);
    }
}

}  // namespace
