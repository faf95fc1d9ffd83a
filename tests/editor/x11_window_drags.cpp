/*
 * Drags with the mouse inside another process's window, and asks such a window to close, through
 * XTest on a separate X connection. DragInWindow waits for the window to be drawn, then plays each
 * drag and checks whether a popup menu is there as the drag expects. CloseWindow can first save
 * the window's picture as a PNG. Both get their connection from OpenWithXTest and close it before
 * returning.
 */
#include "x11_window_drags.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "support/x11_screen.h"

namespace x11_drags {

namespace {

// A connection with XTest, or null with the outcome that says why.
Display* OpenWithXTest(Outcome& failure) {
    // On success failure keeps its old value, so callers read it only when the result is null.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        failure = Outcome::NoDisplay;
        return nullptr;
    }
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        failure = Outcome::NoXTest;
        return nullptr;
    }
    return display;
}

// What the window shows, as a PNG file.
bool WritePicture(Display* display, Window window, const std::string& png) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
    // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards, or
    // it may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are found by the surface's stride, which may be wider than the pixels need. Each RGB24
    // pixel takes 32 bits with the top byte unused, hence the mask to the low 24 bits.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x] =
                static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace

Outcome DragInWindow(const std::string& title, const std::vector<Drag>& drags) {
    using namespace std::chrono_literals;
    Outcome failure = Outcome::NoDisplay;
    Display* display = OpenWithXTest(failure);
    if (!display) return failure;
    const Window window = WaitForDrawnWindow(display, title);
    if (!window) {
        XCloseDisplay(display);
        return Outcome::NoWindow;
    }
    int originX = 0, originY = 0;
    Window child = 0;
    // The origin is taken once for all drags, so the window must stay where it is until the last
    // one ends.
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
        // A clickX that isn't negative asks for a double click at that point before the drag
        // starts.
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
        // Control goes down before the button and comes up after it, so the whole drag is made
        // with the key held. The flush in button() sends this key press too, in order.
        if (d.control) XTestFakeKeyEvent(display, control, True, CurrentTime);
        button(true);
        // Four moves let the window see motion and not one jump. From 0 to 10 they stop at 2, 5, 7
        // and 10; multiplying before dividing makes the last stop exact.
        for (int k = 1; k <= 4; ++k) move(d.x0 + (d.x1 - d.x0) * k / 4, d.y0 + (d.y1 - d.y0) * k / 4);
        button(false);
        if (d.control) {
            XTestFakeKeyEvent(display, control, False, CurrentTime);
            XFlush(display);
        }
        // Works both ways: a drag that opens a menu waits for the popup, any other waits until
        // none is there. Running out of time gives NoWindow.
        if (!WaitFor([&] { return (FindPopupWindow(display) != 0) == d.opensMenu; })) {
            XCloseDisplay(display);
            return Outcome::NoWindow;
        }
    }
    XCloseDisplay(display);
    return Outcome::Done;
}

Outcome CloseWindow(const std::string& title, const std::string& png) {
    Outcome failure = Outcome::NoDisplay;
    Display* display = OpenWithXTest(failure);
    if (!display) return failure;
    Window window = 0;
    // The conditions run in order and stop at the first failure: the window exists, no dialog of
    // it is open, and the picture, if wanted, is written while the window is still there. A failed
    // picture therefore also gives NoWindow, and the window isn't asked to close.
    const bool found = WaitFor([&] { return (window = FindTopLevelWindow(display, title)) != 0; }) &&
                       WaitFor([&] { return FindDialog(display, window) == 0; }) &&
                       (png.empty() || WritePicture(display, window, png));
    if (found) AskToClose(display, window);
    XCloseDisplay(display);
    return found ? Outcome::Done : Outcome::NoWindow;
}

}  // namespace x11_drags
