#include "x11_remote_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <chrono>
#include <thread>

#include "support/x11_screen.h"

namespace x11_remote {

namespace {

Display* Connection(void* display) { return static_cast<Display*>(display); }

}  // namespace

Picture ReadPng(const std::string& path) {
    Picture picture;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(png);
        picture.width = cairo_image_surface_get_width(png);
        picture.height = cairo_image_surface_get_height(png);
        const int stride = cairo_image_surface_get_stride(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x] &
                                         0xFFFFFF);
    }
    cairo_surface_destroy(png);
    return picture;
}

RemoteWindow::RemoteWindow(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    display_ = display;
    if (!display) return;
    int eventBase, errorBase, major, minor;
    xtest_ = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    Window found = 0;
    WaitFor([&] { return (found = FindTopLevelWindow(display, title)) != 0; });
    window_ = found;
}

RemoteWindow::~RemoteWindow() {
    if (display_) XCloseDisplay(Connection(display_));
}

bool RemoteWindow::WaitForPicture(const Picture& reference, int x, int y, int width, int height, int timeoutMs) {
    Display* display = Connection(display_);
    const auto shows = [&] {
        XImage* image = XGetImage(display, window_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        bool same = true;
        for (int py = 0; py < height && same; ++py)
            for (int px = 0; px < width && same; ++px)
                same = (XGetPixel(image, px, py) & 0xFFFFFF) == reference.at(x + px, y + py);
        XDestroyImage(image);
        return same;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!shows()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void RemoteWindow::Press(int x, int y) {
    Display* display = Connection(display_);
    int rootX = 0, rootY = 0;
    Window child = 0;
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

void RemoteWindow::Close() { SendCloseRequest(Connection(display_), window_); }

}  // namespace x11_remote
