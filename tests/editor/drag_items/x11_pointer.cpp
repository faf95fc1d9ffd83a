/*
 * Injects pointer motion, button and key events through the XTest extension, over a display
 * connection opened in the constructor and closed in the destructor. Points given in editor
 * coordinates are translated to root coordinates before they reach the server. Each injecting or
 * focusing method ends with XSync, so the server has processed the request when the method
 * returns. Those methods use the connection unchecked, so Available() must be true before they are
 * called.
 */
#include "x11_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdint>

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

X11Pointer::X11Pointer(void* parent) : parent_(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent))) {
    Display* display = XOpenDisplay(nullptr);
    int eventBase, errorBase, major, minor;
    // Without XTest the connection is dropped at once, which leaves display_ null and Available()
    // false.
    if (display && !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
    display_ = display;
}

X11Pointer::~X11Pointer() {
    if (!display_) return;
    if (elsewhere_) XDestroyWindow(Dpy(display_), elsewhere_);
    XCloseDisplay(Dpy(display_));
}

unsigned long X11Pointer::Editor() {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    XQueryTree(Dpy(display_), parent_, &root, &up, &children, &count);
    // Looked up afresh on each call; while the parent has no child, the parent itself stands in.
    const Window editor = count ? children[0] : parent_;
    if (children) XFree(children);
    return editor;
}

void X11Pointer::MoveTo(int x, int y) {
    Display* d = Dpy(display_);
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(d, Editor(), DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    MoveToScreen(rootX, rootY);
}

void X11Pointer::FocusEditor() {
    XSetInputFocus(Dpy(display_), Editor(), RevertToParent, CurrentTime);
    XSync(Dpy(display_), False);
}

void X11Pointer::FocusElsewhere() {
    Display* d = Dpy(display_);
    if (!elsewhere_) {
        // In the screen's far corner: it covers nothing of the editor's.
        constexpr int kSide = 8;
        const int screen = DefaultScreen(d);
        elsewhere_ = XCreateSimpleWindow(d, DefaultRootWindow(d), DisplayWidth(d, screen) - kSide,
                                         DisplayHeight(d, screen) - kSide, kSide, kSide, 0, 0, 0);
        // A window must be viewable to take the focus, so it is mapped before XSetInputFocus.
        XMapWindow(d, elsewhere_);
        XSync(d, False);
    }
    XSetInputFocus(d, elsewhere_, RevertToParent, CurrentTime);
    XSync(d, False);
}

void X11Pointer::MoveToScreen(int x, int y) {
    XTestFakeMotionEvent(Dpy(display_), -1, x, y, CurrentTime);
    XSync(Dpy(display_), False);
}

void X11Pointer::Button(bool down) {
    XTestFakeButtonEvent(Dpy(display_), 1, down ? True : False, CurrentTime);
    XSync(Dpy(display_), False);
}

void X11Pointer::Key(const char* keysymName, bool down) {
    Display* d = Dpy(display_);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysymName)), down ? True : False, CurrentTime);
    XSync(d, False);
}
