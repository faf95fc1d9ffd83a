#include "x11_window_typing.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "support/x11_screen.h"

namespace x11_typing {
namespace {

using namespace std::chrono_literals;

void PressKey(Display* display, KeyCode code, bool shift) {
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(40ms);
}

// Printable ASCII keysyms equal their characters; Shift when the key gives it on its second level.
void TypeCharacter(Display* display, char c) {
    const KeySym sym = static_cast<KeySym>(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0) return;
    PressKey(display, code, XkbKeycodeToKeysym(display, code, 0, 0) != sym);
}

}  // namespace

x11_drags::Outcome ActInWindow(const std::string& title, const std::vector<Step>& steps) {
    using x11_drags::Outcome;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Outcome::NoDisplay;
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return Outcome::NoXTest;
    }
    const Window window = WaitForDrawnWindow(display, title);
    if (!window) {
        XCloseDisplay(display);
        return Outcome::NoWindow;
    }
    const auto moveTo = [&](Window w, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(150ms);
    };
    for (const Step& step : steps) {
        if (step.x >= 0) {
            moveTo(window, step.x, step.y);
            for (int i = 0; i < (step.doubleClick ? 2 : 1); ++i) {
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
                XFlush(display);
                std::this_thread::sleep_for(40ms);
            }
            std::this_thread::sleep_for(300ms);
        }
        Window dialog = 0;
        if (step.intoDialog || step.waitForOther) {
            // Shown, and holding the keyboard when keys are typed next.
            const bool typing = !step.key.empty() || !step.text.empty();
            if (!WaitFor([&] {
                    return (dialog = FindDialog(display, window)) != 0 && (!typing || HasFocus(display, dialog));
                })) {
                XCloseDisplay(display);
                return Outcome::NoWindow;
            }
        }
        if (step.intoDialog) {
            // A click into the dialog's name field, which has the keyboard already.
            moveTo(dialog, 200, 292);
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(300ms);
        }
        if (!step.key.empty()) {
            const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(step.key.c_str()));
            for (int i = 0; i < step.times; ++i) PressKey(display, code, false);
        }
        for (char c : step.text) TypeCharacter(display, c);
        std::this_thread::sleep_for(200ms);
    }
    XCloseDisplay(display);
    return Outcome::Done;
}

}  // namespace x11_typing
