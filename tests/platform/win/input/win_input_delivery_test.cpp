#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win/windows/display_backend.h"
#include "platform/win/input/drop_files.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/input_delivery.h"
#include "platform/win/input/user_input.h"

namespace {

using namespace headless_input;

std::vector<std::string> events;
std::map<HWND, std::string> names;

std::string MessageName(UINT m) {
    switch (m) {
    case WM_MOUSEMOVE: return "move";
    case WM_LBUTTONDOWN: return "ldown";
    case WM_LBUTTONUP: return "lup";
    case WM_LBUTTONDBLCLK: return "ldbl";
    case WM_RBUTTONDOWN: return "rdown";
    case WM_RBUTTONUP: return "rup";
    case WM_RBUTTONDBLCLK: return "rdbl";
    case WM_MOUSEWHEEL: return "wheel";
    case CM_MOUSELEAVE: return "leave";
    case WM_KEYDOWN: return "keydown";
    case WM_CHAR: return "char";
    case WM_KEYUP: return "keyup";
    default: return {};
    }
}

// Logs "window:message flags x,y"; a left press takes the capture and its release frees it,
// as the controls do.
LRESULT CALLBACK_Log(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    const std::string name = MessageName(m);
    if (name.empty()) return DefWindowProcA(w, m, wp, lp);
    std::string entry = names[w] + ":" + name;
    if (m == WM_MOUSEWHEEL)
        entry += " " + std::to_string(static_cast<SHORT>(HIWORD(wp))) + " " + std::to_string(LOWORD(wp)) + " " +
                 std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp));
    else if (m == WM_CHAR)
        entry += " " + std::string(1, static_cast<char>(wp));
    else if (m == WM_KEYDOWN || m == WM_KEYUP)
        entry += " " + std::to_string(wp) + (GetKeyState(static_cast<int>(wp)) < 0 ? " held" : " free");
    else
        entry += " " + std::to_string(wp) + " " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp));
    events.push_back(entry);
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) SetCapture(w);
    if (m == WM_LBUTTONUP && GetCapture() == w) ReleaseCapture();
    return 0;
}

// A top-level window at (100, 100), 200 x 150, with children:
//   a (10,10 50x50) holding a1 (5,5 10x10), b (100,10 50x50), a disabled c (10,100 20x20)
//   and a hidden h over b.
class InputDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = CALLBACK_Log;
        wc.lpszClassName = "InputDeliveryTest";
        RegisterClassA(&wc);
        top = Make("top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr);
        a = Make("a", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
        a1 = Make("a1", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, a);
        b = Make("b", WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, top);
        Make("c", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 100, 20, 20, top);
        Make("h", WS_CHILD, 100, 10, 50, 50, top);
        HeadlessBackend::Instance().FreezeClock();
        events.clear();
    }
    void TearDown() override {
        ReleaseCapture();
        SetFocus(nullptr);
        DestroyWindow(top);
        ResetInputDelivery();
        ReleaseAllKeys();
        HeadlessBackend::Instance().Reset();
        names.clear();
    }
    HWND Make(const char* name, DWORD style, int x, int y, int w, int h, HWND parent) {
        HWND window = CreateWindowExA(0, "InputDeliveryTest", name, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
        names[window] = name;
        return window;
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    HWND top{}, a{}, a1{}, b{};
};

TEST_F(InputDelivery, TheDeepestVisibleEnabledWindowGetsThePointInItsOwnCoordinates) {
    struct Case {
        POINT at;
        const char* window;
        POINT local;
    } cases[] = {
        {{40, 40}, "a", {30, 30}},   {{16, 16}, "a1", {1, 1}},  {{110, 15}, "b", {10, 5}},
        {{15, 105}, "top", {15, 105}},   // c is disabled: its parent takes the point
        {{5, 5}, "top", {5, 5}},     {{60, 20}, "top", {60, 20}},   // right edge of a is outside it
    };
    for (const Case& c : cases) {
        POINT local{};
        HWND found = WindowUnderPoint(top, c.at, &local);
        EXPECT_EQ(names[found], c.window) << c.at.x << "," << c.at.y;
        EXPECT_EQ(local.x, c.local.x);
        EXPECT_EQ(local.y, c.local.y);
    }
    EXPECT_EQ(WindowUnderPoint(top, POINT{200, 10}, nullptr), nullptr);
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(WindowUnderPoint(top, POINT{20, 20}, nullptr), nullptr);
}

TEST_F(InputDelivery, ACapturedDragStaysWithItsWindowAndLeavesOnlyAfterTheRelease) {
    MouseMove(top, 40, 40);
    MouseDown(top, 40, 40);
    MouseMove(top, 110, 20);   // over b, but a holds the capture
    MouseUp(top, 110, 20);
    MouseMove(top, 111, 20);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:move 0 30,30", "a:ldown 1 30,30", "a:move 1 100,10",
                                                "a:lup 0 100,10", "a:leave 0 100,10", "b:move 0 11,10"}));
    MouseLeave(top);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:leave 0 11,10"}));
}

