/*
 * Keeps one X connection open for as long as its window must exist.
 */
#include "editor_idle_window.h"

#include <X11/Xlib.h>

#include <cstdint>

HostWindow::HostWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    display_ = display;
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow(display, window_);
    // Waits for the server, so other connections can already use the window's id.
    XSync(display, False);
}

HostWindow::~HostWindow() {
    if (!display_) return;
    Display* display = static_cast<Display*>(display_);
    XDestroyWindow(display, window_);
    XCloseDisplay(display);
}

// The pointer carries the window id itself; never dereference it.
void* HostWindow::Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window_)); }
