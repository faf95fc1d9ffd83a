/*
 * Checks the editor against a live X server from the host's side: where its form lands on the
 * screen, how a popup owned by the form appears and takes clicks, and which display backend serves
 * while two editors are open. The fixture keeps its own connection for making parent windows,
 * inspecting the server's window tree and injecting events. The tests let the editor idle before
 * they look at a result, and poll where the effect may take several rounds.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "editor/veditor.h"
#include "platform/vcl/controls/controls.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/windows/window_surface.h"

namespace {

// At namespace scope because the window procedure is a plain function and can capture nothing;
// SetUp empties it so that no clicks carry over between tests.
std::vector<std::string> popupEvents;

// A popup that paints itself in one colour and logs its clicks.
LRESULT PopupProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT all;
        GetClientRect(w, &all);
        HBRUSH brush = CreateSolidBrush(0x00336699);   // COLORREF: red 0x99, green 0x66, blue 0x33
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        EndPaint(w, &ps);
        return 0;
    }
    if (m == WM_LBUTTONDOWN)
        popupEvents.push_back("down " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp)));
    return DefWindowProcA(w, m, wp, lp);
}

class X11EditorWindows : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = XOpenDisplay(nullptr);
        // With the variable set, an unreachable server fails the test instead of skipping it, so a
        // broken setup does not go unnoticed.
        if (!host_ && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        if (!host_) GTEST_SKIP() << "no X display; CTest runs these tests with an X server of its own";
        popupEvents.clear();
    }
    void TearDown() override {
        // TearDown also runs after a skip or failure in SetUp, when there is no connection to
        // close.
        if (!host_) return;
        for (Window w : made_) XDestroyWindow(host_, w);
        XCloseDisplay(host_);
    }
    void* ParentAt(int x, int y) {
        Window w = XCreateSimpleWindow(host_, DefaultRootWindow(host_), x, y, vEditor::kWidth, vEditor::kHeight, 0, 0, 0);
        XMapWindow(host_, w);
        // The window has to exist at the server before its id is handed to an editor.
        XSync(host_, False);
        made_.push_back(w);
        return reinterpret_cast<void*>(static_cast<uintptr_t>(w));
    }
    // The top-level X windows that are mapped, with their places.
    std::vector<XWindowAttributes> MappedTopLevels() {
        std::vector<XWindowAttributes> found;
        Window root, up, *list = nullptr;
        unsigned count = 0;
        XQueryTree(host_, DefaultRootWindow(host_), &root, &up, &list, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(host_, list[i], &a) && a.map_state == IsViewable) found.push_back(a);
        }
        if (list) XFree(list);
        return found;
    }
    // Finds a mapped window that bypasses the window manager and has its corner exactly at x, y; 0
    // when there is none. XQueryTree lists from bottom to top, so of several matches the topmost
    // is returned.
    Window OverrideRedirectAt(int x, int y) {
        Window root, up, *list = nullptr;
        unsigned count = 0;
        Window hit = 0;
        XQueryTree(host_, DefaultRootWindow(host_), &root, &up, &list, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(host_, list[i], &a) && a.override_redirect && a.map_state == IsViewable &&
                a.x == x && a.y == y)
                hit = list[i];
        }
        if (list) XFree(list);
        return hit;
    }
    template <typename Done>
    bool IdleUntil(vEditor& editor, Done done) {
        // Gives up after 100 rounds of at least 10 ms each, about a second; done() is asked once
        // more afterwards so that the last round counts too.
        for (int i = 0; i < 100 && !done(); ++i) {
            editor.idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    Display* host_ = nullptr;
    std::vector<Window> made_;
};

TEST_F(X11EditorWindows, TheFormTakesTheScreenPlaceOfItsWindow) {
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(ParentAt(50, 70)));
    editor.idle();
    RECT bounds;
    GetWindowRect(editor.FormControl()->Handle(), &bounds);
    EXPECT_EQ(bounds.left, 50);
    EXPECT_EQ(bounds.top, 70);
    EXPECT_EQ(bounds.right - bounds.left, vEditor::kWidth);
}

TEST_F(X11EditorWindows, APopupOfTheFormShowsAsAnOverrideRedirectWindowAndTakesClicks) {
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(host_, &eventBase, &errorBase, &major, &minor)) GTEST_SKIP() << "no XTest extension";
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(ParentAt(0, 0)));
    WNDCLASSA wc{};
    wc.lpfnWndProc = PopupProcedure;
    wc.lpszClassName = "EditorPopupTest";
    RegisterClassA(&wc);
    HWND popup = CreateWindowExA(0, "EditorPopupTest", "", WS_POPUP | WS_VISIBLE, 300, 200, 60, 40,
                                 editor.FormControl()->Handle(), nullptr, nullptr, nullptr);
    InvalidateRect(popup, nullptr, TRUE);
    // The popup's X window appears in the course of idle calls, so its place is polled rather than
    // looked up once.
    ASSERT_TRUE(IdleUntil(editor, [&] { return OverrideRedirectAt(300, 200) != 0; }));
    Window shown = OverrideRedirectAt(300, 200);
    editor.idle();
    XSync(host_, False);
    XImage* image = XGetImage(host_, shown, 0, 0, 60, 40, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // In the COLORREF 0x00336699 red is the low byte, while the X pixel has red on top, hence
    // 0x996633. The two checks take opposite corners of the 60 by 40 popup.
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0x996633u);
    EXPECT_EQ(XGetPixel(image, 59, 39) & 0xFFFFFF, 0x996633u);
    XDestroyImage(image);

    // The popup's corner is at 300, 200, so the screen point 310, 215 must arrive as the client
    // point 10, 15.
    XTestFakeMotionEvent(host_, -1, 310, 215, CurrentTime);
    XTestFakeButtonEvent(host_, 1, True, CurrentTime);
    XTestFakeButtonEvent(host_, 1, False, CurrentTime);
    XSync(host_, False);
    EXPECT_TRUE(IdleUntil(editor, [] { return !popupEvents.empty(); }));
    EXPECT_EQ(popupEvents, std::vector<std::string>{"down 10,15"});

    ShowWindow(popup, SW_HIDE);
    EXPECT_TRUE(IdleUntil(editor, [&] { return OverrideRedirectAt(300, 200) == 0; }));
    DestroyWindow(popup);
}

TEST_F(X11EditorWindows, TwoEditorsKeepTheirOwnFormsAndTheNewestBackendServes) {
    // Windows already on the display are counted first; the two parents made below account for the
    // 2 expected on top of them.
    const size_t before = MappedTopLevels().size();
    vEditor first(nullptr), second(nullptr);
    ASSERT_TRUE(first.open(ParentAt(0, 0)));
    DisplayBackend* firstBackend = &CurrentDisplayBackend();
    ASSERT_TRUE(second.open(ParentAt(0, 0)));
    DisplayBackend* secondBackend = &CurrentDisplayBackend();
    EXPECT_NE(firstBackend, secondBackend);
    first.idle();
    second.idle();
    XSync(host_, False);
    EXPECT_EQ(MappedTopLevels().size(), before + 2) << "neither editor shows the other's form";
    // Closing the older editor must leave the newer one's backend in place; the headless backend
    // returns once both are closed.
    first.close();
    EXPECT_EQ(&CurrentDisplayBackend(), secondBackend);
    second.close();
    EXPECT_EQ(&CurrentDisplayBackend(), &HeadlessBackend::Instance());
}

}  // namespace
