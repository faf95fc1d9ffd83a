// Two editors open on one thread, as a host shows two plug-in windows and idles both from its
// user-interface thread: each X window shows what changes in its own form, whichever editor's
// idle call painted it, in either opening order and after the other editor closes.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/vcl/controls/panel.h"
#include "platform/x11/x11_editor_host.h"
#include "support/x11_screen.h"
#include "support/x11_test_display.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;
constexpr TColor kColours[] = {0x0000FF, 0xFF0000, 0x00C000};   // TColor: 0x00BBGGRR

// 0xRRGGBB of a TColor, as the X server gives pixels back.
unsigned long ScreenRgb(TColor colour) {
    const auto c = static_cast<unsigned long>(colour);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// One editor: a form filled by a panel that takes the next colour when clicked, shown by an
// editor host inside a host window of its own at `left` on the screen.
struct Editor {
    Editor(Display* display, int left) : display(display) {
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), left, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        form.SetBounds(0, 0, kWidth, kHeight);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetAlign(alClient);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(kColours[0]);
        panel->OnClick = [this](TObject*) { NextColour(); };
    }
    ~Editor() {
        host.reset();
        XDestroyWindow(display, parent);
        XSync(display, False);
    }
    bool Open() {
        std::string error;
        host = X11EditorHost::Open(parent, form.Handle(), error);
        EXPECT_TRUE(host) << error;
        return host != nullptr;
    }
    void NextColour() {
        colour = (colour + 1) % std::size(kColours);
        panel->SetColor(kColours[colour]);
    }
    void Idle() {
        if (host) host->Idle();
    }
    // The editor's X window, the child of the host's window.
    Window Shown() const {
        Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, parent, &root, &up, &children, &count);
        const Window shown = count ? children[0] : 0;
        if (children) XFree(children);
        return shown;
    }
    // The pixel in the middle of the editor's X window as 0xRRGGBB.
    unsigned long Middle() const {
        X11ErrorTrap trap(display);
        XImage* image = XGetImage(display, Shown(), kWidth / 2, kHeight / 2, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }
    bool ShowsItsColour() const { return Middle() == ScreenRgb(kColours[colour]); }
    void Click() {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display, Shown(), DefaultRootWindow(display), kWidth / 2, kHeight / 2, &x, &y, &child);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }

    Display* display;
    Window parent = 0;
    TWinControl form{nullptr};
    TPanel* panel = nullptr;  // owned by the form
    size_t colour = 0;
    std::unique_ptr<X11EditorHost> host;
};

class X11TwoEditors : public ::testing::Test {
protected:
    void SetUp() override { OPEN_XTEST_DISPLAY(display_); }
    void TearDown() override {
        editors_ = {};
        if (display_) XCloseDisplay(display_);
    }
    // The host's idle calls, each editor's in turn.
    void IdleBoth() {
        for (auto& editor : editors_)
            if (editor) editor->Idle();
    }
    // Clicks in the editor's window and idles until the click has reached its panel.
    bool ClickIn(Editor& editor) {
        const size_t before = editor.colour;
        editor.Click();
        return WaitFor([&] {
            IdleBoth();
            return editor.colour != before;
        });
    }
    // Idles until both windows show their form's colour.
    bool IdleUntilBothShowTheirs() {
        return WaitFor([&] {
            IdleBoth();
            for (auto& editor : editors_)
                if (editor && !editor->ShowsItsColour()) return false;
            return true;
        });
    }

    Display* display_ = nullptr;
    std::array<std::unique_ptr<Editor>, 2> editors_;
};

// A change in each editor: a click in its window (painted in its own idle call), or one made
// while the other editor's idle call pumps the thread's windows; then one editor closes and
// the other goes on showing its changes. Opened in both orders, closing the newer and the older.
TEST_F(X11TwoEditors, EachWindowShowsItsOwnFormsChanges) {
    const struct {
        const char* name;
        int openedFirst;
        int closing;
    } rows[] = {
        {"the newer closes", 0, 1},
        {"the older closes", 0, 0},
        {"opened the other way round, the newer closes", 1, 0},
        {"opened the other way round, the older closes", 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        editors_[0] = std::make_unique<Editor>(display_, 0);
        editors_[1] = std::make_unique<Editor>(display_, kWidth + 20);
        ASSERT_TRUE(editors_[row.openedFirst]->Open());
        ASSERT_TRUE(editors_[1 - row.openedFirst]->Open());
        ASSERT_TRUE(IdleUntilBothShowTheirs()) << "the first pictures";

        for (int changed : {0, 1}) {
            SCOPED_TRACE(changed);
            Editor& editor = *editors_[changed];
            ASSERT_TRUE(ClickIn(editor)) << "the click reached the panel";
            ASSERT_TRUE(IdleUntilBothShowTheirs()) << "after a click";

            // Painted in the other editor's call, presented in its own.
            editor.NextColour();
            editors_[1 - changed]->Idle();
            ASSERT_TRUE(IdleUntilBothShowTheirs()) << "after a change painted in the other's call";
        }

        editors_[row.closing].reset();
        Editor& left = *editors_[1 - row.closing];
        ASSERT_TRUE(ClickIn(left));
        ASSERT_TRUE(IdleUntilBothShowTheirs()) << "after the other closed";
        left.NextColour();
        EXPECT_TRUE(IdleUntilBothShowTheirs());
        editors_ = {};
    }
}

}  // namespace
