/*
 * Opens its own connection to the X server, checks that XTest is there and plays a list of steps
 * as fake pointer and key events into another program's window. Each step runs in a fixed order:
 * the click in the window, the wait for a second window, the request to close it, the click into
 * it, then the named key, the text and the extra keysyms. The program reads its input in its own
 * time, so short sleeps pace the events. Keycodes bound on the way are given back before the
 * connection closes.
 */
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

// Shift goes down before the key and comes up after it, so the program reads the press with Shift
// held. The flush is needed because Xlib would otherwise keep the events in its output buffer
// during the sleep.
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
    // Zero means that no key of the layout carries the character; it is skipped without an error.
    if (code == 0) return;
    // The key's first level decides: on a US layout 'A' sits on the key whose first level is 'a',
    // the two differ and Shift is held, while 'a' itself matches and is typed plain.
    PressKey(display, code, XkbKeycodeToKeysym(display, code, 0, 0) != sym);
}

// Keysyms the keyboard has no key for, each bound to a free keycode of its own until the steps
// are done, so that the program reads every press with its binding, however late.
class FreeKeys {
public:
    explicit FreeKeys(Display* display) : display_(display) {}
    // Needs the connection still open. The sync makes the server take the unbinding before the
    // caller goes on to close the display.
    ~FreeKeys() {
        KeySym none = NoSymbol;
        for (const int code : bound_) XChangeKeyboardMapping(display_, code, 1, &none, 1);
        XSync(display_, False);
    }
    // A copy would unbind the same keycodes a second time.
    FreeKeys(const FreeKeys&) = delete;
    FreeKeys& operator=(const FreeKeys&) = delete;

    // Looks for a free keycode anew at each call, so codes bound earlier no longer count as empty,
    // and a keysym typed twice takes two codes. With no free code left nothing is typed.
    void Type(KeySym sym) {
        int first = 0, last = 0, perCode = 0;
        XDisplayKeycodes(display_, &first, &last);
        KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perCode);
        int free = 0;
        for (int code = last; code >= first && !free; --code) {
            bool empty = true;
            // The map is one flat table with perCode keysyms for each keycode: with first 8 and
            // perCode 7, keycode 10 owns entries 14 to 20.
            for (int i = 0; i < perCode; ++i) empty = empty && map[(code - first) * perCode + i] == NoSymbol;
            if (empty) free = code;
        }
        XFree(map);
        if (!free) return;
        XChangeKeyboardMapping(display_, free, 1, &sym, 1);
        // The server has to know the new binding before the press, or the key would still carry no
        // symbol.
        XSync(display_, False);
        bound_.push_back(free);
        PressKey(display_, static_cast<KeyCode>(free), false);
    }

private:
    Display* display_;
    std::vector<int> bound_;
};

x11_drags::Outcome Act(Display* display, const std::string& title, const std::vector<Step>& steps) {
    using x11_drags::Outcome;
    // Declared before the first return, so the bindings go away on the early NoWindow exits too.
    FreeKeys freeKeys(display);
    const Window window = WaitForDrawnWindow(display, title);
    if (!window) return Outcome::NoWindow;
    // XTest takes screen positions, so the window's place is asked again at each move; a window
    // that has moved meanwhile is still hit.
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
            const bool typing = !step.key.empty() || !step.text.empty() || !step.keysyms.empty();
            if (!WaitFor([&] {
                    return (dialog = FindDialog(display, window)) != 0 && (!typing || HasFocus(display, dialog));
                }))
                return Outcome::NoWindow;
        }
        // Acts on the window found by the wait above, so closeOther goes together with
        // waitForOther or intoDialog; without them dialog is still 0.
        if (step.closeOther) AskToClose(display, dialog);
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
        for (const unsigned long sym : step.keysyms) freeKeys.Type(sym);
        std::this_thread::sleep_for(200ms);
    }
    return Outcome::Done;
}

}  // namespace

// XTest is checked before Act, which sends fake events without asking again. Once the display is
// open, each way out closes it.
x11_drags::Outcome ActInWindow(const std::string& title, const std::vector<Step>& steps) {
    using x11_drags::Outcome;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Outcome::NoDisplay;
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return Outcome::NoXTest;
    }
    const Outcome outcome = Act(display, title, steps);
    XCloseDisplay(display);
    return outcome;
}

}  // namespace x11_typing
