/*
 * Checks key state, the cursor's show count, the pointer position and timers against the headless
 * backend. Key states and the backend are shared by the whole process, so the fixture clears both
 * after each test. The timer test freezes the backend's clock and moves it by hand, so it does not
 * depend on real time.
 */
#include <gtest/gtest.h>

#include "platform/win/windows/display_backend.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/windows_model.h"

namespace {

class UserInput : public ::testing::Test {
protected:
    void TearDown() override {
        ReleaseAllKeys();
        HeadlessBackend::Instance().Reset();
    }
};

TEST_F(UserInput, SideKeysAnswerForTheGenericKeyAndAreToldApart) {
    RecordKeyTransition(VK_RCONTROL, true);
    // A key that is down has the high bit set, which makes the SHORT negative.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState(VK_RCONTROL), 0);
    EXPECT_GE(GetKeyState(VK_LCONTROL), 0);
    RecordKeyTransition(VK_LCONTROL, true);
    RecordKeyTransition(VK_RCONTROL, false);
    // The left key is still down, so releasing the right one must not release the generic key.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    RecordKeyTransition(VK_LCONTROL, false);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    // Codes outside the key range read as not pressed.
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(300), 0);
}

TEST_F(UserInput, ShowCursorCountsAndHidesOnlyBelowZero) {
    HeadlessBackend& backend = HeadlessBackend::Instance();
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(backend.PointerVisible());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    // One show does not undo two hides: at -1 the pointer is still hidden, and it returns at 0.
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(backend.PointerVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(backend.PointerVisible());
}

TEST_F(UserInput, PointerGoesThroughTheBackend) {
    ASSERT_TRUE(SetCursorPos(10, -5));
    POINT point{};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, -5);
    EXPECT_FALSE(GetCursorPos(nullptr));
}

LRESULT CountTimers(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) ++*reinterpret_cast<int*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(UserInput, TimersRunOnTheBackendsClock) {
    HeadlessBackend& backend = HeadlessBackend::Instance();
    backend.FreezeClock();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CountTimers;
    windowClass.lpszClassName = "UserInputTimerWindow";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "UserInputTimerWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    int fired = 0;
    // The window procedure counts through this pointer, so it must be set before the timer can
    // fire.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&fired));
    SetTimer(window, 1, 100, nullptr);
    PumpWindowMessages();
    EXPECT_EQ(fired, 0);
    backend.Advance(99);
    PumpWindowMessages();
    EXPECT_EQ(fired, 0);
    // 99 + 1 reaches the interval of 100 exactly, which is enough to fire.
    backend.Advance(1);
    PumpWindowMessages();
    EXPECT_EQ(fired, 1);
    // Sleeping moves the frozen clock too, so the timer fires again at 200.
    backend.Sleep(100);
    PumpWindowMessages();
    EXPECT_EQ(fired, 2);
    DestroyWindow(window);
    UnregisterClassA("UserInputTimerWindow", nullptr);
}

}  // namespace