TEST_F(InputDelivery, ButtonFlagsHoldWhatIsDownAtThatMomentWithShiftAndControl) {
    KeyDown(top, VK_SHIFT);
    MouseDown(top, 110, 20, PointerButton::Right);
    KeyDown(top, VK_LCONTROL);
    MouseDown(top, 110, 20);
    MouseUp(top, 110, 20, PointerButton::Right);
    Take();
    MouseUp(top, 110, 20);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:lup 12 10,10"}));
    KeyUp(top, VK_LCONTROL);
    KeyUp(top, VK_SHIFT);
    events.clear();
    MouseDown(top, 110, 20, PointerButton::Right);
    MouseDown(top, 110, 20);   // a right-button double click is not made of a left press
    MouseUp(top, 110, 20);
    MouseUp(top, 110, 20, PointerButton::Right);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:rdown 2 10,10", "b:ldown 3 10,10", "b:lup 2 10,10",
                                                "b:rup 0 10,10"}));
}

TEST_F(InputDelivery, ASecondPressSoonAndNearEnoughIsADoubleClick) {
    struct Case {
        DWORD delay;
        int dx, dy;
        const char* second;
    } cases[] = {
        {0, 0, 0, "ldbl"}, {499, 2, -2, "ldbl"}, {500, 0, 0, "ldown"}, {0, 3, 0, "ldown"}, {0, 0, -3, "ldown"},
    };
    for (const Case& c : cases) {
        MouseMove(top, 130, 40);   // well away, so that each case starts afresh
        HeadlessBackend::Instance().Advance(1000);
        Click(top, 120, 30);
        HeadlessBackend::Instance().Advance(c.delay);
        Take();
        MouseDown(top, 120 + c.dx, 30 + c.dy);
        MouseUp(top, 120 + c.dx, 30 + c.dy);
        EXPECT_EQ(Take()[0].substr(0, 2 + std::string(c.second).size()), std::string("b:") + c.second)
            << c.delay << " ms, " << c.dx << "," << c.dy;
    }
    // The press after a double click starts over.
    HeadlessBackend::Instance().Advance(1000);
    DoubleClick(top, 120, 30);
    Click(top, 120, 30);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:ldown 1 20,20", "b:lup 0 20,20", "b:ldbl 1 20,20", "b:lup 0 20,20",
                                                "b:ldown 1 20,20", "b:lup 0 20,20"}));
}

// A display that says when its presses happened: the window may get to them late (busy, or a
// loaded machine), and a double click stays one; presses the user made far apart stay two.
TEST_F(InputDelivery, TheDisplaysTimeOfThePressesDecidesADoubleClick) {
    const POINT at{120, 30};  // on b
    struct Case {
        DWORD seenApart, deliveredApart;
        const char* second;
    } cases[] = {{100, 2000, "ldbl"}, {600, 0, "ldown"}};
    DWORD seen = 5000;
    for (const Case& c : cases) {
        HeadlessBackend::Instance().Advance(1000);
        seen += 1000;
        MouseMove(top, 120, 30);
        DeliverPointerButton(top, at, PointerButton::Left, true, seen);
        DeliverPointerButton(top, at, PointerButton::Left, false, seen);
        HeadlessBackend::Instance().Advance(c.deliveredApart);
        seen += c.seenApart;
        Take();
        DeliverPointerButton(top, at, PointerButton::Left, true, seen);
        DeliverPointerButton(top, at, PointerButton::Left, false, seen);
        EXPECT_EQ(Take()[0].substr(0, 2 + std::string(c.second).size()), std::string("b:") + c.second)
            << c.seenApart << " ms apart, delivered " << c.deliveredApart << " ms apart";
    }
}

