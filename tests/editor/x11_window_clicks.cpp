/*
 * Plays scripted clicks into another process's window by faking pointer input on an X connection
 * of its own. ActInWindow checks for XTest, waits for the titled window, lets it settle and takes
 * the steps in order, with fixed pauses so the other process can react. The outcome names the
 * stage that failed.
 */
#include "x11_window_clicks.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "support/x11_screen.h"

namespace x11_clicks {
namespace {

using namespace std::chrono_literals;

// A mapped top-level window, not an override-redirect one, other than `except`; or 0.
Window OtherTopLevel(Display* display, Window except) {
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        // XQueryTree lists children from bottom to top, so the last match kept is the topmost.
        // Menus and tooltips are usually override-redirect and so are passed over.
        if (children[i] != except && XGetWindowAttributes(display, children[i], &a) && !a.override_redirect &&
            a.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

x11_drags::Outcome ActInWindow(const std::string& title, const std::vector<Step>& steps, int settleMs) {
    using x11_drags::Outcome;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Outcome::NoDisplay;
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return Outcome::NoXTest;
    }
    Window window = 0;
    if (!WaitFor([&] { return (window = FindTopLevelWindow(display, title)) != 0; })) {
        XCloseDisplay(display);
        return Outcome::NoWindow;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const auto moveTo = [&](Window w, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        // Translated anew for each move, so a window that has moved between steps is still hit.
        XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(150ms);
    };
    for (const Step& step : steps) {
        if (step.x >= 0) {
            moveTo(window, step.x, step.y);
            // A double click is two press and release pairs 40 ms apart at one spot.
            for (int i = 0; i < (step.doubleClick ? 2 : 1); ++i) {
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
                XFlush(display);
                std::this_thread::sleep_for(40ms);
            }
            std::this_thread::sleep_for(300ms);
        }
        if (step.intoDialog) {
            Window dialog = 0;
            if (!WaitFor([&] { return (dialog = OtherTopLevel(display, window)) != 0; })) {
                XCloseDisplay(display);
                return Outcome::NoWindow;
            }
            std::this_thread::sleep_for(300ms);
            // Only moves the pointer just inside the dialog's corner; nothing is pressed there.
            moveTo(dialog, 5, 5);
        }
        std::this_thread::sleep_for(200ms);
    }
    XCloseDisplay(display);
    return Outcome::Done;
}

}  // namespace x11_clicks
