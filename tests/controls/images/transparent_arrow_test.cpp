/*
 * Checks an arrow control whose window is cut to the arrow's own shape, so that what lies beside
 * it still shows and still gets the mouse. The fixture lays the arrow over a white form and a blue
 * panel; tests set its end points, pump the messages that lay it out and paint it, and then read
 * outlines, window regions and pixels. Mouse messages go to the arrow's window to hover, press and
 * drag its ends, a checker object rules on where an end may be dropped, and ticks drive the colour
 * fade and the activity meter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/images/transparent_arrow.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/controls/timer.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/window_region.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"
#include "controls/pure_colors.h"

namespace {

using lparam_point::At;

// The outline's x values in order, so one comparison covers the shape along the arrow; the heights
// are checked point by point.
std::vector<int> Xs(const POINT* points) {
    std::vector<int> xs;
    for (int i = 0; i < TTransparentArrow::kOutlinePoints; ++i) xs.push_back(points[i].x);
    return xs;
}

RECT RegionBox(HWND window) {
    // GetWindowRgn copies into a region that must already exist, hence the empty one. Without a
    // window region it returns ERROR and the box stays all zero; the copy belongs to this function
    // and is deleted here.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    if (GetWindowRgn(window, copy) != ERROR) GetRgnBox(copy, &box);
    DeleteObject(copy);
    return box;
}

// Answers from a rule and records what it was asked.
class Checker : public TArrowEndPointChecker {
public:
    explicit Checker(bool accept) : accept_(accept) {}
    // Accepts points right of x 60 and sends them to (150, 40).
    bool CheckEndPoint(TTransparentArrow*, int x, int y, int& newX, int& newY, bool query) override {
        // Noted before the decision, so refused questions are listed too. A query comes while the
        // end is being dragged, a drop when the button is released.
        asked.push_back(std::to_string(x) + "," + std::to_string(y) + (query ? " query" : " drop"));
        if (!accept_ || x <= 60) return false;
        newX = 150, newY = 40;
        return true;
    }
    std::vector<std::string> asked;

private:
    bool accept_;
};

// A 200 x 160 white form; its right half is a blue panel; the arrow lies over both.
class ArrowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without bevels the form and the panel are flat colour up to their edges, so a pixel
        // beside the arrow has one expected value.
        form.SetBevelOuter(bvNone);
        form.SetColor(clWhite);
        form.SetBounds(0, 0, 200, 160);
        below = new TPanel(&form);
        below->SetBevelOuter(bvNone);
        below->SetColor(kBlue);
        below->SetBounds(100, 0, 100, 160);
        below->SetParent(&form);
        below->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("below"); };
        // Created after the panel, so it lies above it where the two overlap.
        arrow = new TTransparentArrow(&form);
        arrow->SetParent(&form);
        arrow->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) {
            log.push_back(b == mbRight ? "arrow right" : "arrow");
        };
        form.Handle();
        form.Show();
    }
    void TearDown() override {
        Screen->SetCursor(crDefault);
        ResetInputDelivery();
        HeadlessBackend::Instance().Reset();
    }
    HWND Window() { return arrow->Handle(); }
    // A message at a point of the form, as the arrow's window sees it.
    void SendAt(UINT msg, WPARAM keys, int formX, int formY) {
        // Left and Top are read at each send because dragging an end moves the arrow's window; an
        // offset kept from before would point elsewhere.
        SendMessageA(Window(), msg, keys, At(formX - arrow->Left(), formY - arrow->Top()));
    }
    // The pointer on an end square's centre (parent coordinates of the end point).
    void OverPoint(UINT msg, WPARAM keys, int x, int y) {
        // The drawing is shifted by kMargin right and down from the end points, so the pointer has
        // to be shifted as well to hit the middle of a square.
        SendAt(msg, keys, x + TTransparentArrow::kMargin, y + TTransparentArrow::kMargin);
    }
    // Reads through the form's DC what is on show at that place, whether it belongs to the form,
    // the panel or the arrow.
    COLORREF FormPixel(int x, int y) {
        HDC dc = GetDC(form.Handle());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(form.Handle(), dc);
        return c;
    }

    TPanel form{nullptr};
    TPanel* below = nullptr;
    TTransparentArrow* arrow = nullptr;
    std::vector<std::string> log;
};

TEST_F(ArrowTest, HorizontalArrowOutlineAndWindow) {
    arrow->SetPos(10, 10, 110, 10);
    EXPECT_EQ(Xs(arrow->Outline()), (std::vector<int>{0, 6, 6, 14, 85, 85, 93, 99, 99, 93, 85, 85, 14, 6, 6, 0, 0}));
    const POINT* outline = arrow->Outline();
    const POINT* wide = arrow->WideOutline();
    EXPECT_EQ(outline[2].y, 8);
    EXPECT_EQ(outline[13].y, -8);
    EXPECT_EQ(wide[2].y, 9);
    EXPECT_EQ(wide[13].y, -9);
    EXPECT_EQ(wide[16].y, 1);  // the closing point belongs to the lower half
    // Rotation rounds by trunc(v + 0.5), so the barb tips reach y -8 and 9 about the band;
    // with the squares 6..14 and 106..114 round the ends the box is x 6..114, y 2..19.
    EXPECT_EQ(arrow->RotatedWideOutline()[13].y - arrow->RotatedWideOutline()[2].y, -17);
    EXPECT_EQ(arrow->Left(), 6);
    EXPECT_EQ(arrow->Top(), 2);
    // The 3 extra pixels per axis make room for the shifted drawing. The region therefore starts
    // at 3 inside the window and ends at 108 + 3 = 111 across and 17 + 3 = 20 down.
    EXPECT_EQ(arrow->Width(), 108 + 3);
    EXPECT_EQ(arrow->Height(), 17 + 3);
    EXPECT_EQ(arrow->GetX1(), 10);
    EXPECT_EQ(arrow->GetY2(), 10);
    // The rotated outline is in window coordinates before the shift: tip 99 along the arrow, plus
    // the start at 10, less Left 6, gives 103.
    EXPECT_EQ(arrow->RotatedWideOutline()[7].x, 103);

    PumpWindowMessages();
    EXPECT_TRUE(arrow->RegionValid());
    const RECT box = RegionBox(Window());
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right, 111);
    EXPECT_EQ(box.bottom, 20);
    // Drawn 3 pixels right of and below the points: silver band rows 11..15, black centre
    // line on row 13, lime and red squares; white around them.
    EXPECT_EQ(FormPixel(60, 15), ColorToRGB(clSilver));
    // The centre line runs on row 10 + 3 = 13 and the band reaches 2 rows to either side, so 11
    // and 15 are its outermost rows.
    EXPECT_EQ(FormPixel(60, 11), ColorToRGB(clSilver));
    EXPECT_EQ(FormPixel(60, 13), RGB(0, 0, 0));
    EXPECT_EQ(FormPixel(12, 12), RGB(0, 255, 0));
    EXPECT_EQ(FormPixel(112, 12), RGB(255, 0, 0));
    EXPECT_EQ(FormPixel(60, 16), RGB(255, 255, 255));
    EXPECT_EQ(FormPixel(60, 10), RGB(255, 255, 255));
    // Counted from the shifted start (13, 13), this point is 7 along and 5 above the centre line.
    // The barb slopes from its tip at 6 along, 8 off the line, to the band at 14 along, so 7 lies
    // inside it and 13, the next check, outside.
    EXPECT_EQ(FormPixel(20, 8), ColorToRGB(clSilver)) << "a barb";
    EXPECT_EQ(FormPixel(26, 8), RGB(255, 255, 255)) << "beside the barb";
}

TEST_F(ArrowTest, BandHalfWidth) {
    struct Case {
        int lineWidth, arrowWidth, halfWidth;
    };
    // A line width other than 0 is used as the half width directly. With 0 the cases fit a quarter
    // of the arrow width cut toward zero, with 1 in place of 0: 10 gives 2, 3 gives 0 and so 1, -8
    // gives -2.
    const Case cases[] = {{0, 3, 1}, {0, 10, 2}, {0, 2, 1}, {0, -8, -2}, {5, 3, 5}};
    for (const Case& c : cases) {
        arrow->SetArrowLineWidth(c.lineWidth);
        arrow->SetArrowWidth(c.arrowWidth);
        arrow->SetPos(10, 50, 90, 50);
        EXPECT_EQ(arrow->BandHalfWidth(), c.halfWidth) << c.lineWidth << " " << c.arrowWidth;
        EXPECT_EQ(arrow->Outline()[0].y, c.halfWidth);
        EXPECT_EQ(arrow->Outline()[2].y, c.arrowWidth);
    }
    // Line widths below zero are raised to 0, unlike the arrow width, whose -8 above went through
    // to the outline unchanged.
    arrow->SetArrowLineWidth(-3);
    EXPECT_EQ(arrow->arrowLineWidth(), 0);
    arrow->SetInternalLineWidth(-1);
    EXPECT_EQ(arrow->InternalLineWidth(), 0);
}

TEST_F(ArrowTest, DiagonalArrowLetsThroughWhatLiesAroundIt) {
    arrow->SetPos(10, 10, 110, 10);
    PumpWindowMessages();
    ASSERT_EQ(FormPixel(60, 13), RGB(0, 0, 0));
    arrow->SetPos(20, 20, 120, 120);
    PumpWindowMessages();
    EXPECT_EQ(FormPixel(60, 13), RGB(255, 255, 255)) << "the old place is painted again";
    // These corners are inside the window's rectangle but outside its region. The right one must
    // lie beyond x 100 to be over the panel, which the assertion below makes sure of; the left one
    // is over the bare form.
    const int right = arrow->Left() + arrow->Width() - 4, bottom = arrow->Top() + arrow->Height() - 4;
    const int left = arrow->Left() + 4, top = arrow->Top() + 4;
    ASSERT_GT(right, 100);
    // The corners of the window that the arrow leaves out.
    EXPECT_EQ(FormPixel(right, top), RGB(0, 0, 255)) << "the panel below";
    EXPECT_EQ(FormPixel(left, bottom), RGB(255, 255, 255)) << "the form";
    // The centre line passes through (73, 73) here. This point is about 1.4 pixels off it, which
    // is beside the black line but within the band.
    EXPECT_EQ(FormPixel(72, 70), ColorToRGB(clSilver)) << "the band";

    headless_input::Click(form.Handle(), right, top);
    headless_input::Click(form.Handle(), 72, 70);
    EXPECT_EQ(log, (std::vector<std::string>{"below", "arrow"}));
}

TEST_F(ArrowTest, ADragOverTheCutAwayCornerReachesThePanelBelow) {
    auto* source = new TPanel(&form);
    // The source sits at x 0, y 150, so a point of the form becomes a point of the source by
    // taking 150 from y. The results are negative: the pointer is above the source while the drag
    // goes on.
    source->SetBounds(0, 150, 10, 10);
    source->SetParent(&form);
    arrow->SetPos(20, 20, 120, 120);
    PumpWindowMessages();
    below->OnDragOver = [this](TObject*, TObject*, int, int, TDragState state, bool&) {
        if (state == dsDragEnter) log.push_back("below");
    };
    arrow->OnDragOver = [this](TObject*, TObject*, int, int, TDragState state, bool&) {
        if (state == dsDragEnter) log.push_back("arrow");
    };
    const int right = arrow->Left() + arrow->Width() - 4, top = arrow->Top() + 4;
    source->BeginDrag(true);
    HWND h = source->Handle();
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(right, top - 150));
    // (105, 105) lies 82 pixels from the shifted start (23, 23) on both axes, so it is on the
    // arrow's centre line.
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(105, 105 - 150));
    source->EndDrag(false);
    EXPECT_EQ(log, (std::vector<std::string>{"below", "arrow"}));
}

TEST_F(ArrowTest, UnchangedOrEqualPointsLeaveTheArrow) {
    arrow->SetPos(10, 10, 110, 10);
    PumpWindowMessages();
    ASSERT_TRUE(arrow->RegionValid());
    const TRect bounds = arrow->BoundsRect();
    arrow->SetX2(arrow->GetX2());
    EXPECT_TRUE(arrow->RegionValid()) << "not laid out again";
    // Two equal points give no direction to draw in, so the former layout stays whole: bounds,
    // outline and region.
    arrow->SetPos(50, 50, 50, 50);
    EXPECT_EQ(arrow->BoundsRect().Left, bounds.Left);
    EXPECT_EQ(arrow->BoundsRect().Right, bounds.Right);
    EXPECT_EQ(arrow->BoundsRect().Bottom, bounds.Bottom);
    EXPECT_EQ(arrow->Outline()[7].x, 99);
    EXPECT_TRUE(arrow->RegionValid());

    arrow->SetPos(10, 10, 110, 10);
    // 20 pixels longer than before, so the width grows from 108 + 3 to 128 + 3.
    arrow->SetX2(130);
    EXPECT_EQ(arrow->GetX2(), 130);
    EXPECT_EQ(arrow->Width(), 128 + 3);
}

TEST_F(ArrowTest, FadeTablesLowerEachByteWhileItStaysAboveZero) {
    // Each step takes 12 from each of the three colour bytes, but only where the result stays
    // above zero: a byte of 12 or less keeps its value. Index 0 is the full colour and index 15
    // the last step.
    struct Case {
        TColor colour;
        int index;
        TColor expected;
    };
    const Case cases[] = {
        {kLime, 1, 0x00F300},
        {kLime, 15, 0x004B00},            // 255 - 15 * 12
        {0x0C0D64, 1, 0x0C0158},          // 12 stays, 13 becomes 1, 100 becomes 88
        {0x0C0D64, 2, 0x0C014C},          // 1 stays
        {0x02000020, 1, 0x02000014},      // the top byte is kept
    };
    for (const Case& c : cases) {
        TBrush brush;
        brush.Color = c.colour;
        arrow->SetBrush1(brush);
        EXPECT_EQ(arrow->FadeColor(0, 0), c.colour);
        EXPECT_EQ(arrow->FadeColor(0, c.index), c.expected) << std::hex << c.colour << " " << c.index;
    }
    // Each end has its own table: setting the first brush leaves the second at red, whose first
    // step is 255 - 12 = 0xF3.
    EXPECT_EQ(arrow->FadeColor(1, 0), clRed);
    EXPECT_EQ(arrow->FadeColor(1, 1), 0x0000F3);
}

TEST_F(ArrowTest, ActivityDecaysToZeroOnTheSixthTickAndTheLatchStays) {
    // A level above 1 sets the overload latch. Neither a lower level nor the decay to zero clears
    // it.
    arrow->SetActivityLevel(1.5f);
    EXPECT_TRUE(arrow->OverloadLatched());
    arrow->SetActivityLevel(0.5f);
    EXPECT_TRUE(arrow->OverloadLatched());
    arrow->SetActivityLevel(1.0f);

    // With the clock frozen, time passes through Advance alone, so each round of the loop brings
    // one timer tick.
    HeadlessBackend::Instance().FreezeClock();
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [this](TObject*) { arrow->DoTick(); };
    std::vector<float> levels;
    for (int tick = 0; tick < 7; ++tick) {
        HeadlessBackend::Instance().Advance(10);
        PumpWindowMessages();
        levels.push_back(arrow->ActivityLevel());
    }
    EXPECT_FLOAT_EQ(levels[0], 0.8f);
    // 0.2 has no exact binary value, so five subtractions from 1 do not reach 0; the sixth would
    // go below it and is held at 0.
    EXPECT_GT(levels[4], 0.0f) << "five steps of 0.2 leave a rest in a 32-bit float";
    EXPECT_LT(levels[4], 1e-6f);
    EXPECT_EQ(levels[5], 0.0f);
    EXPECT_EQ(levels[6], 0.0f);
    EXPECT_TRUE(arrow->OverloadLatched());
}

TEST_F(ArrowTest, MeterDrawsInTheCentrePicture) {
    TImage centre(&form);
    centre.Picture()->Bitmap()->SetSize(10, 24);
    centre.Picture()->Bitmap()->Canvas()->Brush.Color = clWhite;
    centre.Picture()->Bitmap()->Canvas()->FillRect({0, 0, 10, 24});
    arrow->SetCenterImage(&centre);
    arrow->SetPos(10, 60, 110, 60);
    PumpWindowMessages();
    const TRect c = arrow->CenterRect();
    EXPECT_EQ(c.Right - c.Left, 10);
    EXPECT_EQ(c.Bottom - c.Top, 24);
    // Centre of (start + 2R, end - 1) halved: the picture sits about the middle of the band.
    EXPECT_EQ(c.Left + arrow->Left(), (4 + 8 + 104 - 1) / 2 - 5 + 6);

    // The first call sets the latch and the second the level to be shown, so the meter has a
    // half-full bar and the overload mark at once.
    arrow->SetActivityLevel(1.5f);
    arrow->SetActivityLevel(0.5f);
    const int x = arrow->Left() + (c.Left + c.Right - 1) / 2 + 1;
    const int top = arrow->Top() + c.Top + 4, bottom = arrow->Top() + c.Bottom - 1;
    // At level 0.5 the bar changes colour about halfway up: below the middle it is yellow, above
    // it black.
    const int y = (top + bottom) / 2;
    EXPECT_EQ(FormPixel(x, top), RGB(0, 0, 0)) << "passive part";
    EXPECT_EQ(FormPixel(x, y + 2), RGB(255, 255, 0)) << "active part";
    EXPECT_EQ(FormPixel(x, arrow->Top() + c.Top + 1), RGB(255, 255, 0)) << "overload";
    EXPECT_EQ(FormPixel(x + 1, y + 2), RGB(255, 255, 255));
}

TEST_F(ArrowTest, HoverFocusesEndsAndRightPressesOpenTheirMenus) {
    TPopupMenu startMenu(nullptr), ownMenu(nullptr);
    PopupMenuScript script;
    arrow->SetPopupMenu1(&startMenu);
    arrow->PopupMenu = &ownMenu;
    std::vector<bool> hot;
    arrow->OnSetFocus = [&](TObject*, bool is) { hot.push_back(is); };
    arrow->SetPos(10, 10, 110, 10);
    PumpWindowMessages();

    OverPoint(WM_MOUSEMOVE, 0, 10, 10);
    EXPECT_EQ(arrow->FocusedPoint(), 0);
    OverPoint(WM_MOUSEMOVE, 0, 110, 10);
    EXPECT_EQ(arrow->FocusedPoint(), 1);
    SendAt(WM_MOUSEMOVE, 0, 60, 12);
    EXPECT_EQ(arrow->FocusedPoint(), -1);
    // Moving between the ends and the body changes the focused point but sends no further event;
    // the false comes when the pointer leaves the control.
    EXPECT_EQ(hot, std::vector<bool>{true});

    OverPoint(WM_MOUSEMOVE, 0, 10, 10);
    OverPoint(WM_RBUTTONDOWN, MK_RBUTTON, 10, 10);
    EXPECT_EQ(arrow->PressedPart(), 0);
    SendAt(WM_MOUSEMOVE, 0, 60, 12);
    SendAt(WM_RBUTTONDOWN, MK_RBUTTON, 60, 12);
    // 0 stands for the start point and 3 for the body, whose right press opens the control's own
    // PopupMenu instead of an end's menu.
    EXPECT_EQ(arrow->PressedPart(), 3);
    ASSERT_EQ(script.ShownMenus().size(), 2u);
    EXPECT_EQ(script.ShownMenus()[0].menu, &startMenu);
    EXPECT_EQ(script.ShownMenus()[1].menu, &ownMenu);
    EXPECT_EQ(log, (std::vector<std::string>{"arrow right", "arrow right"}));

    SendMessageA(Window(), CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(hot, (std::vector<bool>{true, false}));
    EXPECT_EQ(arrow->FocusedPoint(), -1);
}

TEST_F(ArrowTest, DroppedEndGoesWhereTheCheckerSaysAndFadesUpToLime) {
    Checker checker(true);
    arrow->SetEndPointChecker(&checker);
    arrow->SetPos(10, 10, 110, 10);
    PumpWindowMessages();

    OverPoint(WM_MOUSEMOVE, 0, 110, 10);
    OverPoint(WM_LBUTTONDOWN, MK_LBUTTON, 110, 10);
    // The capture keeps moves and the release coming to the arrow when the pointer leaves its cut
    // window.
    EXPECT_EQ(GetCapture(), Window());
    OverPoint(WM_MOUSEMOVE, MK_LBUTTON, 40, 30);
    EXPECT_EQ(Screen->Cursor(), crDefault) << "refused place";
    EXPECT_EQ(arrow->GetX2(), 40) << "the end follows the pointer";
    OverPoint(WM_MOUSEMOVE, MK_LBUTTON, 90, 30);
    EXPECT_EQ(Screen->Cursor(), crDrag) << "accepted place";
    OverPoint(WM_LBUTTONUP, 0, 90, 30);
    // One question per move and one on release, in the arrow's own point coordinates. The answer
    // to the drop, (150, 40), replaces the place where the button was released.
    EXPECT_EQ(checker.asked, (std::vector<std::string>{"40,30 query", "90,30 query", "90,30 drop"}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(arrow->GetX2(), 150);
    EXPECT_EQ(arrow->GetY2(), 40);
    EXPECT_EQ(arrow->FadeColor(1, 0), kLime);
    // An accepted drop makes lime the end's full colour and starts it at the darkest step, 15.
    // Each tick goes one step back, so after 15 ticks it is at 0 and the animation stops.
    EXPECT_EQ(arrow->FadeIndex(1), 15);
    EXPECT_EQ(arrow->Brush2().Color, arrow->FadeColor(1, 15));
    EXPECT_TRUE(arrow->Animated);

    PumpWindowMessages();
    for (int tick = 0; tick < 15; ++tick) arrow->DoTick();
    EXPECT_FALSE(arrow->Animated);
    EXPECT_EQ(arrow->Brush2().Color, kLime);
    // Read without pumping messages first. The end's square lies round (153, 43), so (150, 40) is
    // inside it.
    EXPECT_EQ(FormPixel(150, 40), RGB(0, 255, 0)) << "the last step is drawn too";
    EXPECT_EQ(arrow->Brush1().Color, kLime) << "the start keeps its colour";
}

TEST_F(ArrowTest, AnEndStillFadingKeepsItsColourWhenTheOtherIsDropped) {
    Checker checker(true);
    arrow->SetEndPointChecker(&checker);
    arrow->SetPos(70, 10, 110, 10);
    OverPoint(WM_MOUSEMOVE, 0, 70, 10);
    OverPoint(WM_LBUTTONDOWN, MK_LBUTTON, 70, 10);
    OverPoint(WM_LBUTTONUP, 0, 75, 10);
    for (int tick = 0; tick < 3; ++tick) arrow->DoTick();
    // The fade starts at 15 and three ticks have passed, which leaves the brush holding a dimmed
    // lime when the pen changes.
    ASSERT_EQ(arrow->FadeIndex(0), 12);
    arrow->SetEndPointChecker(nullptr);
    TPen pen;
    pen.Color = clGray;
    arrow->SetPen(pen);  // any style change
    // The full colour must survive the style change; taking the brush's present dimmed colour as
    // the new one would end the fade below lime.
    EXPECT_EQ(arrow->FadeColor(0, 0), kLime);
    // Twelve ticks would do; the three more check that a finished fade stays at its full colour.
    for (int tick = 0; tick < 15; ++tick) arrow->DoTick();
    EXPECT_EQ(arrow->Brush1().Color, kLime);
}

TEST_F(ArrowTest, RefusedDropStaysWhereDraggedAndTurnsRed) {
    Checker checker(false);
    arrow->SetEndPointChecker(&checker);
    TBrush green;
    // Neither lime nor red, so the red found later can come only from the refusal.
    green.Color = clGreen;
    arrow->SetBrush1(green);
    arrow->SetPos(10, 10, 110, 10);
    PumpWindowMessages();
    OverPoint(WM_MOUSEMOVE, 0, 10, 10);
    OverPoint(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    OverPoint(WM_MOUSEMOVE, MK_LBUTTON, 30, 50);
    OverPoint(WM_LBUTTONUP, 0, 30, 50);
    // A refusal colours the end but does not send it back: the start stays at the point of
    // release.
    EXPECT_EQ(arrow->GetX1(), 30);
    EXPECT_EQ(arrow->GetY1(), 50);
    EXPECT_EQ(arrow->FadeColor(0, 0), clRed);
    EXPECT_EQ(arrow->FadeIndex(0), 15);

    // Without a checker the dropped end keeps its colour.
    arrow->SetEndPointChecker(nullptr);
    OverPoint(WM_MOUSEMOVE, 0, 30, 50);
    OverPoint(WM_LBUTTONDOWN, MK_LBUTTON, 30, 50);
    OverPoint(WM_MOUSEMOVE, MK_LBUTTON, 20, 60);
    OverPoint(WM_LBUTTONUP, 0, 20, 60);
    EXPECT_EQ(arrow->GetX1(), 20);
    // No tick has run since the refused drop, so the index and the red are still the ones that
    // drop left.
    EXPECT_EQ(arrow->FadeIndex(0), 15);
    EXPECT_EQ(arrow->FadeColor(0, 0), clRed);
}

TEST_F(ArrowTest, PointImagesDrawTheEndsFromTheirCells) {
    TImage cells(&form);
    TBitmap* strip = cells.Picture()->Bitmap();
    // Three cells of 8 x 8 side by side: the first is drawn for an end at rest and the third for
    // the focused one. The middle cell is not painted here and takes no part in the checks.
    strip->SetSize(24, 8);
    strip->Canvas()->Brush.Color = clRed;
    strip->Canvas()->FillRect({0, 0, 8, 8});
    strip->Canvas()->Brush.Color = kBlue;
    strip->Canvas()->FillRect({16, 0, 24, 8});
    arrow->SetPointImages(&cells);
    // With pictures for the ends there are no brush colours to fade, so the animation goes off and
    // comes back once the pictures are removed.
    EXPECT_FALSE(arrow->Animated);
    arrow->SetPos(10, 10, 110, 10);
    PumpWindowMessages();
    // The start's cell covers 9 to 16 on both axes and the end's cell 109 to 116 across, so these
    // are the first pixel of one and the last of the other.
    EXPECT_EQ(FormPixel(9, 9), RGB(255, 0, 0));
    EXPECT_EQ(FormPixel(116, 16), RGB(255, 0, 0));
    OverPoint(WM_MOUSEMOVE, 0, 110, 10);
    EXPECT_EQ(FormPixel(113, 13), RGB(0, 0, 255)) << "the focused cell";
    EXPECT_EQ(FormPixel(13, 13), RGB(255, 0, 0));

    arrow->SetPointImages(nullptr);
    EXPECT_TRUE(arrow->Animated);
}

TEST_F(ArrowTest, ANewParentGetsTheRegionAgain) {
    arrow->SetPos(10, 10, 110, 10);
    PumpWindowMessages();
    TPanel other(nullptr);
    other.SetBounds(0, 0, 200, 160);
    other.Handle();
    arrow->SetParent(&other);
    // The region does not carry over to the new parent: it is invalid until the arrow is shown
    // there and the messages are pumped, and then has the same left edge of 3.
    EXPECT_FALSE(arrow->RegionValid());
    other.Show();
    PumpWindowMessages();
    EXPECT_TRUE(arrow->RegionValid());
    EXPECT_EQ(RegionBox(Window()).left, 3);
    // other is a local, so the arrow goes back to the form before other is destroyed.
    arrow->SetParent(&form);
}

TEST_F(ArrowTest, FreedPicturesAndMenusAreForgotten) {
    auto* centre = new TImage(&form);
    centre->Picture()->Bitmap()->SetSize(10, 10);
    auto* menu = new TPopupMenu(&form);
    arrow->SetCenterImage(centre);
    arrow->SetPopupMenu2(menu);
    arrow->SetPos(10, 60, 110, 60);
    PumpWindowMessages();
    // The arrow refers to both objects without owning them, so it must drop its pointers when they
    // go; the paint that follows would otherwise use a freed picture.
    delete centre;
    delete menu;
    EXPECT_EQ(arrow->CenterImage(), nullptr);
    EXPECT_EQ(arrow->PopupMenu2(), nullptr);
    arrow->Invalidate();
    PumpWindowMessages();  // paints without the picture
    // The centre line on row 60 + 3 shows that the arrow was painted.
    EXPECT_EQ(FormPixel(60, 63), RGB(0, 0, 0));
}

TEST(TransparentArrow, WithoutParentPointsStayAndDragsMoveNothing) {
    TTransparentArrow arrow(nullptr);
    // Negative points are kept as given, even though there is no parent to place the window in.
    arrow.SetPos(-50, -40, 30, 30);
    EXPECT_EQ(arrow.GetX1(), -50);
    EXPECT_EQ(arrow.GetY1(), -40);
    HWND window = arrow.Handle();
    // StartPoint is in window coordinates and the square is drawn 3 pixels further right and down,
    // so this is its middle.
    const int x = arrow.StartPoint().X + 3, y = arrow.StartPoint().Y + 3;
    SendMessageA(window, WM_MOUSEMOVE, 0, At(x, y));
    ASSERT_EQ(arrow.FocusedPoint(), 0);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    // The press lands on the focused start, yet without a parent the drag and the release leave
    // both coordinates where they were.
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, At(x + 10, y + 10));
    SendMessageA(window, WM_LBUTTONUP, 0, At(x + 10, y + 10));
    EXPECT_EQ(arrow.GetX1(), -50);
    EXPECT_EQ(arrow.GetY1(), -40);
}

}  // namespace
