#pragma once
// What a test reads back from the X server (top-level windows, dialogs, menus, the keyboard's
// focus, pixels), how it waits for them and how it asks a window to close.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/x11_error_trap.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// The top-level window whose name is name, or 0. Windows may go while they are looked at.
inline Window FindTopLevelWindow(Display* display, const std::string& name) {
    X11ErrorTrap trap(display);
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title) {
            if (name == title) found = children[i];
            XFree(title);
        }
    }
    if (children) XFree(children);
    return found;
}

// Asks done every 20 ms until it answers true (true) or a minute has passed (false): a bound
// that only a fault reaches, however busy the machine is.
inline bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Whether the window is mapped and shows more than one colour: its program has served its
// first Expose, and so serves the input sent after it.
inline bool ShowsDrawing(Display* display, Window window) {
    X11ErrorTrap trap(display);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool drawn = false;
    for (int y = 0; y < a.height && !drawn; ++y)
        for (int x = 0; x < a.width && !drawn; ++x) drawn = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return drawn;
}

// Waits up to a minute each for the top-level window named title and for its program to draw
// in it; the window, or 0.
inline Window WaitForDrawnWindow(Display* display, const std::string& title) {
    Window window = 0;
    if (!WaitFor([&] { return (window = FindTopLevelWindow(display, title)) != 0; })) return 0;
    return WaitFor([&] { return ShowsDrawing(display, window); }) ? window : 0;
}

// The last mapped child of the root for which wanted(window, attributes) holds, or 0.
// Windows may go while they are looked at.
template <class Wanted>
Window FindMappedTopLevel(Display* display, Wanted wanted) {
    X11ErrorTrap trap(display);
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && wanted(children[i], a))
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// A mapped top-level window other than `except` that is no popup menu (a dialog or a
// question of the program, with no window manager about), or 0.
inline Window FindDialog(Display* display, Window except) {
    return FindMappedTopLevel(display,
                              [&](Window w, const XWindowAttributes& a) { return w != except && !a.override_redirect; });
}

// Whether the keyboard's focus is in the window or one of its children.
inline bool HasFocus(Display* display, Window window) {
    X11ErrorTrap trap(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    while (focus != 0 && focus != PointerRoot && focus != window) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        focus = parent == root ? 0 : parent;
    }
    return focus == window;
}

// The mapped override-redirect window (an open popup menu), or 0.
inline Window FindPopupWindow(Display* display) {
    return FindMappedTopLevel(display, [](Window, const XWindowAttributes& a) { return a.override_redirect != 0; });
}

// Asks the window to close, as a window manager's close button does.
inline void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The screen's pixel at (x, y) as 0xRRGGBB, 0 when it cannot be read.
inline unsigned long ScreenPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

