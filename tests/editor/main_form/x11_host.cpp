/*
 * Plays the user in front of an editor: a parent window is mapped on its own X connection, and
 * input is injected through XTest, so the editor receives it from the server like real input. Each
 * call ends in XSync, so the server has processed the requests on return, though the editor may
 * not have handled the events yet.
 */
#include "x11_host.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdint>

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

X11Host::X11Host() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int eventBase, errorBase, major, minor;
    // Without XTest display_ stays null, so the destructor has nothing to release.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return;
    }
    display_ = display;
    parent_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow(display, parent_);
    XSync(display, False);
}

X11Host::~X11Host() {
    if (!display_) return;
    XDestroyWindow(Dpy(display_), parent_);
    XCloseDisplay(Dpy(display_));
}

// The pointer carries the window's numeric id and must not be dereferenced.
void* X11Host::Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent_)); }

void X11Host::Raise() {
    XRaiseWindow(Dpy(display_), parent_);
    XSync(Dpy(display_), False);
}

void X11Host::Click(int x, int y, bool twice) {
    Display* d = Dpy(display_);
    Window root, up, *children = nullptr;
    unsigned count = 0;
    XQueryTree(d, parent_, &root, &up, &children, &count);
    // Until an editor has created its child window, the point counts from the parent's corner.
    const Window editor = count ? children[0] : parent_;
    if (children) XFree(children);
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(d, editor, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    XSync(d, False);
}

void X11Host::Key(const char* keysymName) {
    Display* d = Dpy(display_);
    // No modifier is pressed, so "A" arrives as "a".
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

void X11Host::Type(const std::string& letters) {
    // Letters and digits are their own keysym names; punctuation is not ("period").
    for (const char c : letters) Key(std::string(1, c).c_str());
}
