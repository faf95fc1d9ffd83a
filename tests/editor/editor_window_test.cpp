/*
 * Exercises the editor's window inside a host's parent window on a real X server: drawing, mouse
 * and keyboard input, repeated opening and closing, the display backend, and a parent destroyed
 * too early. The fixture plays the host over its own display connection, so what it reads back is
 * the server's state and not the editor's view of itself. Input tests inject XTest events at root
 * coordinates, call XSync so that the server has them, then idle the editor until the form's
 * controls have reacted. One test outside the fixture covers the case of no server.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "editor/veditor.h"
#include "platform/vcl/controls/panel.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Without an X server the editor does not open and makes no form.
TEST(EditorWithoutDisplay, OpeningFailsCleanly) {
    // Where a server can be reached this case cannot be tested, so the probe connection is closed
    // again and the test skips.
    if (Display* present = XOpenDisplay(nullptr)) {
        XCloseDisplay(present);
        GTEST_SKIP() << "an X display is present";
    }
    vEditor editor(nullptr);
    EXPECT_FALSE(editor.open(nullptr));
    EXPECT_EQ(editor.FormControl(), nullptr);
    EXPECT_FALSE(editor.isOpen());
}

// The host's side: a display and a mapped parent window, as a Linux host makes them. The tests
// skip without an X server; CTest runs them with an X server of its own.
class X11Editor : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = XOpenDisplay(nullptr);
        // The variable turns the skip into a failure for runs that are meant to have a server.
        if (!host_ && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        if (!host_) GTEST_SKIP() << "no X display; CTest runs these tests with an X server of its own";
        parent_ = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, vEditor::kWidth, vEditor::kHeight, 0, 0, 0);
        XMapWindow(host_, parent_);
        // Makes the server process the creation and mapping before a test passes the window's id
        // to the editor.
        XSync(host_, False);
    }
    void TearDown() override {
        // A skipped or failed SetUp still leads here, with no connection and no parent window to
        // release.
        if (!host_) return;
        XDestroyWindow(host_, parent_);
        XCloseDisplay(host_);
    }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent_)); }
    // Counts the direct children of w, mapped or not. XQueryTree waits for the server's reply, so
    // the count is the server's state at that moment.
    int Children(Window w) {
        Window root, up, *list = nullptr;
        unsigned count = 0;
        XQueryTree(host_, w, &root, &up, &list, &count);
        if (list) XFree(list);
        return static_cast<int>(count);
    }
    // Idles the editor as a host does until done() or a second has passed.
    template <typename Done>
    bool IdleUntil(vEditor& editor, Done done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            editor.idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    Display* host_ = nullptr;
    Window parent_ = 0;
};

// The editor's window is taken to be the parent's first child; the answer is 0 when the parent has
// none.
Window EditorWindowIn(Display* d, Window parent) {
    Window root, up, *list = nullptr;
    unsigned count = 0;
    XQueryTree(d, parent, &root, &up, &list, &count);
    Window child = count ? list[0] : 0;
    if (list) XFree(list);
    return child;
}

TEST_F(X11Editor, TheWindowShowsTheFormsSurfaceAtItsSize) {
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(Parent()));
    ASSERT_NE(editor.FormControl(), nullptr);
    auto* patch = new TPanel(editor.FormControl());
    patch->SetParent(editor.FormControl());
    // Brought in front of the form's other controls, which could otherwise cover the pixels
    // checked below.
    patch->BringToFront();
    patch->SetBounds(10, 20, 30, 40);
    // The colour has red in its low byte: red 0x56, green 0x34, blue 0x12. The X pixel puts red on
    // top, which gives the 0x563412 expected below.
    patch->SetColor(static_cast<TColor>(0x123456));
    patch->Handle();
    patch->Invalidate();
    for (int i = 0; i < 5; ++i) editor.idle();
    Window shown = EditorWindowIn(host_, parent_);
    ASSERT_NE(shown, 0u);
    XWindowAttributes attributes;
    XGetWindowAttributes(host_, shown, &attributes);
    EXPECT_EQ(attributes.width, vEditor::kWidth);
    EXPECT_EQ(attributes.height, vEditor::kHeight);

    XSync(host_, False);
    XImage* image = XGetImage(host_, shown, 0, 0, vEditor::kWidth, vEditor::kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    WindowPixels surface{};
    ASSERT_TRUE(GetWindowSurfacePixels(editor.FormControl()->Handle(), &surface));
    ASSERT_EQ(surface.width, vEditor::kWidth);
    // Mismatches are counted and checked once, so that a wrong picture gives one failure and not
    // one for each pixel.
    int mismatches = 0;
    // The row stride is in bytes and a pixel takes four, hence the division by 4. The mask drops
    // the top byte, which carries no colour.
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != (surface.data[y * surface.strideBytes / 4 + x] & 0xFFFFFF))
                ++mismatches;
    // The panel covers x 10 to 39 and y 20 to 59, so 25, 40 is its middle. Without this check two
    // equally blank pictures would pass the comparison.
    EXPECT_EQ(XGetPixel(image, 25, 40) & 0xFFFFFF, 0x563412u) << "the panel is drawn";
    XDestroyImage(image);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(X11Editor, AClickOnAControlReachesItsOnClick) {
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(host_, &eventBase, &errorBase, &major, &minor)) GTEST_SKIP() << "no XTest extension";
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(Parent()));
    auto* button = new TCustomControl(editor.FormControl());
    button->SetParent(editor.FormControl());
    button->BringToFront();
    button->SetBounds(200, 150, 80, 30);
    button->Handle();
    int clicks = 0;
    TShiftState downShift = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) { downShift = shift; };
    editor.idle();

    int x = 0, y = 0;
    Window child;
    // The point 210, 160 of the editor lies 10 pixels inside the button's corner at 200, 150.
    // XTest wants root coordinates, so it is translated through the editor's window.
    XTranslateCoordinates(host_, EditorWindowIn(host_, parent_), DefaultRootWindow(host_), 210, 160, &x, &y, &child);
    XTestFakeMotionEvent(host_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(host_, 1, True, CurrentTime);
    XTestFakeButtonEvent(host_, 1, False, CurrentTime);
    XSync(host_, False);
    EXPECT_TRUE(IdleUntil(editor, [&] { return clicks > 0; }));
    // The wait ends at the first click; this rules out that one press and release was delivered
    // twice.
    EXPECT_EQ(clicks, 1);
    // During the press the shift state holds the left button and nothing else.
    EXPECT_EQ(downShift, static_cast<TShiftState>(ssLeft));
}

TEST_F(X11Editor, OpeningAndClosingFiftyTimesLeavesNoWindowBehind) {
    vEditor editor(nullptr);
    // Taken after SetUp made the parent, so the parent is in both this count and the one at the
    // end.
    const int topLevelsBefore = Children(DefaultRootWindow(host_));
    HWND lastForm = nullptr;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(editor.open(Parent()));
        editor.idle();
        lastForm = editor.FormControl()->Handle();
        editor.close();
        // Asked over the host's connection straight after close(), so the editor's window must be
        // gone at the server by the time close() returns.
        ASSERT_EQ(Children(parent_), 0) << "round " << i;
    }
    XSync(host_, False);
    // The handle was kept from the last round, since FormControl() is null after the close.
    EXPECT_FALSE(IsWindow(lastForm));
    EXPECT_EQ(editor.FormControl(), nullptr);
    EXPECT_EQ(Children(DefaultRootWindow(host_)), topLevelsBefore);
}

TEST_F(X11Editor, OpeningTwiceKeepsOneForm) {
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(Parent()));
    auto* first = editor.FormControl();
    // A second open() without a close between reports success and keeps the form, so the pointer
    // stays the same and the parent gets no second child.
    ASSERT_TRUE(editor.open(Parent()));
    EXPECT_EQ(editor.FormControl(), first);
    editor.idle();
    XSync(host_, False);
    EXPECT_EQ(Children(parent_), 1);
    editor.close();
    XSync(host_, False);
    EXPECT_EQ(Children(parent_), 0);
}

}  // namespace

namespace {

TEST_F(X11Editor, KeysAndTheWheelTypedInTheEditorReachItsForm) {
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(host_, &eventBase, &errorBase, &major, &minor)) GTEST_SKIP() << "no XTest extension";
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(Parent()));
    // A control of the form's own, over its panels, with the focus.
    auto* target = new TCustomControl(editor.FormControl());
    target->SetParent(editor.FormControl());
    target->BringToFront();
    target->SetBounds(380, 280, 60, 40);
    target->TabStop = true;
    std::vector<std::string> seen;
    // The control's own procedure is kept and called at the end of the wrapper, so that messages
    // are logged and still handled as usual.
    TWndMethod original = target->WindowProc;
    target->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_KEYDOWN || m.Msg == WM_KEYUP) seen.push_back((m.Msg == WM_KEYDOWN ? "down " : "up ") + std::to_string(m.WParam));
        if (m.Msg == WM_CHAR) seen.push_back("char " + std::string(1, static_cast<char>(m.WParam)));
        // The wheel distance is the signed high word of WParam: 0xFF88 must read as -120, which
        // needs the cast to SHORT.
        if (m.Msg == WM_MOUSEWHEEL) seen.push_back("wheel " + std::to_string(static_cast<SHORT>(HIWORD(m.WParam))));
        original(m);
    };
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(host_, EditorWindowIn(host_, parent_), DefaultRootWindow(host_), 400, 300, &x, &y, &child);
    XTestFakeMotionEvent(host_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(host_, 1, True, CurrentTime);   // takes the keyboard
    XTestFakeButtonEvent(host_, 1, False, CurrentTime);
    XSync(host_, False);
    // The condition is never true, so this idles for the full 100 rounds and lets the click be
    // dealt with before the focus is set and the log emptied.
    IdleUntil(editor, [] { return false; });
    target->SetFocus();
    seen.clear();
    // XTest takes keycodes, which depend on the server's keyboard mapping, so they are looked up
    // from the keysyms.
    const KeyCode f2 = XKeysymToKeycode(host_, XK_F2), k = XKeysymToKeycode(host_, XK_k);
    XTestFakeKeyEvent(host_, f2, True, CurrentTime);
    XTestFakeKeyEvent(host_, f2, False, CurrentTime);
    XTestFakeKeyEvent(host_, k, True, CurrentTime);
    XTestFakeKeyEvent(host_, k, False, CurrentTime);
    // X reports the wheel as buttons; button 5 is one notch down, which Windows expresses as -120.
    XTestFakeButtonEvent(host_, 5, True, CurrentTime);
    XTestFakeButtonEvent(host_, 5, False, CurrentTime);
    XSync(host_, False);
    // 113 is VK_F2 and 75 is the key code of K, the same with or without Shift. Only the letter
    // gives a character message, between its down and up, in lower case because Shift is not held.
    const std::vector<std::string> expected{"down 113", "up 113", "down 75", "char k", "up 75", "wheel -120"};
    // The wait ends once enough entries have arrived; the exact comparison after it still catches
    // surplus or reordered ones.
    EXPECT_TRUE(IdleUntil(editor, [&] { return seen.size() >= expected.size(); }));
    EXPECT_EQ(seen, expected);
}

}  // namespace

#include "platform/win/input/cursors.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/user_input.h"

namespace {

TEST_F(X11Editor, WhileOpenThePointerAndScreenAreTheServersAndAfterwardsHeadlessAgain) {
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(Parent()));
    EXPECT_NE(&CurrentDisplayBackend(), &HeadlessBackend::Instance());
    SetCursorPos(123, 234);
    editor.idle();   // the warp reaches the server from the idle call
    Window root, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned mask;
    // Asks the server through the host's connection, which shows that the pointer really moved;
    // GetCursorPos below checks that the editor's side agrees.
    XQueryPointer(host_, DefaultRootWindow(host_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    EXPECT_EQ(rootX, 123);
    EXPECT_EQ(rootY, 234);
    POINT at{};
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 123);
    EXPECT_EQ(at.y, 234);
    EXPECT_EQ(CurrentDisplayBackend().ScreenSize().x, DisplayWidth(host_, DefaultScreen(host_)));
    // Shapes and hiding go to the server without error.
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_SIZEWE)));
    ShowCursor(FALSE);
    ShowCursor(TRUE);
    SetCursor(nullptr);
    editor.idle();
    editor.close();
    // Closing the editor hands pointer and screen back to the headless backend, the one in use
    // when no editor is open.
    EXPECT_EQ(&CurrentDisplayBackend(), &HeadlessBackend::Instance());
}

}  // namespace

namespace {

// Some hosts destroy their window before closing the editor: the X errors that follow must
// not end the host's process.
TEST_F(X11Editor, AHostWindowDestroyedBeforeTheCloseIsSurvived) {
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(Parent()));
    editor.idle();
    // Destroying the parent destroys its child windows with it, so the editor is left holding the
    // id of a window that no longer exists.
    XDestroyWindow(host_, parent_);
    XSync(host_, False);
    // Moving the pointer and changing its shape give the editor work to send to the server after
    // its window is gone. Xlib's default error handler would end the process on an error from such
    // requests.
    SetCursorPos(10, 10);
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_CROSS)));
    editor.idle();
    editor.close();
    EXPECT_EQ(editor.FormControl(), nullptr);
    parent_ = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, 10, 10, 0, 0, 0);   // for TearDown
}

}  // namespace

namespace {

TEST_F(X11Editor, ThePointerLeavingTheEditorLeavesTheControlItWasOver) {
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(host_, &eventBase, &errorBase, &major, &minor)) GTEST_SKIP() << "no XTest extension";
    vEditor editor(nullptr);
    ASSERT_TRUE(editor.open(Parent()));
    auto* control = new TCustomControl(editor.FormControl());
    control->SetParent(editor.FormControl());
    control->BringToFront();
    control->SetBounds(100, 100, 50, 50);
    control->Handle();
    std::vector<UINT> seen;
    TWndMethod original = control->WindowProc;
    // Logs moves and the leave notice alone, so that the last entry tells whether the pointer is
    // still over the control.
    control->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_MOUSEMOVE || m.Msg == CM_MOUSELEAVE) seen.push_back(m.Msg);
        original(m);
    };
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(host_, EditorWindowIn(host_, parent_), DefaultRootWindow(host_), 120, 120, &x, &y, &child);
    XTestFakeMotionEvent(host_, -1, x, y, CurrentTime);
    XSync(host_, False);
    // The move must arrive first: without it the control was never entered and has nothing to
    // leave. It also makes sure that seen.back() below has an entry to read.
    ASSERT_TRUE(IdleUntil(editor, [&] { return !seen.empty(); }));
    // The parent was created at 0, 0 with the editor's size, so a point 100 pixels beyond both
    // extents is outside the editor.
    XTestFakeMotionEvent(host_, -1, vEditor::kWidth + 100, vEditor::kHeight + 100, CurrentTime);
    XSync(host_, False);
    EXPECT_TRUE(IdleUntil(editor, [&] { return seen.back() == CM_MOUSELEAVE; }));
    // One departure must give one notice, even though the editor may idle several times before the
    // wait ends.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), CM_MOUSELEAVE), 1);
}

}  // namespace
