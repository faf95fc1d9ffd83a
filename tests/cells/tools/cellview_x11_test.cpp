// cellview --text in a real X server: the window shows what the same editor draws in this
// process, and keys typed through XTest edit the text, whose cut reaches the X clipboard.
#include "cells/controls/vedit.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "platform/x11/x11_error_trap.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "support/x11_screen.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr char kText[] = "int a;\r\nchar b;";

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The viewable top-level window of the editor's size, or 0.
Window FindEditorWindow(Display* display) {
    X11ErrorTrap trap(display);  // the viewer's windows may go while they are looked at
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width == kWidth &&
            a.height == kHeight)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

void Key(Display* display, KeySym sym, bool shift = false) {
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XSync(display, False);
    Wait(120);
}

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Pixels of the X window that differ from the surface of a window here (-1: none to read).
int Differing(Display* display, Window shown, HWND top) {
    XImage* image = XGetImage(display, shown, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    WindowPixels surface{};
    if (!image || !GetWindowSurfacePixels(top, &surface)) {
        if (image) XDestroyImage(image);
        return -1;
    }
    int differing = 0;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            differing += (XGetPixel(image, px, py) & 0xFFFFFF) != (surface.data[py * surface.strideBytes / 4 + px] & 0xFFFFFF);
    XDestroyImage(image);
    return differing;
}

// An editor of this process of the viewer's size holding text, its window laid out and painted.
struct LocalEditor {
    explicit LocalEditor(const char* text) {
        form.SetBounds(0, 0, kWidth, kHeight);
        edit = new TVEdit(&form);
        edit->SetBounds(0, 0, kWidth, kHeight);
        edit->SetParent(&form);
        edit->Engine().LoadText(text, false, true, false);
        edit->SetFocus();
        top = form.Handle();
        InvalidateRect(top, nullptr, TRUE);
        PumpWindowMessages();
    }
    TWinControl form{nullptr};
    TVEdit* edit = nullptr;
    HWND top = nullptr;
};

// cellview --text on a file of its own, in the X server the test is given.
class X11Cellview : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
        int eventBase, errorBase, major, minor;
        if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) GTEST_SKIP() << "no XTest extension";
    }
    void TearDown() override {
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
        if (display) XCloseDisplay(display);
    }
    // Starts the viewer on text; its window once it shows one, else 0.
    Window Start(const char* text) {
        const std::string path = ::testing::TempDir() + "/cellview_text_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 0;
        std::fputs(text, file);
        std::fclose(file);
        child = fork();
        if (child == 0) {
            execl(CELLVIEW_EXECUTABLE, CELLVIEW_EXECUTABLE, "--text", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        Window shown = 0;
        if (child < 0 || !WaitFor([&] { return (shown = FindEditorWindow(display)) != 0; })) return 0;
        return shown;
    }
    // A left click at (x, y) of the viewer's window.
    void Click(Window shown, int x, int y) {
        int rx = 0, ry = 0;
        Window ignored;
        XTranslateCoordinates(display, shown, DefaultRootWindow(display), x, y, &rx, &ry, &ignored);
        XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        Wait(150);
    }

    Display* display = nullptr;
    pid_t child = 0;
};

TEST_F(X11Cellview, TheWindowShowsTheSurfaceAndTypedKeysEditTheText) {
    const Window shown = Start(kText);
    ASSERT_NE(shown, 0u) << "cellview shows no window";

    // The window shows what the same editor draws in this process, the caret apart.
    {
        LocalEditor local(kText);
        int differing = -1;
        EXPECT_TRUE(WaitFor([&] { return (differing = Differing(display, shown, local.top)) >= 0 && differing <= 2 * 20; }))
            << differing << " pixels differ (-1: none to compare); only the blinking caret may";
    }

    // A click on the first line, then End (on the last character), Backspace, Home, and a
    // selection of three characters that Shift+Delete cuts.
    Click(shown, 20, 5);
    for (KeySym sym : {XK_End, XK_BackSpace, XK_Home}) Key(display, sym);
    for (int i = 0; i < 3; ++i) Key(display, XK_Right, true);
    Key(display, XK_Delete, true);

    // The same keys in this process leave the same picture.
    {
        LocalEditor local(kText);
        headless_input::Click(local.top, 20, 5);
        for (int key : {VK_END, VK_BACK, VK_HOME}) headless_input::Press(local.top, key);
        headless_input::KeyDown(local.top, VK_SHIFT);
        for (int i = 0; i < 3; ++i) headless_input::Press(local.top, VK_RIGHT);
        headless_input::Press(local.top, VK_DELETE, "\x7f");
        headless_input::KeyUp(local.top, VK_SHIFT);
        PumpWindowMessages();
        // End stood after the semicolon, so Backspace took it.
        EXPECT_EQ(local.edit->Engine().GetTextString(), " a\r\nchar b;");
        // The window shows it once the viewer has taken the keys.
        int differing = -1;
        EXPECT_TRUE(WaitFor([&] {
            return (differing = Differing(display, shown, local.top)) >= 0 && differing <= 2 * 2 * 20;
        }))
            << differing << " pixels differ (-1: none to compare); only the blinking caret, on either side, may";
    }
    if (system("command -v xclip > /dev/null 2>&1") == 0) {
        EXPECT_EQ(Output("timeout 60 xclip -o -selection clipboard 2>/dev/null"), "int");
    }
}

// In the viewer's own font, Down keeps the caret's column on lines without colouring.
TEST_F(X11Cellview, DownKeepsTheCaretsColumn) {
    const char lines[] = "abcdefgh 1\r\nabcdefgh 2\r\nabcdefgh 3\r\nabcdefgh 4";
    const Window shown = Start(lines);
    ASSERT_NE(shown, 0u) << "cellview shows no window";
    ASSERT_TRUE(WaitFor([&] { return ShowsDrawing(display, shown); })) << "cellview draws nothing";

    // A click left of the first line's text, four characters right, two lines down and a Q.
    Click(shown, 1, 5);
    for (KeySym sym : {XK_Right, XK_Right, XK_Right, XK_Right, XK_Down, XK_Down}) Key(display, sym);
    Key(display, XK_q, true);

    LocalEditor local(lines);
    headless_input::Click(local.top, 1, 5);
    for (int key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN}) headless_input::Press(local.top, key);
    headless_input::Press(local.top, 'Q', "Q");
    PumpWindowMessages();
    EXPECT_EQ(local.edit->Engine().GetTextString(), "abcdefgh 1\r\nabcdefgh 2\r\nabcdQefgh 3\r\nabcdefgh 4");
    int differing = -1;
    EXPECT_TRUE(WaitFor([&] { return (differing = Differing(display, shown, local.top)) >= 0 && differing <= 2 * 2 * 20; }))
        << differing << " pixels differ (-1: none to compare); only the blinking caret, on either side, may";
}

}  // namespace
