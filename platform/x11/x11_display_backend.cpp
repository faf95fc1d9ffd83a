/*
 * Holds the pointer's position, visibility and shape for the program and carries them to the X
 * server. WarpPointer, ShowPointer and SetPointerShape only record what is wanted; nothing reaches
 * the server until Apply sends it, while Refresh reads the real position back. Cursors are made
 * when first needed and kept until Detach frees them. One mutex guards this state, and ApplyShape
 * with the two cursor lookups runs under the lock Apply holds. Changed surface areas go on to
 * X11ChangedAreas, which has its own lock.
 */
#include "x11_display_backend.h"

#include <X11/cursorfont.h>

#include <chrono>
#include <thread>
#include <vector>

#include "x11_changed_areas.h"

namespace {

// The cursor-font glyph of each standard shape.
unsigned FontGlyph(StandardCursor shape) {
    switch (shape) {
    case StandardCursor::IBeam: return XC_xterm;
    case StandardCursor::Wait:
    case StandardCursor::AppStarting: return XC_watch;
    case StandardCursor::Cross: return XC_crosshair;
    case StandardCursor::UpArrow: return XC_sb_up_arrow;
    case StandardCursor::SizeNWSE: return XC_bottom_right_corner;
    case StandardCursor::SizeNESW: return XC_bottom_left_corner;
    case StandardCursor::SizeWE: return XC_sb_h_double_arrow;
    case StandardCursor::SizeNS: return XC_sb_v_double_arrow;
    case StandardCursor::SizeAll: return XC_fleur;
    case StandardCursor::No: return XC_X_cursor;
    case StandardCursor::Hand: return XC_hand2;
    // A shape with no case of its own is shown as the arrow.
    default: return XC_left_ptr;
    }
}

}  // namespace

void X11DisplayBackend::Attach(Display* display, Window window) {
    // Detach locks the same mutex, so it has to finish before the lock below is taken. It frees
    // the former connection's cursors while that display is still known.
    Detach();
    std::lock_guard lock(mutex_);
    display_ = display;
    window_ = window;
    const int screen = DefaultScreen(display_);
    // Measured once here, so ScreenSize needs no connection and keeps answering with the last size
    // after Detach.
    screen_ = POINT{DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
    shape_ = nullptr;
    visible_ = true;
    // A warp or shape change still waiting from before is dropped, not applied to the new window.
    shapeChanged_ = warpPending_ = false;
}

void X11DisplayBackend::Detach() {
    std::lock_guard lock(mutex_);
    // A second Detach, or one before the first Attach, has nothing to free. The display and window
    // themselves are left open, since they belong to the caller.
    if (!display_) return;
    for (const auto& [shape, cursor] : fontCursors_) XFreeCursor(display_, cursor);
    fontCursors_.clear();
    for (const auto& [resource, cursor] : resourceCursors_) XFreeCursor(display_, cursor);
    resourceCursors_.clear();
    if (blank_) XFreeCursor(display_, blank_);
    blank_ = 0;
    display_ = nullptr;
    window_ = 0;
}

POINT X11DisplayBackend::PointerPosition() {
    std::lock_guard lock(mutex_);
    return pointer_;
}

void X11DisplayBackend::WarpPointer(POINT screen) {
    std::lock_guard lock(mutex_);
    // Taken over at once, so PointerPosition gives the new place even before Apply has moved the
    // real pointer.
    pointer_ = screen;
    warpPending_ = true;
}

void X11DisplayBackend::ShowPointer(bool visible) {
    std::lock_guard lock(mutex_);
    visible_ = visible;
    shapeChanged_ = true;
}

void X11DisplayBackend::SetPointerShape(HCURSOR cursor) {
    std::lock_guard lock(mutex_);
    shape_ = cursor;
    shapeChanged_ = true;
}

POINT X11DisplayBackend::ScreenSize() {
    std::lock_guard lock(mutex_);
    return screen_;
}

void X11DisplayBackend::NotePointer(POINT screen) {
    std::lock_guard lock(mutex_);
    // Unlike WarpPointer this asks for no warp: the position is only recorded.
    pointer_ = screen;
}

void X11DisplayBackend::Refresh() {
    std::lock_guard lock(mutex_);
    Window root, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned mask;
    // While a warp waits, the server still reports the old place, which would overwrite the target
    // in pointer_ and make Apply warp to the wrong point. When the query fails, the last known
    // position stays.
    if (display_ && !warpPending_ &&
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask))
        pointer_ = POINT{rootX, rootY};
}

