#include "x11_window_drags.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "support/x11_screen.h"

namespace x11_drags {

Outcome DragInWindow(const std::string& title, const std::vector<Drag>& drags, int settleMs) {
    using namespace std::chrono_literals;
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
    int originX = 0, originY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY, &child);
    const auto move = [&](int x, int y) {
        XTestFakeMotionEvent(display, -1, originX + x, originY + y, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(120ms);
    };
    const auto button = [&](bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(150ms);
    };
    for (const Drag& d : drags) {
        if (d.clickX >= 0) {
            move(d.clickX, d.clickY);
            for (int i = 0; i < 2; ++i) {
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
                XFlush(display);
                std::this_thread::sleep_for(40ms);
            }
            std::this_thread::sleep_for(300ms);
        }
        move(d.x0, d.y0);
        const KeyCode control = XKeysymToKeycode(display, XStringToKeysym("Control_L"));
        if (d.control) XTestFakeKeyEvent(display, control, True, CurrentTime);
        button(true);
        for (int k = 1; k <= 4; ++k) move(d.x0 + (d.x1 - d.x0) * k / 4, d.y0 + (d.y1 - d.y0) * k / 4);
        button(false);
        if (d.control) {
            XTestFakeKeyEvent(display, control, False, CurrentTime);
            XFlush(display);
        }
    }
    XCloseDisplay(display);
    return Outcome::Done;
}

}  // namespace x11_drags
