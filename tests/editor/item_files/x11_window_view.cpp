/*
 * Opens an X connection of its own, takes the first child of the host's window as its target, then
 * reads that window's pixels back or paints over them; Available() must be true before either is
 * done.
 */
#include "x11_window_view.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

X11WindowView::X11WindowView(void* parent) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    display_ = display;
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    // XQueryTree lists children from bottom to top, so the lowest one is taken; with no child
    // window_ stays 0.
    if (XQueryTree(display, static_cast<Window>(reinterpret_cast<uintptr_t>(parent)), &root, &up, &children, &count) &&
        count > 0)
        window_ = children[0];
    if (children) XFree(children);
}

X11WindowView::~X11WindowView() {
    if (display_) XCloseDisplay(Dpy(display_));
}

std::vector<uint32_t> X11WindowView::Pixels(int x, int y, int width, int height) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(Dpy(display_), window_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return pixels;
    // The mask keeps the low 24 bits, so a black pixel reads as 0 whatever the bits above hold.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

bool X11WindowView::CoverAndExpose(int x, int y, int width, int height) {
    Display* display = Dpy(display_);
    GC gc = XCreateGC(display, window_, 0, nullptr);
    XSetForeground(display, gc, BlackPixel(display, DefaultScreen(display)));
    XFillRectangle(display, window_, gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(display, gc);
    XSync(display, False);
    const std::vector<uint32_t> covered = Pixels(x, y, width, height);
    // all_of is true for an empty vector, so a failed read is ruled out first.
    const bool black = !covered.empty() && std::all_of(covered.begin(), covered.end(), [](uint32_t p) { return p == 0; });
    XClearArea(display, window_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), True);
    // Xlib buffers requests; without this the clear and its Expose event could still be unsent on
    // return.
    XSync(display, False);
    return black;
}
