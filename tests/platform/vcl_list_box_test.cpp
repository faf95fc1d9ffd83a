/*
 * Drives an owner-drawn list box with mouse messages and key presses and checks which rows are
 * drawn, chosen and scrolled into view. Each test builds its own ListFixture, whose handlers
 * record the draws and clicks that the expectations read. The geometry ties the numbers together:
 * a two-pixel edge and 16-pixel rows put row i at 2 + 16 * i while the list is unscrolled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/list_box.h"
#include "platform/win/headless_input.h"
#include "platform/win/user_input.h"
#include "platform/win/window_surface.h"

namespace {

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// The handlers capture this, so a fixture must stay where it was built and not be copied.
struct ListFixture {
    TWinControl form{nullptr};
    TListBox* list;
    TObject tags[6];
    int clicks = 0;
    std::vector<std::string> drawn;
    ListFixture() {
        form.SetBounds(0, 0, 200, 100);
        list = new TListBox(&form);
        list->SetParent(&form);
        list->SetBounds(0, 0, 100, 4 + 3 * 16);  // three whole rows
        list->SetStyle(lbOwnerDrawFixed);
        for (int i = 0; i < 6; ++i) list->Items()->AddObject(AnsiString(std::string(1, static_cast<char>('a' + i))), &tags[i]);
        list->OnClick = [this](TObject*) { ++clicks; };
        list->OnDrawItem = [this](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
            // Row 1 at top 18, chosen and focused, is noted as "1@18sf".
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
    EXPECT_EQ(f.list->Items()->Objects(4), &f.tags[4]);
    f.list->SetColor(clRed);
    f.list->SetItemIndex(1);
    f.list->SetFocus();
    PumpWindowMessages();
    // Row 3 starts at 2 + 3 * 16 = 50, where only the edge is left, yet it is still drawn.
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
    // y = 20 lies in row 1, since (20 - 2) / 16 is 1.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 20));
    SendMessageA(h, WM_LBUTTONUP, 0, At(10, 20));
    EXPECT_EQ(f.list->ItemIndex(), 1);
    EXPECT_EQ(f.clicks, 1);
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 20));
    SendMessageA(h, WM_LBUTTONUP, 0, At(10, 20));
    EXPECT_EQ(f.clicks, 1) << "the same row again is no change";

    // The list scrolls just far enough: row 3 in a view of three gives top 1, row 5 gives top 3. A
    // page key moves by two rows, from 5 to 3 and from 0 to 2.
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
    // One click from the mouse and six from the seven keys; VK_DOWN on the last row changes
    // nothing.
    EXPECT_EQ(f.clicks, 7) << "each move by key, not the one that stayed";

    f.list->SetItemIndex(5);
    f.list->Items()->Delete(5);
    EXPECT_EQ(f.list->ItemIndex(), -1) << "the chosen row went away";
    f.list->Clear();
    EXPECT_EQ(f.list->TopIndex(), 0);
    EXPECT_EQ(f.list->ItemAtPos({10, 10}), -1);
}

}  // namespace