void X11DisplayBackend::Apply() {
    std::lock_guard lock(mutex_);
    if (!display_) return;
    if (warpPending_) {
        // With no source window and the root as destination, the coordinates are absolute on the
        // screen.
        XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, pointer_.x, pointer_.y);
        warpPending_ = false;
    }
    if (shapeChanged_) {
        ApplyShape();
        shapeChanged_ = false;
    }
    // Xlib buffers requests, so without the flush the changes could wait there until some later
    // call.
    XFlush(display_);
}

DWORD X11DisplayBackend::Milliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The count wraps at 2^32 ms, about 49.7 days; the unsigned difference of two readings stays
    // right across one wrap.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void X11DisplayBackend::Sleep(DWORD milliseconds) {
    // Taken without the mutex, so other threads can use the backend during the sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void X11DisplayBackend::SurfaceChanged(HWND topLevel, const RECT& rect) {
    {
        std::lock_guard lock(mutex_);
        // With no window attached the change is dropped.
        if (!display_) return;
    }
    // Our mutex is already released here, so it is not held while Note waits for the record's own.
    X11ChangedAreas::Instance().Note(topLevel, rect);
}

void X11DisplayBackend::ApplyShape() {
    Cursor cursor;
    if (!visible_) {
        if (!blank_) {
            // A 1 x 1 pixmap with an empty mask shows nothing.
            static const char kNoBits[1] = {0};
            Pixmap empty = XCreateBitmapFromData(display_, window_, kNoBits, 1, 1);
            XColor black{};
            blank_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
            // The cursor no longer needs the pixmap once it is made, so it can be freed at once.
            XFreePixmap(display_, empty);
        }
        cursor = blank_;
    } else if (const CursorResource* resource = CursorResourceOf(shape_)) {
        cursor = ResourceCursor(*resource);
    } else {
        StandardCursor shape = StandardCursor::Arrow;
        StandardCursorOf(shape_, &shape);   // a shape we cannot show is the arrow
        cursor = FontCursor(shape);
    }
    XDefineCursor(display_, window_, cursor);
}

Cursor X11DisplayBackend::ResourceCursor(const CursorResource& resource) {
    // The key is the resource's address, not its content, so a resource must stay in place while
    // its cursor is cached.
    auto it = resourceCursors_.find(&resource);
    if (it != resourceCursors_.end()) return it->second;
    // Two bitmaps of LSB-first rows: the ink ('#' black, 'o' white) and the mask of both.
    const int stride = (resource.width + 7) / 8;
    // Rows are padded to whole bytes: a width of 17 gives a stride of 3, and the pixel x = 10, y =
    // 1 lands in byte 4, bit 2.
    std::vector<char> ink(static_cast<size_t>(stride * resource.height), 0);
    std::vector<char> mask(ink.size(), 0);
    for (int y = 0; y < resource.height; ++y)
        for (int x = 0; x < resource.width; ++x) {
            const char c = resource.rows[y * resource.width + x];
            const size_t at = static_cast<size_t>(y * stride + x / 8);
            const char bit = static_cast<char>(1 << (x % 8));
            // '#' sets both bits and is drawn in the foreground black; 'o' sets only the mask and
            // takes the background white; '.' sets neither and stays transparent.
            if (c == '#') ink[at] = static_cast<char>(ink[at] | bit);
            if (c != '.') mask[at] = static_cast<char>(mask[at] | bit);
        }
    const auto w = static_cast<unsigned>(resource.width), h = static_cast<unsigned>(resource.height);
    Pixmap source = XCreateBitmapFromData(display_, window_, ink.data(), w, h);
    Pixmap shape = XCreateBitmapFromData(display_, window_, mask.data(), w, h);
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    const Cursor cursor = XCreatePixmapCursor(display_, source, shape, &black, &white, static_cast<unsigned>(resource.hotX),
                                              static_cast<unsigned>(resource.hotY));
    XFreePixmap(display_, source);
    XFreePixmap(display_, shape);
    resourceCursors_[&resource] = cursor;
    return cursor;
}

Cursor X11DisplayBackend::FontCursor(StandardCursor shape) {
    auto it = fontCursors_.find(shape);
    if (it != fontCursors_.end()) return it->second;
    const Cursor cursor = XCreateFontCursor(display_, FontGlyph(shape));
    fontCursors_[shape] = cursor;
    return cursor;
}
