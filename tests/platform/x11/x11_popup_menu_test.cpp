#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <string>

#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/windows/quit_request.h"
#include "platform/win/windows/window_surface.h"
#include "platform/x11/x11_editor_host.h"
#include "support/x11_screen.h"
#include "support/x11_test_display.h"

namespace {

// A form shown by the editor host on a real X server, with a popup menu of two items; the
// test's own connection finds the menu's window and clicks through XTest.
class X11PopupMenu : public ::testing::Test {
protected:
    void SetUp() override {
        OPEN_XTEST_DISPLAY(display_);
        form_.SetBounds(0, 0, 200, 150);
        std::string error;
        host_ = X11EditorHost::Open(0, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        host_->Idle();
        for (const char* caption : {"First", "Second"}) {
            auto* item = new TMenuItem(&menu_);
            item->Caption = caption;
            item->OnClick = [this, caption](TObject*) { clicked_ += caption; };
            menu_.Items()->Add(item);
        }
    }
    void TearDown() override {
        host_.reset();
        if (display_) XCloseDisplay(display_);
    }
    // The mapped override-redirect window whose place and size are those of window.
    Window ShownAs(HWND window) {
        RECT bounds;
        GetWindowRect(window, &bounds);
        Window root, up, *list = nullptr, found = 0;
        unsigned count = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &list, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display_, list[i], &a) && a.override_redirect && a.map_state == IsViewable &&
                a.x == bounds.left && a.y == bounds.top && a.width == bounds.right - bounds.left &&
                a.height == bounds.bottom - bounds.top)
                found = list[i];
        }
        if (list) XFree(list);
        return found;
    }
    // Whether the X window shows window's surface pixel for pixel (the surface's top byte is
    // not shown).
    bool ShowsSurface(Window shown, HWND window) {
        WindowPixels p{};
        if (!GetWindowSurfacePixels(window, &p)) return false;
        XImage* image = XGetImage(display_, shown, 0, 0, static_cast<unsigned>(p.width), static_cast<unsigned>(p.height),
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        bool same = true;
        for (int y = 0; y < p.height && same; ++y)
            for (int x = 0; x < p.width && same; ++x)
                same = (XGetPixel(image, x, y) & 0xFFFFFF) == (p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF);
        XDestroyImage(image);
        return same;
    }
    // The form's X window: the top-level window of its place and size.
    Window FormWindow() {
        RECT bounds;
        GetWindowRect(form_.Handle(), &bounds);
        Window root, up, *list = nullptr, found = 0;
        unsigned count = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &list, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display_, list[i], &a) && !a.override_redirect && a.map_state == IsViewable &&
                a.width == bounds.right - bounds.left && a.height == bounds.bottom - bounds.top)
                found = list[i];
        }
        if (list) XFree(list);
        return found;
    }
    void PressKey(KeySym keysym) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), False, CurrentTime);
        XFlush(display_);
    }
    void ClickAt(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }
    // Opens the menu at (30, 40) of the form; once its window is shown and drawn, click(target)
    // runs from the modal loop. Returns whether the menu was seen drawn.
    template <typename Click>
    bool PopupAndClick(Click click) {
        TModalLoopStep hostStep = SetModalLoopStep(nullptr);
        EXPECT_TRUE(hostStep) << "the editor host runs the menus' modal loops";
        bool drawn = false;
        int rounds = 0;
        SetModalLoopStep([&] {
            if (!hostStep || !hostStep()) return false;
            if (++rounds > 500) {
                gaveUp_ = true;
                return false;
            }
            if (!drawn) {
                const std::vector<HWND> open = OpenMenuWindows();
                const Window shown = open.empty() ? 0 : ShownAs(open.front());
                if (shown && ShowsSurface(shown, open.front())) {
                    drawn = true;
                    click();
                }
            }
            return true;
        });
        RECT form;
        GetWindowRect(form_.Handle(), &form);
        menu_.Popup(form.left + 30, form.top + 40);
        SetModalLoopStep(hostStep);
        host_->Idle();
        return drawn;
    }

    Display* display_ = nullptr;
    TWinControl form_{nullptr};
    TPopupMenu menu_{nullptr};
    std::unique_ptr<X11EditorHost> host_;
    std::string clicked_;
    bool gaveUp_ = false;   // the menu stayed open until the test ended its loop
};

TEST_F(X11PopupMenu, AClickOnAnItemOfTheShownMenuRunsIt) {
    TMenuItem* second = menu_.Items()->Items(1);
    const bool drawn = PopupAndClick([&] {
        RECT item;
        ASSERT_TRUE(MenuItemScreenRect(second, &item));
        ClickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    });
    EXPECT_TRUE(drawn) << "the menu's window showed its surface";
    EXPECT_EQ(clicked_, "Second");
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_FALSE(gaveUp_);
}

TEST_F(X11PopupMenu, AClickOnTheFormOutsideTheMenuCancelsIt) {
    const bool drawn = PopupAndClick([&] {
        RECT form;
        GetWindowRect(form_.Handle(), &form);
        ClickAt(form.right - 5, form.bottom - 5);
    });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(clicked_, "");
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_FALSE(gaveUp_);
}

TEST_F(X11PopupMenu, AClickOutsideTheEditorsWindowsCancelsIt) {
    const bool drawn = PopupAndClick([&] { ClickAt(900, 700); });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(clicked_, "");
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_FALSE(gaveUp_);
}

// The menu's loop takes the keys, as on Win32: Escape closes the menu, nothing is chosen and
// the form's focus window sees no key.
TEST_F(X11PopupMenu, EscapeClosesTheMenu) {
    std::string formKeys;
    auto* field = new TWinControl(&form_);
    field->SetParent(&form_);
    field->SetBounds(0, 0, 50, 20);
    field->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { formKeys += std::to_string(key) + " "; };
    field->SetFocus();
    const bool drawn = PopupAndClick([&] {
        // The keyboard follows the pointer without a window manager: over the form, off the menu.
        RECT form;
        GetWindowRect(form_.Handle(), &form);
        XTestFakeMotionEvent(display_, -1, form.right - 10, form.bottom - 10, CurrentTime);
        PressKey(XK_Escape);
    });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(clicked_, "");
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_FALSE(gaveUp_) << "Escape closed the menu";
    EXPECT_EQ(formKeys, "");
}

// Asked to close (the window manager's close button) or to end (SIGTERM), the program gets its
// loop back from an open menu, which goes; a quit request ends every later modal loop at once.
TEST_F(X11PopupMenu, ACloseRequestOrAQuitRequestTakesTheMenuDown) {
    const Window shown = FormWindow();
    ASSERT_NE(shown, 0u);
    EXPECT_TRUE(PopupAndClick([&] { AskToClose(display_, shown); }));
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_FALSE(gaveUp_);
    EXPECT_TRUE(host_->WindowClosed());
    EXPECT_EQ(clicked_, "");

    // A fresh editor, and the quit request a signal handler makes.
    host_.reset();
    std::string error;
    host_ = X11EditorHost::Open(0, form_.Handle(), error);
    ASSERT_TRUE(host_) << error;
    EXPECT_TRUE(PopupAndClick([] { RequestQuit(); }));
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_FALSE(gaveUp_);
    EXPECT_FALSE(RunModalLoopStep()) << "later loops end at once";
    ResetQuitRequest();
    EXPECT_TRUE(RunModalLoopStep());
}

}  // namespace