TEST_F(InputDelivery, TheWheelGoesToTheFocusElseUnderThePointerInScreenCoordinates) {
    Wheel(top, 110, 20, -1);
    SetFocus(a1);
    Wheel(top, 110, 20, 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:wheel -120 0 210,120", "a1:wheel 240 0 210,120"}));
}

TEST_F(InputDelivery, KeysReachTheFocusInOrderWithTheirStateRecordedFirst) {
    SetFocus(b);
    KeyDown(top, 'A', "a");
    KeyDown(top, 'A', "a");   // auto-repeat
    KeyUp(top, 'A');
    SetFocus(nullptr);
    Press(top, VK_RETURN, "\r");
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:keydown 65 held", "b:char a", "b:keydown 65 held", "b:char a",
                                                "b:keyup 65 free", "top:keydown 13 held", "top:char \r",
                                                "top:keyup 13 free"}));
}

// The keyboard goes to another window while keys are held: each gets one key-up, a left or
// right Shift as Shift, and its handler sees it released; a key let go before gets none.
TEST_F(InputDelivery, KeysHeldWhenTheKeyboardGoesElsewhereGetTheirReleases) {
    SetFocus(b);
    RecordKeyTransition(VK_LSHIFT, true);  // the side a backend records for a Shift press
    KeyDown(top, VK_SHIFT);
    KeyDown(top, 'Z', "z");
    KeyDown(top, 'A', "a");
    KeyUp(top, 'A');
    Take();
    DeliverKeyboardLost(top);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:keyup 16 free", "b:keyup 90 free"}));
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    DeliverKeyboardLost(top);
    EXPECT_TRUE(Take().empty()) << "no key is held any more";
}

// While a modal window runs, its owner is disabled: nothing the user does reaches it or its
// children, a capture held in it ends, and the keys it misses are still seen as held.
TEST_F(InputDelivery, ADisabledTopLevelWindowTakesNoPointerKeyOrWheel) {
    MouseDown(top, 40, 40);   // a takes the capture
    SetFocus(b);
    Take();
    EXPECT_FALSE(EnableWindow(top, FALSE));
    EXPECT_EQ(GetCapture(), nullptr);
    Click(top, 110, 20);
    MouseMove(top, 40, 40);
    Wheel(top, 110, 20, 1);
    KeyDown(top, VK_DELETE);
    EXPECT_LT(GetKeyState(VK_DELETE), 0);
    KeyUp(top, VK_DELETE);
    Press(top, 'A', "a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:leave 1 100,10"})) << "only that the pointer left a";
    EXPECT_TRUE(EnableWindow(top, TRUE));
    Press(top, 'A', "a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:keydown 65 held", "b:char a", "b:keyup 65 free"}));
}

TEST_F(InputDelivery, FilesDropOnTheNearestWindowThatAcceptsThem) {
    EXPECT_FALSE(DropFiles(top, 16, 16, {"x.wav"}));
    HDROP received = nullptr;
    static HDROP* slot;
    slot = &received;
    SetWindowLongPtrA(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_DROPFILES) *slot = reinterpret_cast<HDROP>(wp);
        return DefWindowProcA(w, m, wp, lp);
    }));
    DragAcceptFiles(a, TRUE);
    ASSERT_TRUE(DropFiles(top, 16, 16, {"one.wav", "\xC4\xE2\xE0.wav"}));   // over a1, a's child
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(DragQueryFileA(received, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[5];
    EXPECT_EQ(DragQueryFileA(received, 0, name, sizeof name), 4u);
    EXPECT_STREQ(name, "one.");
    EXPECT_EQ(DragQueryFileA(received, 1, nullptr, 0), 7u);
    char16_t wide[16];
    EXPECT_EQ(DragQueryFileW(received, 1, wide, 16), 7u);
    EXPECT_EQ(std::u16string(wide), u"\u0414\u0432\u0430.wav");
    EXPECT_EQ(DragQueryFileA(received, 2, name, sizeof name), 0u);
    POINT at{};
    EXPECT_TRUE(DragQueryPoint(received, &at));
    EXPECT_EQ(at.x, 6);
    EXPECT_EQ(at.y, 6);
    DragFinish(received);
    EXPECT_EQ(OpenDropHandleCount(), 0);
    EXPECT_EQ(DragQueryFileA(received, 0xFFFFFFFF, nullptr, 0), 0u);
}

}  // namespace
