/*
 * Drives a TListBox on a form with window messages and simulated keys, then checks what it
 * selects, scrolls, draws and reports. A fresh fixture in each test supplies six rows, of which
 * three fit, and logs clicks and owner-drawn rows. Mouse messages go straight to the list's own
 * window, while keys and wheel turns are handed to the form and must find their way to the list.
 * Drawing is checked after PumpWindowMessages, by pixels read from the form's surface, where the
 * list sits at (0, 0).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/list_box.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

// The handlers capture this, so a fixture has to stay where it was built and must not be copied or
// moved.
struct ListFixture {
    TWinControl form{nullptr};
    TListBox* list;
    TObject tags[6];
    int clicks = 0;
    // One entry per drawn row: index, @, top, then s if selected and f if focused, as in 1@18sf.
    std::vector<std::string> drawn;
    ListFixture() {
        form.SetBounds(0, 0, 200, 100);
        list = new TListBox(&form);
        list->SetParent(&form);
        // The 4 is two pixels of edge above and two below, so row n starts at y = 2 + 16n while
        // the list is unscrolled.
        list->SetBounds(0, 0, 100, 4 + 3 * 16);  // three whole rows
        list->SetStyle(lbOwnerDrawFixed);
        for (int i = 0; i < 6; ++i) list->Items()->AddObject(AnsiString(std::string(1, static_cast<char>('a' + i))), &tags[i]);
        list->OnClick = [this](TObject*) { ++clicks; };
        list->OnDrawItem = [this](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
            drawn.push_back(std::to_string(index) + "@" + std::to_string(rect.Top) + (state & odSelected ? "s" : "") +
                            (state & odFocused ? "f" : ""));
            auto* c = static_cast<TListBox*>(control)->Canvas();
            c->FillRect(rect);  // in the colours prepared for the row
        };
    }
    void Press(int vk) { headless_input::Press(form.Handle(), vk); }
};

TEST(VclListBox, OwnerDrawnRowsGetTheirRectanglesAndStates) {
    ListFixture f;
    EXPECT_TRUE(f.list->InheritsFrom<TCustomListBox>());
    EXPECT_EQ(f.list->ClassName(), "TListBox");
    EXPECT_EQ(f.list->Items()->Objects(4), &f.tags[4]);
    f.list->SetColor(clRed);
    f.list->SetItemIndex(1);
    f.list->SetFocus();
    PumpWindowMessages();
    // Row 3 starts at 2 + 3 * 16 = 50, where the 52 pixel high list already has its lower edge,
    // yet the handler is still called for it.
    EXPECT_EQ(f.drawn, (std::vector<std::string>{"0@2", "1@18sf", "2@34", "3@50"})) << "the cut fourth row too";
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(f.form.Handle(), &p));
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    EXPECT_EQ(at(50, 10), 0xFF0000u) << "a plain row in Color";
    EXPECT_EQ(at(50, 25), 0x000080u) << "the chosen row in clHighlight";
    EXPECT_EQ(at(50, 51), 0xFFFFFFu) << "the edge stays over the cut row";
    EXPECT_EQ(f.clicks, 0) << "a choice from code fires nothing";
}

TEST(VclListBox, MouseAndKeysChooseAndScrollTheChoiceIntoView) {
    ListFixture f;
    HWND h = f.list->Handle();
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 20));
    SendMessageA(h, WM_LBUTTONUP, 0, At(10, 20));
    EXPECT_EQ(f.list->ItemIndex(), 1);
    EXPECT_EQ(f.clicks, 1);
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 20));
    SendMessageA(h, WM_LBUTTONUP, 0, At(10, 20));
    EXPECT_EQ(f.clicks, 1) << "the same row again is no change";

    // The steps build on each other, starting from row 1 with top 0. The top moves just enough to
    // show the choice: with three rows visible, row 3 needs top 1. Page keys move by two rows, so
    // VK_PRIOR goes from 5 to 3.
    struct Step {
        int key;
        int index;
        int top;
    } steps[] = {{VK_DOWN, 2, 0}, {VK_DOWN, 3, 1}, {VK_END, 5, 3}, {VK_DOWN, 5, 3},
                 {VK_PRIOR, 3, 3}, {VK_HOME, 0, 0}, {VK_NEXT, 2, 0}};
    for (const Step& s : steps) {
        f.Press(s.key);
        EXPECT_EQ(f.list->ItemIndex(), s.index) << "key " << s.key;
        EXPECT_EQ(f.list->TopIndex(), s.top) << "key " << s.key;
    }
    EXPECT_EQ(f.clicks, 7) << "each move by key, not the one that stayed";

    f.list->SetItemIndex(5);
    f.list->Items()->Delete(5);
    EXPECT_EQ(f.list->ItemIndex(), -1) << "the chosen row went away";
    f.list->Clear();
    EXPECT_EQ(f.list->TopIndex(), 0);
    EXPECT_EQ(f.list->ItemAtPos({10, 10}), -1);
}

// One digit per row, 1 for selected, then the focused index: rows 1 and 2 selected with the focus
// on 2 reads 011000 @2.
std::string Selection(TListBox& list) {
    std::string marks;
    for (int i = 0; i < list.Items()->Count(); ++i) marks += list.Selected(i) ? '1' : '0';
    return marks + " @" + std::to_string(list.ItemIndex());
}

TEST(VclListBox, ExtendedSelectionTakesShiftRangesAndCtrlToggles) {
    ListFixture f;
    f.list->SetMultiSelect(true);
    HWND h = f.list->Handle();
    auto click = [&](int row, WPARAM keys) {
        // The modifier is both held down as a key and passed in the message flags, so the list
        // sees the same state whichever of the two it consults.
        if (keys & MK_SHIFT) headless_input::KeyDown(f.form.Handle(), VK_SHIFT);
        if (keys & MK_CONTROL) headless_input::KeyDown(f.form.Handle(), VK_CONTROL);
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, At(10, 2 + row * 16 + 5));
        SendMessageA(h, WM_LBUTTONUP, keys, At(10, 2 + row * 16 + 5));
        ReleaseAllKeys();
    };
    // Each step starts from the selection and anchor of the one before. Ctrl on row 1 clears it
    // but leaves the anchor there, so Shift on row 2 replaces the selection with 1..2, and Shift
    // with Ctrl on row 0 adds 0..1 while row 2 stays.
    struct Step {
        int row;
        WPARAM keys;
        const char* expected;
    } steps[] = {{1, 0, "010000 @1"},
                 {2, MK_SHIFT, "011000 @2"},
                 {0, MK_CONTROL, "111000 @0"},
                 {1, MK_CONTROL, "101000 @1"},
                 {2, MK_SHIFT, "011000 @2"},  // from the anchor the Ctrl click left
                 {0, MK_SHIFT | MK_CONTROL, "111000 @0"},
                 {2, 0, "001000 @2"}};
    for (const Step& s : steps) {
        click(s.row, s.keys);
        EXPECT_EQ(Selection(*f.list), s.expected) << "row " << s.row << " keys " << s.keys;
    }
    EXPECT_EQ(f.list->SelCount(), 1);
    EXPECT_EQ(f.clicks, 7);

    // Keys: Shift extends from the anchor, a plain arrow selects one row.
    f.list->SetFocus();
    // The last plain click left the anchor on row 2, so two steps down select 2..4.
    headless_input::KeyDown(f.form.Handle(), VK_SHIFT);
    f.Press(VK_DOWN);
    f.Press(VK_DOWN);
    headless_input::KeyUp(f.form.Handle(), VK_SHIFT);
    EXPECT_EQ(Selection(*f.list), "001110 @4");
    f.Press(VK_UP);
    EXPECT_EQ(Selection(*f.list), "000100 @3");

    // From code, and without MultiSelect.
    f.list->SetSelected(5, true);
    f.list->SetSelected(99, true);
    EXPECT_EQ(Selection(*f.list), "000101 @3");
    f.list->SetMultiSelect(false);
    // -1 tells single choice apart from an empty multiple selection, whose count is 0.
    EXPECT_EQ(f.list->SelCount(), -1);
    f.list->SetSelected(4, true);
    EXPECT_EQ(Selection(*f.list), "000010 @4");
    f.list->SetSelected(4, false);
    EXPECT_EQ(f.list->ItemIndex(), -1);
}

TEST(VclListBox, PlainMultiSelectTogglesByClickAndSpace) {
    ListFixture f;
    f.list->SetMultiSelect(true);
    f.list->SetExtendedSelect(false);
    HWND h = f.list->Handle();
    for (int row : {1, 2, 1}) {
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 2 + row * 16 + 5));
        SendMessageA(h, WM_LBUTTONUP, 0, At(10, 2 + row * 16 + 5));
    }
    EXPECT_EQ(Selection(*f.list), "001000 @1");
    f.Press(VK_DOWN);
    EXPECT_EQ(Selection(*f.list), "001000 @2") << "a key moves only the focus";
    f.Press(VK_SPACE);
    EXPECT_EQ(Selection(*f.list), "000000 @2");
    f.list->Items()->Add("g");
    EXPECT_FALSE(f.list->Selected(6));
    f.list->Clear();
    EXPECT_EQ(f.list->SelCount(), 0);
}

TEST(VclListBox, ColumnsFlowDownThenAcrossAndScrollByColumns) {
    ListFixture f;  // three rows of 16 in a 100-wide list: two columns of 48
    f.list->SetColumns(2);
    for (int i = 0; i < 4; ++i) f.list->Items()->Add("x");  // ten rows
    // Item 4 is in column 4 / 3 = 1 and row 4 % 3 = 1, so its left is 2 + 48 = 50 and its top 2 +
    // 16 = 18.
    const TRect r = f.list->ItemRect(4);
    EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Right, r.Bottom}), (std::vector<int>{50, 18, 98, 34}));
    EXPECT_EQ(f.list->ItemAtPos({60, 20}), 4);
    EXPECT_EQ(f.list->ItemAtPos({60, 51}), -1) << "below the whole rows";
    f.list->SetItemIndex(1);
    f.list->SetFocus();
    // Left and right move by a column of three items. From 7 that would be 10, past the last index
    // 9, so the choice stops at 9. The top is a multiple of three, since whole columns scroll.
    struct Step {
        int key;
        int index, top;
    } steps[] = {{VK_RIGHT, 4, 0}, {VK_RIGHT, 7, 3}, {VK_RIGHT, 9, 6}, {VK_LEFT, 6, 6}, {VK_HOME, 0, 0}};
    for (const Step& s : steps) {
        f.Press(s.key);
        EXPECT_EQ(f.list->ItemIndex(), s.index) << "key " << s.key;
        EXPECT_EQ(f.list->TopIndex(), s.top) << "key " << s.key;
    }
    f.list->SetTopIndex(5);
    EXPECT_EQ(f.list->TopIndex(), 3) << "a column's first row";
    // Ten items fill four columns; with two visible, the furthest top is the third column's first
    // item, 6.
    f.list->SetTopIndex(99);
    EXPECT_EQ(f.list->TopIndex(), 6) << "the last page still shows the last row";
    headless_input::Wheel(f.form.Handle(), 20, 20, 1);
    EXPECT_EQ(f.list->TopIndex(), 3) << "a notch up: one column back";
}

TEST(VclListBox, TheWheelScrollsThreeRowsUnlessAHandlerTakesIt) {
    ListFixture f;
    for (int i = 0; i < 4; ++i) f.list->Items()->Add("x");
    f.list->SetFocus();
    headless_input::Wheel(f.form.Handle(), 20, 20, -1);
    EXPECT_EQ(f.list->TopIndex(), 3);
    EXPECT_EQ(f.list->ItemIndex(), -1) << "the wheel does not choose";
    headless_input::Wheel(f.form.Handle(), 20, 20, -1);
    EXPECT_EQ(f.list->TopIndex(), 6);
    f.list->OnMouseWheelUp = [](TObject*, TShiftState, TPoint, bool& handled) { handled = true; };
    headless_input::Wheel(f.form.Handle(), 20, 20, 1);
    EXPECT_EQ(f.list->TopIndex(), 6);
}

TEST(VclListBox, IntegralHeightTrimsToWholeRows) {
    ListFixture f;
    // The height is 4 of edge plus as many whole rows as fit, but at least one: asked 60 with rows
    // of 16 gives 56 / 16 = 3 and 4 + 48 = 52, and asked 10 still gives 4 + 16 = 20.
    struct Case {
        int asked, itemHeight, height;
    } cases[] = {{60, 16, 52}, {52, 16, 52}, {10, 16, 20}, {60, 20, 44}};
    f.list->SetIntegralHeight(true);
    for (const Case& c : cases) {
        f.list->SetItemHeight(c.itemHeight);
        f.list->SetHeight(c.asked);
        EXPECT_EQ(f.list->Height(), c.height) << c.asked << " / " << c.itemHeight;
    }
    f.list->SetIntegralHeight(false);
    f.list->SetHeight(60);
    EXPECT_EQ(f.list->Height(), 60);
}

TEST(VclListBox, SortedOrdersTheItemsAndKeepsTheChoice) {
    ListFixture f;
    f.list->Clear();
    for (const char* s : {"delta", "Alpha", "charlie", "bravo"}) f.list->Items()->Add(s);
    f.list->SetItemIndex(2);
    f.list->SetSorted(true);
    EXPECT_EQ(f.list->Items()->Text(), AnsiString("Alpha\r\nbravo\r\ncharlie\r\ndelta\r\n"));
    EXPECT_EQ(f.list->ItemIndex(), 2);
    f.list->SetItemIndex(0);
    // The order ignores case: by byte value the capital A of Alpha would come before able.
    f.list->Items()->Add("able");
    EXPECT_EQ(f.list->Items()->Strings(0), AnsiString("able"));
}

TEST(VclListBox, TabsExpandToTabWidthStops) {
    // The font switch encloses the fixture's block, so the list is gone before the font is
    // switched back.
    UseTestFont(true);
    {
        ListFixture f;
        f.list->SetStyle(lbStandard);
        f.list->Clear();
        f.list->Items()->Add("a\tb");
        f.list->SetTabWidth(16);
        f.list->SetFocus();
        PumpWindowMessages();
        WindowPixels p{};
        ASSERT_TRUE(GetWindowSurfacePixels(f.form.Handle(), &p));
        auto dark = [&](int x, int y) { return (p.data[y * p.strideBytes / 4 + x] & 0xFFFFFFu) != 0xFFFFFFu; };
        int y = 2;
        while (y < 18 && !dark(4, y)) ++y;  // a row through the glyphs, which start at x = 4
        // The test font's glyph leaves one column of its advance blank.
        int advance = 1;
        while (dark(4 + advance - 1, y)) ++advance;
        // Starts in the gap after a and runs right to the first ink of b. With an advance of 8,
        // for instance, b is expected at 4 + 16 * 8 / 4 = 36.
        int second = 4 + advance;
        while (second < 96 && !dark(second, y)) ++second;
        EXPECT_EQ(second, 4 + 16 * advance / 4) << "b at the first stop: 16 dialog units, four to the width of x";
    }
    UseTestFont(false);
}

}  // namespace
