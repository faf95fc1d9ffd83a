/*
 * Exercises the base controls: alignment of children inside a parent, the route of messages from a
 * window to its control, and the tie between parents, children and their windows. Alignment is
 * checked by reading bounds back after each change, since creating, resizing or hiding a control
 * lays out its neighbours at once. Message tests use a subclass that records what reaches its
 * WndProc.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/controls.h"

namespace {

// Bounds are given before the alignment because the place a control asks for decides its turn
// among others with the same TAlign. The parent is also the owner and deletes the control.
TControl* Child(TWinControl* parent, TAlign align, int left, int top, int width, int height) {
    auto* c = new TControl(parent);
    c->SetBounds(left, top, width, height);
    c->SetParent(parent);
    c->SetAlign(align);
    return c;
}

std::string Bounds(const TControl* c) {
    TRect r = c->BoundsRect();
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

TEST(VclAlignment, StripsAreTakenInTheAlignOrder) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    // Created in an order that differs from the placing order.
    TControl* client = Child(&form, alClient, 0, 0, 5, 5);
    TControl* right = Child(&form, alRight, 0, 0, 30, 5);
    TControl* left = Child(&form, alLeft, 0, 0, 20, 5);
    TControl* bottom = Child(&form, alBottom, 0, 0, 5, 10);
    TControl* top = Child(&form, alTop, 0, 0, 5, 15);
    TControl* loose = Child(&form, alNone, 7, 8, 9, 10);
    // Top and bottom take the full width first and leave 15 to 90 in height. Left and right then
    // share that band, and the client gets what remains, 20 to 170 across.
    EXPECT_EQ(Bounds(top), "0,0,200,15");
    EXPECT_EQ(Bounds(bottom), "0,90,200,100");
    EXPECT_EQ(Bounds(left), "0,15,20,90");
    EXPECT_EQ(Bounds(right), "170,15,200,90");
    EXPECT_EQ(Bounds(client), "20,15,170,90");
    EXPECT_EQ(Bounds(loose), "7,8,16,18");

    form.SetBounds(0, 0, 100, 50);
    EXPECT_EQ(Bounds(client), "20,15,70,40");
    // A hidden control gives up its strip, so the client grows from 70 to the form's full 100.
    right->SetVisible(false);
    EXPECT_EQ(Bounds(client), "20,15,100,40");
}

TEST(VclAlignment, AControlMovedPastItsNeighbourTakesItsPlace) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    TControl* a = Child(&form, alTop, 0, 0, 10, 20);
    TControl* b = Child(&form, alTop, 0, 30, 10, 10);
    EXPECT_EQ(Bounds(a), "0,0,100,20");
    EXPECT_EQ(Bounds(b), "0,20,100,30");
    // As the splitter code does: a Top above the neighbour's edge puts b first.
    b->SetAlign(alNone);
    // While b is unaligned its Top can stay at -4. Once it is alTop again, -4 comes before a's 0,
    // so b gets 0 to 10 and a moves to 10 to 30.
    b->SetTop(a->Top() - 4);
    b->SetAlign(alTop);
    EXPECT_EQ(Bounds(b), "0,0,100,10");
    EXPECT_EQ(Bounds(a), "0,10,100,30");

    TControl* l1 = Child(&form, alBottom, 0, 90, 10, 5);
    // Its bottom edge asked for is 57, above the 95 to 100 strip that l1 already holds, so it is
    // stacked on top of l1.
    TControl* l2 = Child(&form, alBottom, 0, 50, 10, 7);
    EXPECT_EQ(Bounds(l1), "0,95,100,100") << "the lowest bottom edge takes the bottom strip";
    EXPECT_EQ(Bounds(l2), "0,88,100,95");
}

class Recorder : public TWinControl {
public:
    using TWinControl::TWinControl;
    std::vector<UINT> seen;

protected:
    void WndProc(TMessage& m) override {
        if (m.Msg >= WM_USER) {
            seen.push_back(m.Msg);
            // Derived from WParam so that a test can see the result travel back: 41 sent gives 42.
            m.Result = static_cast<LRESULT>(m.WParam + 1);
            return;
        }
        // Messages below WM_USER must go on to the base class, which does the ordinary work of the
        // window.
        TWinControl::WndProc(m);
    }
};

TEST(VclMessages, WindowMessagesReachTheControlAndWindowProcCanBeReplaced) {
    Recorder panel(nullptr);
    panel.SetBounds(0, 0, 50, 40);
    HWND window = panel.Handle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 41, 0), 42);
    EXPECT_TRUE(PostMessageA(window, WM_USER + 2, 0, 0));
    EXPECT_EQ(panel.seen.size(), 1u) << "a posted message waits for the pump";
    PumpWindowMessages();
    EXPECT_EQ(panel.seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

    // The old procedure is copied before the hook replaces it; calling panel.WindowProc from
    // inside the hook would call the hook itself without end.
    TWndMethod original = panel.WindowProc;
    std::vector<UINT> hooked;
    panel.WindowProc = [&](TMessage& m) {
        hooked.push_back(m.Msg);
        original(m);
    };
    EXPECT_EQ(panel.Perform(WM_USER + 3, 1, 0), 2);
    EXPECT_EQ(hooked, (std::vector<UINT>{WM_USER + 3}));

    RECT r;
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 50);
    panel.SetBounds(0, 0, 70, 40);
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 70) << "the window follows the control's bounds";
}

TEST(VclControls, ChildWindowsFollowTheParentAndGoWithIt) {
    // Declared outside the block so that the handle can still be tested once the form and its
    // child are gone.
    HWND childWindow;
    {
        TWinControl form(nullptr);
        auto* panel = new TWinControl(&form);
        panel->SetParent(&form);
        panel->SetBounds(5, 6, 10, 10);
        childWindow = panel->Handle();
        EXPECT_EQ(GetParent(childWindow), form.Handle());
        // The panel is already a child of the form, so this would close a ring of parents and has
        // to be refused.
        EXPECT_THROW(form.SetParent(panel), Exception);
        panel->ParentColor = true;
        form.SetColor(0x123456);
        EXPECT_EQ(panel->Color(), 0x123456);
    }
    EXPECT_FALSE(IsWindow(childWindow));
}

}  // namespace
