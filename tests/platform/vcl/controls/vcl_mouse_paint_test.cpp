/*
 * Sends mouse messages to a control and checks which events come out in which order, then checks
 * that painting happens at the message pump, inside the control's own rectangle, and that a
 * panel's edges take their room from the client area. Event handlers write into a string log that
 * is compared as a whole; drawing is judged by pixels read from the top-level window's surface. A
 * pump has to come between Invalidate and reading the pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/controls.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

// The handlers capture this, so the log has to stay in place while the control can still fire
// events.
struct EventLog {
    std::vector<std::string> events;
    void Attach(TControl& c) {
        c.OnMouseDown = [this](TObject*, TMouseButton, TShiftState s, int x, int y) {
            events.push_back("down" + std::string(s & ssDouble ? "+double" : "") + " " + std::to_string(x) + "," +
                             std::to_string(y));
        };
        c.OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
        c.OnClick = [this](TObject*) { events.push_back("click"); };
        c.OnDblClick = [this](TObject*) { events.push_back("dblclick"); };
    }
};

using lparam_point::At;

TEST(VclMouse, ClickAndDoubleClickEventOrderWithCapture) {
    TWinControl button(nullptr);
    button.SetBounds(0, 0, 20, 10);
    EventLog log;
    log.Attach(button);
    HWND h = button.Handle();
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 4));
    EXPECT_EQ(GetCapture(), h) << "the control keeps the mouse while the button is held";
    SendMessageA(h, WM_LBUTTONUP, 0, At(3, 4));
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, 4));
    SendMessageA(h, WM_LBUTTONUP, 0, At(3, 4));
    // The click comes before the up of the same release. The second press brings dblclick and then
    // a down carrying ssDouble, and its release gives an up but no second click.
    EXPECT_EQ(log.events, (std::vector<std::string>{"down 3,4", "click", "up", "dblclick", "down+double 3,4", "up"}));

    log.events.clear();
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 4));
    SendMessageA(h, WM_LBUTTONUP, 0, At(-5, 40));  // released outside: no click
    EXPECT_EQ(log.events, (std::vector<std::string>{"down 3,4", "up"}));
}

// Fills far more than its own area and counts its Paint calls, so a test can see both the clipping
// and whether a repaint took place.
class Painted : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        Canvas()->Brush.Color = clRed;
        Canvas()->FillRect({0, 0, 100, 100});  // the canvas is clipped to the control
    }
};

TEST(VclPaint, InvalidatedControlsPaintAtThePumpOnTheirOwnArea) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 30, 20);
    auto* panel = new Painted(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 5, 6, 4);
    HWND top = form.Handle();
    HDC dc = GetDC(top);
    RECT all{0, 0, 30, 20};
    // The form is made white first, so red can only come from the panel's Paint.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(top, dc);
    // Reading Handle creates the panel's window, so that Invalidate has something to mark.
    panel->Handle();
    panel->Invalidate();
    PumpWindowMessages();
    EXPECT_EQ(panel->paints, 1);
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(top, &p));
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    EXPECT_EQ(at(10, 5), 0xFF0000u);
    // The panel covers columns 10 to 15 and rows 5 to 8: this is its last pixel, and column 16 is
    // the first one outside.
    EXPECT_EQ(at(15, 8), 0xFF0000u);
    EXPECT_EQ(at(16, 8), 0xFFFFFFu);
    EXPECT_EQ(at(9, 5), 0xFFFFFFu);
    PumpWindowMessages();
    EXPECT_EQ(panel->paints, 1) << "painting validates the update";
}

}  // namespace

#include "platform/vcl/controls/panel.h"

namespace {

TEST(VclPanel, BevelsFrameTheFaceAndShrinkTheClientArea) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 20, 20);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 10, 8);
    auto* inner = new TControl(&form);
    inner->SetParent(panel);
    inner->SetAlign(alClient);
    panel->SetBevelWidth(2);
    panel->SetBorderWidth(1);
    // Bevel 2 plus border 1 takes 3 from each side of the 10 by 8 panel: 10 - 3 = 7 and 8 - 3 = 5.
    EXPECT_EQ(inner->BoundsRect().Left, 3);
    EXPECT_EQ(inner->BoundsRect().Right, 7);
    EXPECT_EQ(inner->BoundsRect().Bottom, 5);

    panel->SetBevelWidth(1);
    panel->SetBorderWidth(0);
    panel->Handle();
    panel->Invalidate();
    PumpWindowMessages();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(form.Handle(), &p));
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    // Raised: highlight on the top and left edges, shadow on the bottom and right ones.
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(at(8, 0), 0xFFFFFFu);
    EXPECT_EQ(at(0, 6), 0xFFFFFFu);
    // The two corners where light and shadow meet, (9, 0) and (0, 7), belong to the shadow, so the
    // highlight stops at (8, 0) and (0, 6).
    EXPECT_EQ(at(9, 0), 0x808080u);
    EXPECT_EQ(at(0, 7), 0x808080u);
    EXPECT_EQ(at(9, 7), 0x808080u);
    EXPECT_EQ(at(1, 1), 0xC0C0C0u) << "the face in clBtnFace";
    EXPECT_EQ(at(8, 6), 0xC0C0C0u);
    EXPECT_EQ(panel->ClassName(), "TPanel");
    EXPECT_TRUE(panel->InheritsFrom<TCustomPanel>());
}

TEST(VclPanel, ASingleBorderIsASunkenEdgeAndTheCaptionTakesItsAlignment) {
    UseTestFont(true);
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 60, 20);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 60, 20);
    panel->SetBorderStyle(bsSingle);
    auto* inner = new TControl(&form);
    inner->SetParent(panel);
    inner->SetAlign(alClient);
    EXPECT_EQ(inner->BoundsRect().Left, 3) << "two pixels of edge and the one of the bevel";
    panel->Ctl3D = false;
    // The style goes off and on again so that the border is applied anew without Ctl3D: one pixel
    // of line and one of bevel give 2.
    panel->SetBorderStyle(bsNone);
    panel->SetBorderStyle(bsSingle);
    EXPECT_EQ(inner->BoundsRect().Left, 2);
    panel->Ctl3D = true;
    panel->SetBevelOuter(bvNone);
    inner->SetVisible(false);
    panel->Caption = "ab";
    panel->Alignment = taRightJustify;
    panel->Handle();
    panel->Invalidate();
    PumpWindowMessages();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(form.Handle(), &p));
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    EXPECT_EQ(at(0, 0), 0x808080u) << "shadow outside";
    EXPECT_EQ(at(1, 1), 0x000000u) << "dark shadow inside";
    EXPECT_EQ(at(59, 19), 0xFFFFFFu);
    EXPECT_EQ(at(58, 18), 0xC0C0C0u);
    // The caption's last glyph ends one pixel before the face's right edge (test font).
    int rightmost = -1;
    // The scan leaves out the two pixels of edge, whose inner dark shadow is black like the
    // caption and would be taken for ink.
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 58; ++x)
            if (at(x, y) == 0) rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 50);
    EXPECT_LT(rightmost, 58);
    UseTestFont(false);
}

}  // namespace
