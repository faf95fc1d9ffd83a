/*
 * Tests a splitter that resizes the aligned control beside it, and a page control that shows one
 * sheet at a time. The mouse is simulated by messages: the splitter's go to the form in the form's
 * coordinates, the page control's to its own window. Events are counted to separate what the user
 * does from what code does. The splitter has to stand directly beside its neighbour before a drag,
 * since its position decides which control it resizes.
 */
#include <gtest/gtest.h>

#include "platform/vcl/controls/extctrls.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

TEST(VclSplitter, DraggingResizesTheTouchingControlLiveDownToMinSize) {
    // The neighbour starts at 50. Left and top controls grow with a positive drag, right and
    // bottom ones shrink: -20 gives 70 on the right and 15 gives 35 at the bottom. Dragging by -90
    // would leave -40 and stops at 30.
    struct Case {
        TAlign align;
        int dragBy;    // along the splitter's movement, in the parent
        int expected;  // the neighbour's size after the drag
    } cases[] = {{alLeft, 25, 75}, {alLeft, -90, 30}, {alRight, -20, 70}, {alTop, 10, 60}, {alBottom, 15, 35}};
    for (const Case& k : cases) {
        TWinControl form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        auto* side = new TControl(&form);
        side->SetParent(&form);
        const bool horizontal = k.align == alTop || k.align == alBottom;
        side->SetBounds(0, 0, 50, 50);
        side->SetAlign(k.align);
        auto* splitter = new TSplitter(&form);
        splitter->SetParent(&form);
        splitter->SetAlign(k.align);
        // A splitter lying across the form is measured by its height, so its thickness is set
        // there.
        if (horizontal) splitter->SetHeight(3);
        // Placed after the neighbour: take the splitter's place beside it.
        if (k.align == alLeft) splitter->SetLeft(60);
        // Right and bottom strips are handed out from the outer edge inwards, so a position of 0
        // puts the splitter on the inner side of its neighbour.
        if (k.align == alRight) splitter->SetLeft(0);
        if (k.align == alTop) splitter->SetTop(60);
        if (k.align == alBottom) splitter->SetTop(0);
        ASSERT_EQ(splitter->ResizedControl(), side) << k.align;
        int moved = 0;
        splitter->OnMoved = [&](TObject*) { ++moved; };

        HWND h = form.Handle();
        // One pixel inside the splitter, so that the press hits it and not the control beside it.
        const TPoint start{splitter->Left() + 1, splitter->Top() + 1};
        const TPoint end = horizontal ? TPoint{start.X, start.Y + k.dragBy} : TPoint{start.X + k.dragBy, start.Y};
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(start.X, start.Y));
        SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(end.X, end.Y));
        EXPECT_EQ(horizontal ? side->Height() : side->Width(), k.expected) << k.align << " live, before the release";
        SendMessageA(h, WM_LBUTTONUP, 0, At(end.X, end.Y));
        EXPECT_EQ(moved, 1);
        EXPECT_EQ(splitter->ResizedControl(), side) << "the splitter follows its neighbour";
    }
}

TEST(VclPageControl, TabsChooseVisiblePagesAndOnlyTheMouseFiresOnChange) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    TTabSheet* sheet[3];
    for (int i = 0; i < 3; ++i) {
        sheet[i] = new TTabSheet(&form);
        sheet[i]->Caption = i == 0 ? "One" : i == 1 ? "Two" : "Three";
        // Sheets get their page index in the order they join, so sheet[i] is page i until one is
        // removed.
        sheet[i]->SetPageControl(pages);
    }
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(pages->ActivePage(), sheet[0]) << "the first page is active";
    EXPECT_TRUE(sheet[0]->Visible());
    EXPECT_FALSE(sheet[1]->Visible());
    EXPECT_EQ(sheet[0]->BoundsRect().Top, 22) << "below the tabs";

    // Code may change the page without firing OnChange; the click on the second tab below does
    // fire it.
    pages->SetActivePage(sheet[2]);
    EXPECT_EQ(changes, 0);
    const TRect tab = pages->TabRect(1);
    SendMessageA(pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(tab.Left + 2, tab.Top + 5));
    SendMessageA(pages->Handle(), WM_LBUTTONUP, 0, At(tab.Left + 2, tab.Top + 5));
    EXPECT_EQ(pages->ActivePage(), sheet[1]);
    EXPECT_FALSE(sheet[2]->Visible());
    EXPECT_EQ(changes, 1);

    // The sheet stays a page with index 1 and only its tab shrinks to no width, so page 2 is still
    // asked for by the same index.
    sheet[1]->SetTabVisible(false);
    EXPECT_EQ(pages->TabRect(1).Right, pages->TabRect(1).Left) << "no tab";
    EXPECT_EQ(pages->TabRect(2).Left, pages->TabRect(0).Right) << "the next tab closes up";

    // Deleting a sheet takes it out of the page control, so the count falls to 2 and the last
    // sheet moves from index 2 to 1.
    delete sheet[1];
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), sheet[0]) << "the active page went: the first takes over";
    EXPECT_EQ(sheet[2]->PageIndex(), 1);
}

}  // namespace
