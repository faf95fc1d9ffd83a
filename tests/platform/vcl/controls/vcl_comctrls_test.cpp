/*
 * Checks how two containers place their children: a scroll box shifts them by its scroll
 * positions, and a tool bar lines up its visible buttons from the left. Positions are read back
 * from the children, with no window messages involved.
 */
#include <gtest/gtest.h>

#include "platform/vcl/controls/comctrls.h"
#include "platform/vcl/controls/scroll_box.h"

namespace {

TEST(VclScrollBox, PositionsMoveTheChildrenWithinTheContent) {
    TWinControl form(nullptr);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 100, 50);
    auto* child = new TControl(&form);
    child->SetParent(box);
    child->SetBounds(10, 20, 150, 100);  // reaches 160 across and 120 down
    box->HorzScrollBar()->SetPosition(30);
    EXPECT_EQ(child->Left(), -20);
    // Content reaching 160 in a box 100 wide leaves 60 to scroll, so 500 becomes 60 and the child
    // stands at 10 - 60 = -50.
    box->HorzScrollBar()->SetPosition(500);
    EXPECT_EQ(box->HorzScrollBar()->Position(), 60) << "no further than the content";
    EXPECT_EQ(child->Left(), -50);
    box->VertScrollBar()->SetPosition(-5);
    EXPECT_EQ(box->VertScrollBar()->Position(), 0);
    box->VertScrollBar()->SetPosition(70);
    EXPECT_EQ(child->Top(), -50);
    box->HorzScrollBar()->SetPosition(0);
    EXPECT_EQ(child->Left(), 10) << "back where it was";
    EXPECT_EQ(box->ClientWidth(), 100);
}

TEST(VclToolBar, VisibleButtonsSitSideBySide) {
    TWinControl form(nullptr);
    auto* bar = new TToolBar(&form);
    bar->SetParent(&form);
    TToolButton* buttons[3];
    for (auto*& b : buttons) {
        b = new TToolButton(&form);
        b->SetParent(bar);
    }
    buttons[1]->SetWidth(40);
    bar->Arrange();
    EXPECT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(bar->Buttons(2), buttons[2]);
    // An untouched button is 23 wide: 23 + 40 = 63. Hiding the middle one closes the gap without
    // another call to Arrange.
    EXPECT_EQ(buttons[2]->Left(), 63);
    buttons[1]->Hide();
    EXPECT_EQ(buttons[2]->Left(), 23) << "a hidden button takes no room";
}

}  // namespace
