/*
 * Creates X windows and copies a 32-bit pixel surface into them. Pixels are pulled: Present asks
 * the source for the current surface on each call, so no size or pointer is kept between calls.
 * Pump drains the connection's queue, answers exposes of its own window through Present and hands
 * the rest to the handler. A window made by Open owns its connection and closes it; one made by
 * OpenTopLevel borrows a connection, so it must be destroyed before the owner is.
 */
#include "x11_editor_window.h"

#include <X11/Xutil.h>

#include "x11_error_trap.h"

#include <algorithm>

namespace {

// Present sends the surface's words unconverted, so the visual must use the same layout: in
// 0x00FF8040 the masks have to pick red FF, green 80 and blue 40.
bool IsDirectColourVisual(const Visual* v, int depth) {
    return depth == 24 && v->c_class == TrueColor && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 &&
           v->blue_mask == 0xFF;
}

}  // namespace

std::unique_ptr<X11EditorWindow> X11EditorWindow::Open(unsigned long parent, int width, int height,
                                                       PixelSource source, std::string& error) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "no X display to open the editor on";
        return nullptr;
    }
    int screen = DefaultScreen(display);
    if (!IsDirectColourVisual(DefaultVisual(display, screen), DefaultDepth(display, screen))) {
        error = "the X server's default visual is not 24-bit TrueColor";
        XCloseDisplay(display);
        return nullptr;
    }
    Window window = 0;
    bool failed = false;
    {
        // A bad parent is reported later, as an X error, so Failed() waits for the server's
        // verdict. The inner block ends the trap before any XCloseDisplay below, because its
        // destructor still syncs on the display.
        X11ErrorTrap trap(display);
        Window parentWindow = parent ? static_cast<Window>(parent) : RootWindow(display, screen);
        window = CreateInputOutputWindow(display, parentWindow, 0, 0, width, height, false);
        failed = trap.Failed();
    }
    if (failed) {
        error = "the host's window is not an X window";
        XCloseDisplay(display);
        return nullptr;
    }
    XMapWindow(display, window);
    XSync(display, False);
    std::unique_ptr<X11EditorWindow> opened(new X11EditorWindow(display, true, window, std::move(source)));
    // The flag lives in the heap object, so its address stays good when the unique_ptr is handed
    // to the caller.
    SurviveConnectionLoss(display, &opened->lost_);
    return opened;
}

std::unique_ptr<X11EditorWindow> X11EditorWindow::OpenTopLevel(Display* display, int x, int y, int width, int height,
                                                               bool overrideRedirect, PixelSource source) {
    Window window = CreateInputOutputWindow(display, DefaultRootWindow(display), x, y, width, height, overrideRedirect);
    return std::unique_ptr<X11EditorWindow>(new X11EditorWindow(display, false, window, std::move(source)));
}

Window X11EditorWindow::CreateInputOutputWindow(Display* display, Window parent, int x, int y, int width, int height,
                                                bool overrideRedirect) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.override_redirect = overrideRedirect ? True : False;
    // X refuses a width or height of zero, so an empty size becomes one pixel.
    return XCreateWindow(display, parent, x, y, static_cast<unsigned>(std::max(width, 1)),
                         static_cast<unsigned>(std::max(height, 1)), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWEventMask | CWBackPixel | CWOverrideRedirect, &attributes);
}

X11EditorWindow::X11EditorWindow(Display* display, bool ownsDisplay, Window window, PixelSource source)
    : display_(display),
      ownsDisplay_(ownsDisplay),
      window_(window),
      source_(std::move(source)),
      gc_(XCreateGC(display, window, 0, nullptr)) {}

X11EditorWindow::~X11EditorWindow() {
    {
        // The host may have destroyed its window, and ours with it, before closing the editor.
        X11ErrorTrap trap(display_);
        XFreeGC(display_, gc_);
        XDestroyWindow(display_, window_);
    }
    // Comes after the block above, since the trap's destructor still needs the connection open.
    if (ownsDisplay_) XCloseDisplay(display_);
}

void X11EditorWindow::Present(int x, int y, int width, int height) {
    Pixels p = source_ ? source_() : Pixels{};
    if (!p.data) return;
    // Clips to the surface, so that XPutImage reads no pixel outside it. With x = -5 and width =
    // 20 on a surface 100 wide, left is 0 and right is 15: the part cut off on the left does not
    // shift the rest.
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + width, p.width), bottom = std::min(y + height, p.height);
    if (right <= left || bottom <= top) return;
    int screen = DefaultScreen(display_);
    // The image borrows the surface's memory: its data pointer is cleared before it is freed.
    XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(p.data)), p.width, p.height, 32,
                                 p.strideBytes);
    if (!image) return;
    XPutImage(display_, window_, gc_, image, left, top, left, top, right - left, bottom - top);
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(display_);
}

int X11EditorWindow::Pump() {
    int served = 0;
    // XNextEvent blocks on an empty queue; checking XPending before each call keeps Pump from
    // waiting, and also serves events that arrive during the loop.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        ++served;
        if (event.type == Expose && event.xexpose.window == window_)
            Present(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        else if (handler_)
            handler_(event);
    }
    return served;
}
