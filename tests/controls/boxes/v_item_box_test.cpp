/*
 * Checks a list box that shows files in columns: the column texts, the place of the focus
 * rectangle and the reaction to the mouse wheel. The records live in FileBox()->Files, and
 * ReloadItems has to run after they are appended for the list to get its items. Drawing is checked
 * by painting a row into bitmaps and comparing pixels.
 */
#include <gtest/gtest.h>

#include "controls/boxes/v_item_box.h"
#include "platform/vcl/files_and_dates/date_time.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/core/sys_utils.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/headless_input.h"

namespace {

constexpr TColor kItemFill = 0xFFFFFF;

// The record is allocated here and handed straight to Files.Append; the tests keep no pointer to
// it.
vFileBox::VONEFILE* File(const char* name, int32_t size) {
    auto* file = new vFileBox::VONEFILE;
    file->name = name;
    file->Size = size;
    file->DateTime = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    return file;
}

TEST(FileBox, ColumnsShowKilobytesWithAPointAndTheFixedDate) {
    vFileBox::VONEFILE a, b;
    a.Size = 2048;
    b.Size = 1536;
    // DecimalSeparator is global, so it is put back for the tests that follow. Column 2 must show
    // a point even when it is a comma: 1536 / 1024 gives "1.5".
    const char saved = DecimalSeparator;
    for (char separator : {'.', ','}) {
        DecimalSeparator = separator;
        EXPECT_EQ(vFileBox::ColumnText(a, 2).str(), "2.0");
        EXPECT_EQ(vFileBox::ColumnText(b, 2).str(), "1.5");
    }
    DecimalSeparator = saved;
    a.DateTime = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    EXPECT_EQ(vFileBox::ColumnText(a, 3).str(), "05.03.2024 14:07:09");

    vFileBox box;
    // Three columns show by default; once SecondWidth and NameWidth are set there are four.
    EXPECT_EQ(box.GetCountOfFields(), 3);
    box.SecondWidth = 0.2f;
    box.NameWidth = 0.3f;
    EXPECT_EQ(box.GetCountOfFields(), 4);
}

// The pixels where a focused and an unfocused drawing of one item differ: the focus rectangle.
TRect FocusBounds(vFileBox& box) {
    TBitmap plain, focused;
    for (TBitmap* b : {&plain, &focused}) {
        b->SetSize(200, 20);
        b->Canvas()->Brush.Color = kItemFill;
        box.DrawItem(b->Canvas(), 0, TRect{0, 0, 200, 20}, box.GetItemRef(0), b == &focused ? odFocused : 0u);
    }
    // Starts inside out, so two equal drawings leave Right at -1, which callers read as no focus
    // drawn.
    TRect r{1000, 1000, -1, -1};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            if (plain.Canvas()->Pixel(x, y) != focused.Canvas()->Pixel(x, y)) {
                r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
                // Right and Bottom are exclusive: a last differing pixel at x = 140 gives 141.
                r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

TEST(FileBox, TheFocusRectangleSurroundsTheFocusedColumn) {
    TPanel form(nullptr);
    TVItemBox* items = new TVItemBox(&form);
    vFileBox& box = *items->FileBox();
    box.Files.Append(File("first.wav", 2048));
    items->ReloadItems();
    ASSERT_EQ(items->Items()->Count(), 1);
    // The item's object slot carries the same reference that DrawItem is given, which links a row
    // to its file.
    EXPECT_EQ(reinterpret_cast<intptr_t>(items->Items()->Objects(0)), box.GetItemRef(0));

    // Fields keep their numbers when one is hidden: 2 is the size column although it is drawn
    // second.
    items->SetFieldInd(2);
    EXPECT_EQ(box.FocusedField, 2);
    TRect r = FocusBounds(box);
    // Name 1..101, size 101..141, date 141..201 of the rectangle narrowed by one pixel.
    EXPECT_EQ(r.Left, 101);
    EXPECT_EQ(r.Right, 141);
    EXPECT_EQ(r.Top, 1);
    EXPECT_EQ(r.Bottom, 19);
    items->SetFieldInd(0);
    r = FocusBounds(box);
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Right, 101);
    box.FocusField(1);  // a hidden column carries no focus
    EXPECT_EQ(FocusBounds(box).Right, -1);
}

TEST(VItemBox, TheWheelDoesNotScrollTheBox) {
    TPanel form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* items = new TVItemBox(&form);
    items->SetParent(&form);
    items->SetBounds(0, 0, 100, 100);
    auto* plain = new TListBox(&form);
    plain->SetParent(&form);
    plain->SetBounds(100, 0, 100, 100);
    // Forty rows are meant to overflow a box 100 pixels high, so that the plain list has somewhere
    // to scroll.
    for (int i = 0; i < 40; ++i) {
        items->FileBox()->Files.Append(File("f", i));
        plain->Items()->Add("row");
    }
    items->ReloadItems();
    HWND window = form.Handle();
    int left = 0;
    items->OnMouseLeave = [&](TObject*, TShiftState, int, int) { ++left; };
    // The order matters: the pointer visits `items` first and then moves to `plain`, which gives
    // the single OnMouseLeave counted below.
    for (TCustomListBox* box : std::initializer_list<TCustomListBox*>{items, plain}) {
        box->SetFocus();
        const int x = box->Left() + 50;
        headless_input::MouseMove(window, x, 50);
        headless_input::Wheel(window, x, 50, -2);
    }
    EXPECT_EQ(items->TopIndex(), 0);
    EXPECT_GT(plain->TopIndex(), 0);  // the same wheel scrolls a plain list
    EXPECT_EQ(left, 1);
    // There is no fixture here, so the test resets the shared backend itself.
    HeadlessBackend::Instance().Reset();
}

}  // namespace
