/*
 * Draws a caret on in-memory windows and compares the pixels with expected pictures. The fixture
 * freezes the headless backend's clock, and Tick moves it forward and pumps messages, so blinking
 * depends on exact counts and not on real time. Surface turns the top-level window into text,
 * while QueryCaret gives the caret's internal state. The caret mostly belongs to a child window,
 * so its position is offset in the pictures.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/windows/caret.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Paints its client area white.
LRESULT WhitePainter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Larger than either window; drawing is clipped to the window being painted.
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &ps);
    return 0;
}

class Caret : public ::testing::Test {
protected:
    void SetUp() override {
        // A static local registers the class once for all tests, since registering the same name
        // again fails.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = WhitePainter;
            wc.lpszClassName = "CaretTestWindow";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        HeadlessBackend::Instance().FreezeClock();
        top = CreateWindowExA(0, "CaretTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 12, 10, nullptr, nullptr, nullptr,
                              nullptr);
        // The child covers columns 2 to 9 and rows 1 to 8 of the 12 by 10 parent.
        window = CreateWindowExA(0, "CaretTestWindow", "", WS_CHILD | WS_VISIBLE, 2, 1, 8, 8, top, nullptr, nullptr,
                                 nullptr);
        InvalidateRect(top, nullptr, TRUE);
        PumpWindowMessages();
    }
    void TearDown() override {
        // The caret and its blink time are not tied to a fixture object, so they are reset here
        // for the next test. Destroying the parent also destroys the child.
        DestroyCaret();
        SetCaretBlinkTime(530);
        DestroyWindow(top);
        HeadlessBackend::Instance().Reset();
    }
    // The top-level surface as rows of '#' (inverted) and '.' (white).
    std::string Surface() {
        WindowPixels p{};
        EXPECT_TRUE(GetWindowSurfacePixels(top, &p));
        std::string rows;
        for (int y = 0; y < p.height; ++y) {
            // The stride is in bytes but data is indexed by four-byte pixels, hence the division.
            // Inverted white reads as 0.
            for (int x = 0; x < p.width; ++x) rows += p.data[y * p.strideBytes / 4 + x] == 0 ? '#' : '.';
            rows += '\n';
        }
        return rows;
    }
    void Tick(DWORD ms) {
        HeadlessBackend::Instance().Advance(ms);
        PumpWindowMessages();
    }
    HWND top = nullptr;
    HWND window = nullptr;
};

const char* kBlank = "............\n............\n............\n............\n............\n"
                     "............\n............\n............\n............\n............\n";

TEST_F(Caret, StartsHiddenShowsAtItsPlaceAndBlinksOnTheClock) {
    ASSERT_TRUE(CreateCaret(window, nullptr, 2, 3));
    // Adding the child's offset (2, 1) puts the 2 by 3 caret at columns 7 and 8, rows 7 to 9. The
    // child ends at row 8, so two rows remain.
    ASSERT_TRUE(SetCaretPos(5, 6));  // runs past the window's bottom edge: clipped to it
    EXPECT_EQ(Surface(), kBlank) << "a new caret is hidden";
    ASSERT_TRUE(ShowCaret(window));
    const char* on = "............\n............\n............\n............\n............\n"
                     "............\n............\n.......##...\n.......##...\n............\n";
    EXPECT_EQ(Surface(), on);
    // One millisecond short of the 530 ms interval nothing changes; the next one turns the caret
    // off.
    Tick(529);
    EXPECT_EQ(Surface(), on);
    Tick(1);
    EXPECT_EQ(Surface(), kBlank);
    Tick(530);
    EXPECT_EQ(Surface(), on);

    // Painting the window takes the caret off and puts it back.
    InvalidateRect(window, nullptr, TRUE);
    PumpWindowMessages();
    EXPECT_EQ(Surface(), on);
    EXPECT_TRUE(QueryCaret().onSurface);

    SetCaretPos(0, 0);
    EXPECT_EQ(Surface(), "............\n..##........\n..##........\n..##........\n............\n"
                         "............\n............\n............\n............\n............\n");
    ASSERT_TRUE(DestroyCaret());
    EXPECT_EQ(Surface(), kBlank);
    EXPECT_EQ(QueryCaret().window, nullptr);
}

TEST_F(Caret, HidesNestAndAreCountedAndTheBlinkTimeIsKept) {
    ASSERT_TRUE(CreateCaret(window, nullptr, 1, 2));
    EXPECT_FALSE(ShowCaret(top)) << "only the caret's window shows it";
    EXPECT_TRUE(ShowCaret(nullptr));
    EXPECT_FALSE(ShowCaret(window)) << "shown already: nothing to undo";
    EXPECT_TRUE(HideCaret(window));
    EXPECT_TRUE(HideCaret(window));
    EXPECT_TRUE(ShowCaret(window));
    CaretState state = QueryCaret();
    // The hide level starts at 1, drops to 0 with the first successful show, rises to 2 with two
    // hides and returns to 1. The two refused shows are not counted, which leaves two of each.
    EXPECT_EQ(state.hideLevel, 1);
    EXPECT_FALSE(state.onSurface);
    EXPECT_EQ(state.showCalls, 2);
    EXPECT_EQ(state.hideCalls, 2);
    EXPECT_EQ(Surface(), kBlank);

    EXPECT_TRUE(SetCaretBlinkTime(100));
    EXPECT_EQ(GetCaretBlinkTime(), 100u);
    ShowCaret(window);
    EXPECT_TRUE(QueryCaret().onSurface);
    Tick(100);
    EXPECT_FALSE(QueryCaret().onSurface);

    CreateCaret(top, nullptr, 1, 1);
    EXPECT_EQ(QueryCaret().window, top) << "a new caret replaces the old one";
    EXPECT_EQ(Surface(), kBlank);
    POINT p{9, 9};
    EXPECT_TRUE(GetCaretPos(&p));
    // The new caret starts at the origin, not at a place taken from the old one or left in p.
    EXPECT_EQ(p.x, 0);
}

// Paints nothing: what the caret leaves on the window stays there.
LRESULT BlankPainter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    // The pair marks the window as painted, so WM_PAINT does not keep coming back.
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    return 0;
}

TEST_F(Caret, ShownBeforeItsWindowHasASurfaceLeavesNoPixelBehind) {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = BlankPainter;
        wc.lpszClassName = "CaretUnpaintedWindow";
        return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND bare = CreateWindowExA(0, "CaretUnpaintedWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 4, 4, nullptr, nullptr,
                                nullptr, nullptr);
    WindowPixels p{};
    ASSERT_FALSE(GetWindowSurfacePixels(bare, &p)) << "the window has no surface before its first paint";
    ASSERT_TRUE(CreateCaret(bare, nullptr, 1, 1));
    ASSERT_TRUE(ShowCaret(bare));
    // This paint creates the surface while the caret already counts as shown, so the later hide
    // must remove exactly what was drawn.
    InvalidateRect(bare, nullptr, TRUE);
    PumpWindowMessages();
    ASSERT_TRUE(GetWindowSurfacePixels(bare, &p));
    ASSERT_TRUE(HideCaret(bare));
    // The caret stood at the top-left pixel; the surface is all one colour again.
    int differing = 0;
    // The reference is the last pixel, index 15 in a 4 by 4 window, which the one-pixel caret at
    // the origin does not touch.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) differing += p.data[y * p.strideBytes / 4 + x] != p.data[p.width * p.height - 1];
    EXPECT_EQ(differing, 0);
    DestroyCaret();
    DestroyWindow(bare);
}

}  // namespace
