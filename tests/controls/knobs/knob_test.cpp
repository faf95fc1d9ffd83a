/*
 * Drives a headless knob through window messages and checks the resulting values, events, mouse
 * capture, hints and pointer. A press picks one of the control's two value holders by its Area,
 * the held buttons and keys decide whether a drag begins, and moves then change the holder that
 * took it. Keys go to the holder pressed last, the wheel to the hovered or default one. The
 * fixture places the areas by hand and gathers mouse events as strings in a log. Pointer and key
 * states live outside the fixture, so its teardown clears them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/knobs/knob.h"
#include "platform/vcl/controls/hint_window.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

// A 20 x 100 vertical slider at (10, 10) of its form: the thumb area above the track area.
class KnobTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 200);
        knob = new TKnob(&form);
        knob->SetParent(&form);
        knob->SetBounds(10, 10, 20, 100);
        // Focused first: the focus repaint places the areas the picture needs, and these
        // tests place their own.
        knob->SetFocus();
        // The areas overlap in the top 20 pixels, where the thumb's holder takes the press; tests
        // that want the track press at y = 50. The track area is 100 pixels tall, so one pixel
        // equals one unit of the range 0 to 100.
        knob->KnobVal()->Area = TRect{0, 0, 20, 20};
        knob->TrackVal()->Area = TRect{0, 0, 20, 100};
        knob->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("OnMouseDown"); };
        knob->OnMouseMove = [this](TObject*, TShiftState, int, int) { log.push_back("OnMouseMove"); };
        knob->OnClick = [this](TObject*) { log.push_back("OnClick"); };
        knob->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) {
            log.push_back(b == mbRight ? "up right" : b == mbMiddle ? "up middle" : "up left");
        };
        window = knob->Handle();
    }
    // A Ctrl key still recorded as down would make the next test's Page Up step by 2 or 4 instead
    // of 1.
    void TearDown() override {
        ReleaseAllKeys();
        HeadlessBackend::Instance().Reset();
    }
    void Send(UINT msg, WPARAM keys, int x, int y) { SendMessageA(window, msg, keys, At(x, y)); }
    void Key(int vk) { SendMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }

    TWinControl form{nullptr};
    TKnob* knob = nullptr;
    HWND window = nullptr;
    std::vector<std::string> log;
};

// A press selects the target of later keys even when it starts no drag. Page Up adds one step, two
// with the left Ctrl and four with the right one, so the value runs 0, 1, 3, 7.
TEST_F(KnobTest, KeysStepTheHolderUnderTheLastPress) {
    TKnobParamValueHolder& track = *knob->TrackVal();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 50);  // no combination set: the press starts no change
    Send(WM_LBUTTONUP, 0, 5, 50);
    int keyEvents = 0;
    knob->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++keyEvents; };

    Key(VK_PRIOR);
    EXPECT_EQ(track.GetValue(), 1);
    RecordKeyTransition(VK_LCONTROL, true);
    Key(VK_PRIOR);
    EXPECT_EQ(track.GetValue(), 3);
    RecordKeyTransition(VK_LCONTROL, false);
    RecordKeyTransition(VK_RCONTROL, true);
    Key(VK_PRIOR);
    EXPECT_EQ(track.GetValue(), 7);
    RecordKeyTransition(VK_RCONTROL, false);

    // End goes to the minimum, but from the minimum it goes to the middle: 7 to 0, 0 to 50, then
    // 50 back to 0.
    Key(VK_END);
    EXPECT_EQ(track.GetValue(), 0);
    Key(VK_END);
    EXPECT_EQ(track.GetValue(), 50);
    Key(VK_END);
    EXPECT_EQ(track.GetValue(), 0);
    Key(VK_HOME);
    EXPECT_EQ(track.GetValue(), 100);

    // A holder closed to the keyboard and a disabled one both refuse the step, yet OnKeyDown still
    // fires: three Page Up, three End, one Home and two Page Down make nine.
    track.AllowChangeByKeyboard = false;
    Key(VK_NEXT);
    EXPECT_EQ(track.GetValue(), 100);
    track.AllowChangeByKeyboard = true;
    track.SetStateType(knobDisabled);
    Key(VK_NEXT);
    EXPECT_EQ(track.GetValue(), 100);
    EXPECT_EQ(keyEvents, 9);
    EXPECT_EQ(knob->KnobVal()->GetValue(), 0);
}

TEST_F(KnobTest, OnlyTheExactCombinationStartsADrag) {
    TKnobParamValueHolder& track = *knob->TrackVal();
    track.ShiftStateToChange = ssLeft;
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 5, 50);
    EXPECT_EQ(GetCapture(), nullptr);
    Send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 5, 80);
    EXPECT_EQ(track.GetValue(), 0);
    Send(WM_LBUTTONUP, MK_SHIFT, 5, 80);

    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 50);
    EXPECT_EQ(GetCapture(), window);
    ASSERT_NE(knob->HintWindow(), nullptr);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 5, 80);
    EXPECT_EQ(track.GetValue(), 80);
    EXPECT_EQ(knob->HintWindow()->Caption().str(), "80");
    EXPECT_TRUE(knob->HintWindow()->Visible());
    EXPECT_EQ(knob->HintWindow()->Width(), 20);  // widened to the control
    // Release gives up the capture and the hint window; HintWindow() is null again, so its pointer
    // must not be kept past the drag.
    Send(WM_LBUTTONUP, 0, 5, 80);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(knob->HintWindow(), nullptr);
    EXPECT_TRUE(knob->ShowHint);
    EXPECT_EQ(log, (std::vector<std::string>{"up left", "up left"}));  // never a click, down or move event
}

// The left button does not match the thumb's own combination but matches that of the track named
// in SubstParamID, so the track takes the value while the thumb, being the part under the pointer,
// shows the pressed state.
TEST_F(KnobTest, SubstitutedHolderTakesTheDragWhileTheKnobShowsPressed) {
    TKnobParamValueHolder& thumb = *knob->KnobVal();
    TKnobParamValueHolder& track = *knob->TrackVal();
    thumb.SubstParamID = kpiTrackVal;
    thumb.ShiftStateToChange = ssRight;
    track.ShiftStateToChange = ssLeft;
    knob->NeedHindWindow = false;

    Send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 15);  // 5 below the thumb's middle
    EXPECT_EQ(thumb.State(), kpsPressed);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 10, 40);
    EXPECT_EQ(track.GetValue(), 35);  // the grab offset keeps the press point: 40 - 5
    EXPECT_EQ(thumb.GetValue(), 0);
    Send(WM_LBUTTONUP, 0, 10, 40);
    EXPECT_EQ(thumb.State(), kpsNormal);

    Send(WM_RBUTTONDOWN, MK_RBUTTON, 10, 15);
    // The area grows after the press, when the grab offset has already been taken from the old
    // middle: 15 - 10 = 5, and 60 - 5 = 55. Measured from the new middle at 50, the offset would
    // be -35 and the value 95.
    thumb.Area = TRect{0, 0, 20, 100};  // a taller thumb area maps 1 pixel to 1
    Send(WM_MOUSEMOVE, MK_RBUTTON, 10, 60);
    EXPECT_EQ(thumb.GetValue(), 55);
    EXPECT_EQ(track.GetValue(), 35);
    Send(WM_RBUTTONUP, 0, 10, 60);
}

TEST_F(KnobTest, CtrlLeftPressTogglesAutomation) {
    TKnobParamValueHolder& track = *knob->TrackVal();
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 5, 50);
    Send(WM_LBUTTONUP, MK_CONTROL, 5, 50);
    EXPECT_TRUE(track.GetAutomated());

    // With both handlers assigned, the press reads the flag through one and writes its opposite
    // through the other, so host goes from true to false. Before that, the holder's own flag was
    // toggled.
    bool host = true;
    track.OnGetIsAutomated = [&](TObject*, bool& v) { v = host; };
    track.OnSetIsAutomated = [&](TObject*, bool& v) { host = v; };
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 5, 50);
    EXPECT_FALSE(host);
    EXPECT_FALSE(track.GetAutomated());
    Send(WM_LBUTTONUP, MK_CONTROL, 5, 50);

    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 150, 150);  // outside both holders
    EXPECT_FALSE(host);
}

// No button-up message is sent: the press itself raises OnMouseUp and then opens the menu. The
// handler proves that order by finding no menu shown yet.
TEST_F(KnobTest, RightPressRaisesMouseUpThenShowsTheHoldersMenu) {
    TPopupMenu menu(nullptr);
    PopupMenuScript script;
    knob->TrackVal()->SetPopupMenu(&menu);
    knob->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        EXPECT_TRUE(script.ShownMenus().empty());
        log.push_back(std::string(b == mbRight ? "up right " : "up ") + std::to_string(x) + "," + std::to_string(y));
    };
    // Placed away from the press to tell the two positions apart: the event reports the client
    // point 5,50, the menu opens at the pointer's screen x of 300.
    HeadlessBackend::Instance().WarpPointer(POINT{300, 400});
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 5, 50);
    ASSERT_EQ(script.ShownMenus().size(), 1u);
    EXPECT_EQ(script.ShownMenus()[0].menu, &menu);
    EXPECT_EQ(script.ShownMenus()[0].at.X, 300);
    EXPECT_EQ(log, std::vector<std::string>{"up right 5,50"});
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(KnobTest, WheelFollowsHoverOrTheDefaultHolder) {
    TKnobParamValueHolder& track = *knob->TrackVal();
    const TPoint inside = knob->ClientToScreen({5, 50});
    HeadlessBackend::Instance().WarpPointer(POINT{inside.X, inside.Y});
    const WPARAM away = MAKEWPARAM(0, static_cast<WORD>(120));
    const WPARAM toward = MAKEWPARAM(0, static_cast<WORD>(-120));
    track.UpdateValue(50);
    SendMessageA(window, WM_MOUSEWHEEL, toward, 0);
    EXPECT_EQ(track.GetValue(), 50);  // not hovered yet
    Send(WM_MOUSEMOVE, 0, 5, 50);
    EXPECT_EQ(track.State(), kpsHotTracked);
    SendMessageA(window, WM_MOUSEWHEEL, toward, 0);
    EXPECT_EQ(track.GetValue(), 51);
    // A notch toward the user raised the value by one step. The multiplier makes a notch count as
    // four and inversion swaps the direction, so a notch away now gives 51 + 4 = 55.
    track.WheelSpeedMultiplier = 4;
    track.SetInverted(true);
    SendMessageA(window, WM_MOUSEWHEEL, away, 0);
    EXPECT_EQ(track.GetValue(), 55);

    Send(WM_MOUSEMOVE, 0, 150, 150);
    EXPECT_EQ(track.State(), kpsNormal);
    // With nothing hovered the wheel falls to the default holder, multiplier and inversion still
    // in force: 55 - 4 = 51.
    knob->DefaultParamForMouseWheel = kpiTrackVal;
    track.WheelAccept = watAlways;
    HeadlessBackend::Instance().WarpPointer(POINT{5, 5});  // off the control
    SendMessageA(window, WM_MOUSEWHEEL, toward, 0);
    EXPECT_EQ(track.GetValue(), 51);
}

TEST_F(KnobTest, RelativeDragMovesByPointerMotionCappedAtHalfTheSensibility) {
    TKnobParamValueHolder& track = *knob->TrackVal();
    track.ShiftStateToChange = ssLeft;
    track.DirectMouseDepend = false;
    knob->NeedHindWindow = false;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 90);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 5, 40);
    EXPECT_EQ(track.GetValue(), 50);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 5, -60);  // 100 up counts as 50
    EXPECT_EQ(track.GetValue(), 100);
    // Distance counts from the previous move, not from the press: -60 to -50 is 10 down, so 100
    // drops to 90.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 5, -50);
    EXPECT_EQ(track.GetValue(), 90);
    Send(WM_LBUTTONUP, 0, 5, -50);

    track.SetMouseSensibility(0);  // nothing to divide by: no change, no fault
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 90);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 5, 40);
    EXPECT_EQ(track.GetValue(), 90);
    Send(WM_LBUTTONUP, 0, 5, 40);
}

TEST_F(KnobTest, RollBackKeepsTheHiddenPointerOffTheEdges) {
    HeadlessBackend& backend = HeadlessBackend::Instance();
    backend.SetScreenSize(640, 480);
    struct Case {
        POINT at;
        POINT moved;
        int dx, dy;
    };
    const Case cases[] = {
        {{100, 479}, {100, 474}, 0, 6},
        {{639, 100}, {634, 100}, 6, 0},
        {{100, 0}, {100, 6}, 0, -6},
        {{0, 100}, {6, 100}, -6, 0},
        {{639, 479}, {634, 474}, 6, 6},
        {{100, 100}, {100, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        backend.WarpPointer(c.at);
        // Starting at 99 shows that both arguments get written, with 0 for an axis that did not
        // move. A positive result stands for a shift left or up, a negative one for right or down.
        int dx = 99, dy = 99;
        knob->RollBackMousePointer(dx, dy);
        POINT now{};
        GetCursorPos(&now);
        EXPECT_EQ(now.x, c.moved.x) << c.at.x << "," << c.at.y;
        EXPECT_EQ(now.y, c.moved.y) << c.at.x << "," << c.at.y;
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

// crNone hides the pointer during the drag. On release it reappears at the x of the press, with y
// limited to the area: 300 pixels below the press becomes the area's bottom at 100.
TEST_F(KnobTest, HiddenPointerComesBackInsideTheArea) {
    HeadlessBackend& backend = HeadlessBackend::Instance();
    TKnobParamValueHolder& track = *knob->TrackVal();
    track.ShiftStateToChange = ssLeft;
    track.CursorForChange = crNone;
    knob->NeedHindWindow = false;
    const TPoint pressed = knob->ClientToScreen({5, 50});
    backend.WarpPointer(POINT{pressed.X, pressed.Y});
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 50);
    EXPECT_FALSE(backend.PointerVisible());
    backend.WarpPointer(POINT{pressed.X + 40, pressed.Y + 300});  // the pointer wandered off
    // The message says y = 50, yet the pointer ends at the bottom edge, so its real position
    // counts here and not the message's.
    Send(WM_LBUTTONUP, 0, 5, 50);
    EXPECT_TRUE(backend.PointerVisible());
    POINT now{};
    GetCursorPos(&now);
    const TPoint bottom = knob->ClientToScreen({0, 100});
    EXPECT_EQ(now.x, pressed.X);
    EXPECT_EQ(now.y, bottom.Y);
}

// While AutoHint is off the result is empty and ShowHint stays as it was. When on, the holder's
// text is also stored in Hint, and passing false as the last argument clears ShowHint.
TEST_F(KnobTest, ControlHintComesFromTheDescribedHolder) {
    TKnobParamValueHolder& thumb = *knob->KnobVal();
    knob->ShowHint = true;
    knob->AutoHint = false;
    thumb.OnDescribeValue = [](TObject*, AnsiString& text, const double v) { text = v == 0 ? "silent" : "loud"; };
    EXPECT_EQ(knob->CalcCurrentHint(0, 0, true).str(), "");
    EXPECT_TRUE(knob->ShowHint);
    knob->AutoHint = true;
    EXPECT_EQ(knob->CalcCurrentHint(0, 0, true).str(), "silent");
    EXPECT_EQ(knob->Hint.str(), "silent");
    EXPECT_EQ(knob->CalcCurrentHint(0, 0, false).str(), "silent");
    EXPECT_FALSE(knob->ShowHint);
}

}  // namespace

namespace {

// Losing focus in mid-drag has to undo what the press set up, or the knob would go on capturing
// the mouse. It also raises one OnMouseUp, although no button-up message came.
TEST_F(KnobTest, FocusLossEndsADrag) {
    TKnobParamValueHolder& track = *knob->TrackVal();
    track.ShiftStateToChange = ssLeft;
    auto* other = new TWinControl(&form);
    other->SetParent(&form);
    other->SetBounds(100, 100, 20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 50);
    ASSERT_EQ(GetCapture(), window);
    other->SetFocus();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(knob->HintWindow(), nullptr);
    Send(WM_MOUSEMOVE, 0, 5, 80);  // hovering again, not dragging
    EXPECT_EQ(track.GetValue(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"up left"});
}

// One image may serve as both thumb and track picture, so deleting it has to clear both pointers;
// deleting the pressed picture clears its own.
TEST_F(KnobTest, AFreedPictureIsForgotten) {
    auto* strip = new TImage(&form);
    knob->SetKnobImages(strip);
    knob->SetTrackImage(strip);
    auto* pressed = new TImage(&form);
    knob->SetKnobImagesPressed(pressed);
    delete pressed;
    EXPECT_EQ(knob->KnobImagesPressed(), nullptr);
    delete strip;
    EXPECT_EQ(knob->KnobImages(), nullptr);
    EXPECT_EQ(knob->TrackImage(), nullptr);  // not left pointing at the freed image
}

}  // namespace
