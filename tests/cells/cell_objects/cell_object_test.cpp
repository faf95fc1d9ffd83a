/*
 * Checks the objects that lie over a sheet's cells: how they are created by type name, drawn into
 * cell values, ordered, clicked and stored. Most tests build a vCellEngine, add objects through
 * its Create methods and look at the sheet or at the object found by name. The persistence tests
 * save into an in-memory pack, and two of them load a second sheet of the same name from it, since
 * the sheet's name is part of the keys. Constructing a sheet also fills the shared registry of
 * object kinds, so tests that use the registry make a sheet first.
 */
#include "cells/cell_objects/cell_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/cell_objects/cell_object_registry.h"
#include "cells/sheet/cell_engine.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"

namespace {

TEST(CellObjectRegistry, CreatesByExactTypeName) {
    vCellEngine sheet;  // fills the registry
    std::unique_ptr<vCellObject> button(CreateVCellObjectByType("vCellButtonObject"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(dynamic_cast<vCellButtonObject*>(button.get()), nullptr);
    // A button differs here from a plain vCellObject, which starts with both ownerDraw and
    // mouseActive false.
    EXPECT_TRUE(button->ownerDraw);
    EXPECT_TRUE(button->mouseActive);
    EXPECT_TRUE(button->name.IsEmpty());
    // The lookup is case-sensitive, and an unknown name gives null instead of a default object.
    EXPECT_EQ(CreateVCellObjectByType("vcellbuttonobject"), nullptr);
    EXPECT_EQ(vCellObjectTypesArray.GetCount(), 6);
}

TEST(CellObject, OneNameTwiceKeepsTheSecond) {
    vCellEngine sheet;
    sheet.CreateButtonCell(1, 1, "b", "first", 1, "");
    sheet.CreateButtonCell(2, 2, "b", "", 2, "");
    ASSERT_EQ(sheet.objects.GetCount(), 1);
    EXPECT_EQ(sheet.objects[0]->rect, vRect<int>(2, 2, 2, 2));
    // Replacing the object does not undo what the first button wrote: its caption stays in its
    // cell.
    EXPECT_EQ(sheet.StoredText(1, 1), "first");
    EXPECT_EQ(sheet.objects[0]->owner, &sheet);
}

// With two fixed rows, row 5 is numbered 5 from the top of the sheet and 5 - 2 = 3 from the
// beginning of the grid. A format is used only if it holds a single integer conversion of
// reasonable width; the other formats tried here fall back to the bare number, so a stored text
// can't misdirect the formatting.
TEST(CellObject, NumeratorNumbersAndFormats) {
    vCellEngine sheet;
    OBJEQU_HOLDER holder;
    holder.AddBreaked("fixYCount=2;leftNumerate=true;");
    sheet.ConfigureFrom(holder, false);
    auto* numerator = dynamic_cast<vCellNumeratorObject*>(sheet.objects.FindByName("LeftNumerator"));
    ASSERT_NE(numerator, nullptr);
    struct {
        bool fromBegin;
        const char* format;
        const char* value;
    } const cases[] = {
        {false, "", "5"},       {true, "", "3"},         {false, "No %d", "No 5"},
        {false, "%s", "5"},     {false, "%n", "5"},      {false, "%d %d", "5"},
        {true, "%04d", "0003"}, {false, "%999999999d", "5"},
    };
    for (const auto& c : cases) {
        numerator->fromGridBegin = c.fromBegin;
        numerator->oFrmt = c.format;
        EXPECT_EQ(sheet.GetValue(0, 5, nullptr), c.value) << c.format;
    }
    numerator->oFrmt = "";
    // The sheet's default format applies while the object's own format is empty.
    sheet.defaultFormat = "[%d]";
    numerator->fromGridBegin = false;
    EXPECT_EQ(sheet.GetValue(0, 5, nullptr), "[5]");
    // Passing -2 asks for the text stored in the cell, past the number the numerator would show.
    int ignore = -2;
    sheet.SetValue(0, 5, "stored");
    EXPECT_EQ(sheet.GetValue(0, 5, &ignore), "stored");
    int found = 0;
    sheet.GetValue(0, 5, &found);
    EXPECT_EQ(found, 0);
}

TEST(CellObject, ArrayViewLaysCellsOutRowByRow) {
    vCellEngine sheet;
    sheet.CreateCrArrayObject("arr", "type=UINT16;size=2;", 0xFF, "", nullptr);
    auto* view = dynamic_cast<vCellCrArrayObject*>(sheet.objects.FindByName("arr"));
    ASSERT_NE(view, nullptr);
    // Both corners belong to the rectangle, so this is 3 × 2 cells, and at two bytes each the
    // array takes 12 bytes.
    view->rect.Set(1, 1, 3, 2);
    const char* values[2][3] = {{"1", "2", "3"}, {"0x10", "5", "65535"}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) sheet.SetValue(1 + x, 1 + y, values[y][x]);
    TMEM mem;
    ASSERT_TRUE(view->CreateArrayTo(mem));
    ASSERT_EQ(mem.size, 12);
    const auto* bytes = reinterpret_cast<const uint8_t*>(mem.data);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 2);
    // The cell in column x and row y of the view starts at byte (y * 3 + x) * 2, so the first cell
    // of the second row is at 6. The text 0x10 is read as hexadecimal.
    EXPECT_EQ(bytes[6], 16);
    EXPECT_EQ(bytes[10], 0xFF);
    EXPECT_EQ(bytes[11], 0xFF);

    sheet.SetValue(1, 1, "=formula");
    TMEM shorter;
    // Six bytes hold three values, which is the first row only. The formula cell keeps its text
    // but still uses up its two bytes, so the 7 at byte 2 lands in the second cell. Cells past the
    // end of the data are emptied.
    shorter.Set(6, 0);
    shorter.data[2] = 7;
    ASSERT_TRUE(view->ReloadArrayFrom(shorter));
    EXPECT_EQ(sheet.StoredText(1, 1), "=formula");
    EXPECT_EQ(sheet.StoredText(2, 1), "7");
    EXPECT_EQ(sheet.StoredText(3, 1), "0");
    EXPECT_TRUE(sheet.StoredText(1, 2).IsEmpty());

    // The sheet has 10 columns, numbered from 0, so this view lies wholly outside it: the call
    // fails and leaves the memory empty.
    view->rect.Set(10, 0, 12, 0);
    TMEM untouched;
    EXPECT_FALSE(view->CreateArrayTo(untouched));
    EXPECT_EQ(untouched.size, 0);
    // A huge or negative rectangle never overflows the size.
    view->rect.Set(-5, -5, 2147483647, 2147483647);
    EXPECT_FALSE(view->CreateArrayTo(untouched));
    // Starting inside the sheet, the rectangle is clipped to its 10 × 10 cells, which gives 200
    // bytes.
    view->rect.Set(0, 0, 2147483647, 2147483647);
    ASSERT_TRUE(view->CreateArrayTo(untouched));
    EXPECT_EQ(untouched.size, 10 * 10 * 2);
    view->param.size = 100000;
    EXPECT_FALSE(view->CreateArrayTo(untouched));

    // Extended values take their ten bytes each.
    view->Set("", "LDOUBLE", "");
    // Setting the type also replaced the element size of 100000 from the step before; otherwise
    // two cells would not come to 20 bytes.
    view->rect.Set(1, 1, 2, 1);
    sheet.SetValue(1, 1, "2.5");
    ASSERT_TRUE(view->CreateArrayTo(untouched));
    EXPECT_EQ(untouched.size, 20);
    EXPECT_EQ(static_cast<double>(view->param.GetAsFloat(untouched.data)), 2.5);
}

// A sort button sorts its column ascending, then descending, and marks the clicked cell.
TEST(CellObject, SortButtonTurnsItsOrderOnEveryClick) {
    vCellEngine sheet;
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=2;rowCount=4;fixYCount=1;allowHorzMoving=true;");
    sheet.ConfigureFrom(holder, false);
    const char* texts[] = {"b", "a", "c"};
    for (int r = 1; r < 4; ++r) {
        // Column 0 keeps each row's first number, so reading it after a click tells how whole rows
        // moved. Ascending by b, a, c gives 213, and descending gives 312; the fixed row 0 with
        // the button stays where it is.
        sheet.SetValue(0, r, qx(std::to_string(r).c_str()));
        sheet.SetValue(1, r, texts[r - 1]);
    }
    sheet.CreateButtonCell(1, 0, "btnSort1", "", vCellButtonObject::kSortKind, "");
    vCellObject* button = sheet.objects.FindByName("btnSort1");
    ASSERT_NE(button, nullptr);
    vShiftSet none;
    for (const char* expected : {"213", "312"}) {
        EXPECT_TRUE(button->MouseClick(5, 5, 1, 0, none));
        std::string shown;
        for (int r = 1; r < 4; ++r) shown += sheet.StoredText(0, r).c_str();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(sheet.hotPoints[1].X, 1);
        EXPECT_EQ(sheet.hotPoints[1].Y, 0);
        // The flag must be down again after the click, or the sheet would still count as being
        // inside an object's event.
        EXPECT_FALSE(sheet.inObjectEvent);
    }
    EXPECT_EQ(sheet.sortState, 2);
}

TEST(CellObject, RectanglesOrderingAndClipping) {
    vCellEngine sheet;
    vCellObject a, b;
    a.owner = &sheet;
    a.rect.Set(8, 2, 14, 3);
    // The stored corners are inclusive, while the visible rectangle ends one past the last cell:
    // rows 2 to 3 become 2 to 4, and columns 8 to 14 are cut at the sheet's 10.
    EXPECT_EQ(a.GetVisRectC(), vRect<int>(8, 2, 10, 4));
    a.rect.Set(10, 0, 12, 0);
    EXPECT_EQ(a.GetVisRectC(), vRect<int>(0, 0, 0, 0));

    a.rect.Set(0, 0, 5, 5);
    b.rect.Set(1, 1, 2, 2);
    // In the default sort style the rectangle that encloses the other compares as the greater one.
    EXPECT_EQ(a.Compare(b), 1);
    EXPECT_EQ(b.Compare(a), -1);
    // Style 3 orders by name and answers 1 for greater and 0 otherwise. Equal and smaller names
    // are therefore not told apart, and -1 does not occur as it does in the default style.
    a.sortStyle = b.sortStyle = 3;
    a.name = "a";
    b.name = "b";
    EXPECT_EQ(a.Compare(b), 0);
    EXPECT_EQ(b.Compare(a), 1);
    // Names compare by their bytes, unsigned, whatever the locale: capitals before small
    // letters, code page 1251 letters after all of them, a prefix before the longer name.
    const char* const ascending[] = {"", "B", "a", "ab", "\xE0", "\xFF"};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            a.name = ascending[i];
            b.name = ascending[j];
            EXPECT_EQ(a.Compare(b), i > j ? 1 : 0) << i << " " << j;
        }
}

// Two objects share cell (2, 2) and a third lies apart. The mask is matched against the type of
// the second object of a pair, which is why a mask for both kinds lists the pair in both orders
// and the button mask lists only the one ending in b1.
TEST(CellObject, IntersectionsByTypeMask) {
    vCellEngine sheet;
    sheet.CreateButtonCell(2, 2, "b1", "", 0, "");
    sheet.CreateSheetSelectCell(2, 2, "s1", "", 0);
    sheet.CreateButtonCell(5, 5, "far", "", 0, "");
    EXPECT_TRUE(sheet.IsObjectsIntersect("*", nullptr));
    ObjArray<qx> pairs;
    EXPECT_TRUE(sheet.IsObjectsIntersect("vCell*Object", &pairs));
    ASSERT_EQ(pairs.count, 2);
    EXPECT_EQ(pairs[0], "b1,s1");
    EXPECT_EQ(pairs[1], "s1,b1");
    ObjArray<qx> buttons;
    sheet.IsObjectsIntersect("vCellButton?bject", &buttons);
    ASSERT_EQ(buttons.count, 1);
    EXPECT_EQ(buttons[0], "s1,b1");
    EXPECT_FALSE(sheet.IsObjectsIntersect("vCellNumeratorObject", nullptr));
}

TEST(CellObjectPersistence, ConfigurationTextOfANewObject) {
    vCellObject object;
    // The whole text is compared, so the order of the keys and the default values are both fixed
    // by this test.
    EXPECT_EQ(object.GetConfigText(),
              "sortStyle=0;rect.left=0;rect.top=0;rect.right=0;rect.bottom=0;likeButton=false;ownerDraw=false;"
              "ownerCalc=false;preDraw=true;postDraw=true;mouseActive=false;allowDblClick=true;"
              "allowInplaceEdit=false;autoGrowSize=false;skipPopupMenu=true;minimizeW=false;minimizeH=false;"
              "formatStyle=0;");
}

TEST(CellObjectPersistence, KindsComeBackWithTheirMembers) {
    vCellEngine sheet;
    sheet.name = "Data";
    sheet.CreateButtonCell(3, 4, "b1", "", 5, "up");
    auto* button = dynamic_cast<vCellButtonObject*>(sheet.objects.FindByName("b1"));
    button->sortOrder = 2;
    button->oFrmt = "%d";
    sheet.SetLeftNumerate(true, -3);
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("objects");
    ASSERT_TRUE(pack.Open("objects", nullptr, FPACK::kDefaultMaxObjects, true));
    sheet.SaveObjectsTo(pack, false);
    // The list names the objects, and each member then has its own key made of sheet, object and
    // member name. The type entry tells the kind of object, which the names in the list do not
    // show.
    EXPECT_EQ(pack.GetStringValue("Data.ObjLst", nullptr, false), "b1;LeftNumerator");
    EXPECT_EQ(pack.GetStringValue("Data.LeftNumerator.nmbShft", nullptr, false), "-3");
    EXPECT_EQ(pack.GetStringValue("Data.b1.type", nullptr, false), "vCellButtonObject");

    vCellEngine other;
    other.name = "Data";
    other.LoadObjectsFrom(pack);
    auto* loaded = dynamic_cast<vCellButtonObject*>(other.objects.FindByName("b1"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->kind, 5);
    EXPECT_EQ(loaded->sortOrder, 2);
    EXPECT_EQ(loaded->imgName, "up");
    EXPECT_EQ(loaded->oFrmt, "%d");
    EXPECT_EQ(loaded->rect, vRect<int>(3, 4, 3, 4));
    // The owner must be the sheet that loaded the object, not the one that saved it.
    EXPECT_EQ(loaded->owner, &other);
    auto* numerator = dynamic_cast<vCellNumeratorObject*>(other.objects.FindByName("LeftNumerator"));
    ASSERT_NE(numerator, nullptr);
    EXPECT_EQ(numerator->shift, -3);
    EXPECT_TRUE(numerator->isVertical);
}

TEST(CellObjectPersistence, ArrayViewWritesItsBlockUnderTheBareName) {
    vCellEngine sheet;
    sheet.name = "S";
    const vRect<int> area(0, 0, 1, 1);
    sheet.CreateCrArrayObject("arr", "type=UINT16;size=2;unit='\xC0\xD6\xCF';", 0x00FFFF, "p", &area);
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("view");
    ASSERT_TRUE(pack.Open("view", nullptr, FPACK::kDefaultMaxObjects, true));
    sheet.SaveObjectsTo(pack, false);
    const ONEOBJECTDESCRIPTOR* block = pack.GetObjectRecByName("arr");
    ASSERT_NE(block, nullptr);
    // The area covers 2 × 2 cells of two bytes each, so the block has 8 bytes. Its key has no
    // sheet name in front, unlike the parameters checked next.
    EXPECT_EQ(block->size, 8);
    EXPECT_EQ(pack.GetStringValue("S.arr.aParams", nullptr, false), "type=UINT16;;size=2;;unit='\xC0\xD6\xCF';;");

    vCellEngine other;
    other.name = "S";
    other.LoadObjectsFrom(pack);
    auto* view = dynamic_cast<vCellCrArrayObject*>(other.objects.FindByName("arr"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->param.size, 2);
    EXPECT_EQ(view->param.unit, "\xC0\xD6\xCF");
    EXPECT_EQ(view->path, "p");
    EXPECT_EQ(view->color, 0x00FFFF);

    // A view that was given no parameters describes itself with the same type, size and unit.
    vCellCrArrayObject fresh;
    EXPECT_EQ(fresh.param.GetBodyDef(";;"), "type=UINT16;;size=2;;unit='\xC0\xD6\xCF';;");
}

// What the book counts of its file's entries is what the saves write: an object of every
// registered kind, and a sheet with objects, plain or with a cell that must be quoted.
TEST(CellObjectPersistence, EverySaveWritesTheEntriesItCounts) {
    vCellEngine sheet;  // fills the registry
    sheet.name = "S";
    // ASSERT_TRUE returns from the function it stands in, here the lambda alone, so a failed open
    // is recorded but does not stop the calling test.
    const auto freshPack = [](FPACK& pack) {
        pack.memoryFile.Assign("entries");
        ASSERT_TRUE(pack.Open("entries", nullptr, FPACK::kDefaultMaxObjects, true));
    };
    // First and Next keep their place outside the loop, so another walk over the same array inside
    // the body would disturb this one.
    for (vCellObject* prototype = vCellObjectTypesArray.First(); prototype; prototype = vCellObjectTypesArray.Next()) {
        std::unique_ptr<vCellObject> object(CreateVCellObjectByType(prototype->typeName.ToAnsiString()));
        ASSERT_NE(object, nullptr) << prototype->typeName.c_str();
        object->name = "o";
        object->owner = &sheet;
        // A new pack for every object makes ObjectCount the number of entries written by that one
        // save.
        FPACK pack(FPACK::kMemoryMode);
        freshPack(pack);
        object->SaveTo(pack, "S", true);
        EXPECT_EQ(pack.ObjectCount(), object->SavedEntryCount()) << prototype->typeName.c_str();
    }

    sheet.CreateButtonCell(1, 1, "b", qx("go"), 1, "");
    sheet.SetLeftNumerate(true, 0);
    const vRect<int> area(2, 3, 3, 4);
    sheet.CreateCrArrayObject("arr", "type=UINT16;size=2;", 0x00FFFF, "p", &area);
    for (const char* text : {"plain", "two\tparts"}) {
        SCOPED_TRACE(text);
        sheet.SetValue(2, 2, text);
        FPACK pack(FPACK::kMemoryMode);
        freshPack(pack);
        ASSERT_TRUE(sheet.SaveTo(pack, true));
        // The count has to match the saved entries exactly for both texts, while the bound only
        // has to be no smaller.
        EXPECT_EQ(sheet.SavedEntryCount(), pack.ObjectCount());
        EXPECT_LE(sheet.SavedEntryCount(), sheet.SavedEntryBound());
    }
}

}  // namespace
