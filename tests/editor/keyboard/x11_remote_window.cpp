/*
 * Drives and inspects another process's window over an X connection of its own. The constructor
 * connects, asks for XTest and waits for the window; the other methods use that connection and
 * window id unchecked, so HasDisplay, HasXTest and Found come first. Fake input goes to the
 * server, not to the window: a click lands under the pointer and a key goes to whatever has the
 * focus.
 */
#include "x11_remote_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "support/x11_screen.h"

namespace x11_remote {

namespace {

Display* Connection(void* display) { return static_cast<Display*>(display); }

}  // namespace

RemoteWindow::RemoteWindow(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    display_ = display;
    if (!display) return;
    int eventBase, errorBase, major, minor;
    xtest_ = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    window_ = WaitForDrawnWindow(display, title);
}

RemoteWindow::~RemoteWindow() {
    if (display_) XCloseDisplay(Connection(display_));
}

bool RemoteWindow::WaitForPicture(const Picture& reference, int x, int y, int width, int height) {
    Display* display = Connection(display_);
    return WaitFor([&] {
        X11ErrorTrap trap(display);  // the window may go meanwhile
        XImage* image = XGetImage(display, window_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        // A null image counts as "not the picture yet", so the wait goes on.
        if (!image) return false;
        bool same = true;
        // The reference is indexed in window coordinates: with x = 10, px = 2 reads its column 12.
        // The mask leaves out any bits above the 24 colour bits.
        for (int py = 0; py < height && same; ++py)
            for (int px = 0; px < width && same; ++px)
                same = (XGetPixel(image, px, py) & 0xFFFFFF) == reference.at(x + px, y + py);
        XDestroyImage(image);
        return same;
    });
}

void RemoteWindow::Press(int x, int y) {
    Display* display = Connection(display_);
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates: in a window at (100, 50), point (5, 5) becomes
    // (105, 55).
    XTranslateCoordinates(display, window_, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
}

void RemoteWindow::Release() {
    XTestFakeButtonEvent(Connection(display_), 1, False, CurrentTime);
    XFlush(Connection(display_));
}

void RemoteWindow::KeyDown(const char* keysymName) {
    Display* display = Connection(display_);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(keysymName)), True, CurrentTime);
    XFlush(display);
}

void RemoteWindow::KeyUp(const char* keysymName) {
    Display* display = Connection(display_);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(keysymName)), False, CurrentTime);
    XFlush(display);
}

void RemoteWindow::Close() { AskToClose(Connection(display_), window_); }

}  // namespace x11_remote
