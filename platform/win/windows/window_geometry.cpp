// Position, size, visibility and the pending update of windows.
#include "windows_model.h"

#include <algorithm>

#include "redraw_window.h"
#include "window_table.h"

using win_internal::ClientArea;
using win_internal::InvalidateLocked;
using win_internal::PackPoint;
using win_internal::Send;
using win_internal::Table;
using win_internal::Window;
using win_internal::WindowTable;

namespace {

// Screen position of a window's client origin. Expects the mutex held.
POINT OriginLocked(WindowTable& table, const Window& window) {
    // Bounds are relative to the parent's client origin, so the loop adds up the chain until Find
    // gets no parent. A child at (10, 20) in a top-level window at (100, 50) gives (110, 70). No
    // frame is added, since ClientArea is as large as bounds.
    POINT origin{window.bounds.left, window.bounds.top};
    for (Window* parent = table.Find(window.parent); parent; parent = table.Find(parent->parent)) {
        origin.x += parent->bounds.left;
        origin.y += parent->bounds.top;
    }
    return origin;
}

}  // namespace

// SWP_NOZORDER makes the null insertAfter irrelevant. A zero repaint becomes SWP_NOREDRAW, which
// skips the invalidation but not WM_MOVE and WM_SIZE.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Changes bounds, sibling order and the visible style under the lock, and notes in locals what
// changed. Repainting and messages follow once the lock is released, because IsWindowVisible and
// Send take it themselves and a window procedure may call back into these functions.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowTable& table = Table();
    bool moved = false;
    bool sized = false;
    bool shownChanged = false;
    RECT bounds{};
    RECT uncovered{};         // the old place, in the parent's client coordinates
    HWND exposedParent = nullptr;
    bool repaint = false;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window) return FALSE;
        win_internal::AssertOwnerLocked(*window);
        bounds = window->bounds;
        const RECT oldBounds = bounds;
        if (!(flags & SWP_NOMOVE) && (x != bounds.left || y != bounds.top)) {
            bounds = RECT{x, y, x + (bounds.right - bounds.left), y + (bounds.bottom - bounds.top)};
            moved = true;
        }
        if (!(flags & SWP_NOSIZE)) {
            // Negative sizes are cut to 0, so that right and bottom do not fall before left and
            // top: a width of -5 at left 10 gives right 10.
            const LONG newWidth = std::max(width, 0);
            const LONG newHeight = std::max(height, 0);
            sized = newWidth != bounds.right - bounds.left || newHeight != bounds.bottom - bounds.top;
            bounds.right = bounds.left + newWidth;
            bounds.bottom = bounds.top + newHeight;
        }
        window->bounds = bounds;
        if (!(flags & SWP_NOZORDER) && window->parent) {
            std::vector<HWND>& siblings = table.Find(window->parent)->children;
            // The list runs from topmost to bottommost. The window is taken out before the search,
            // as erasing later would spoil the iterator: with A, B, C, placing C after A leaves A,
            // B and then gives A, C, B. An insertAfter other than HWND_TOP that is not among the
            // remaining siblings puts the window at the bottom.
            std::erase(siblings, handle);
            auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
            if (insertAfter == HWND_TOP) siblings.insert(siblings.begin(), handle);
            else if (insertAfter == HWND_BOTTOM || after == siblings.end()) siblings.push_back(handle);
            else siblings.insert(after + 1, handle);
        }
        const DWORD oldStyle = window->style;
        if (flags & SWP_SHOWWINDOW) window->style |= WS_VISIBLE;
        // Runs after the show flag, so hiding wins when both are given.
        if (flags & SWP_HIDEWINDOW) window->style &= ~WS_VISIBLE;
        shownChanged = oldStyle != window->style;
        // Bits are never copied: a window that moves paints anew at its new place, with its
        // children, and its parent (with the siblings there) where it was; a window hidden
        // leaves its place to them.
        const bool redraw = !(flags & SWP_NOREDRAW) && (window->style & WS_VISIBLE);
        // Tested apart from redraw, which is false for a window that has just lost WS_VISIBLE;
        // without this its old place would not be repainted.
        const bool hidden = shownChanged && !(window->style & WS_VISIBLE) && !(flags & SWP_NOREDRAW);
        repaint = (sized || moved || shownChanged) && redraw;
        if (((sized || moved) && redraw) || hidden) {
            exposedParent = window->parent;
            uncovered = oldBounds;
        }
    }
    if (repaint) RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // A window still shown paints again with its children where its old place overlaps them; a
    // hidden one is left alone.
    if (exposedParent && IsWindowVisible(handle))
        RedrawWindow(exposedParent, &uncovered, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    else if (exposedParent)
        win_internal::InvalidateUncovered(exposedParent, handle, uncovered);
    // bounds is the copy made under the lock, so a WM_MOVE handler that resizes the window does
    // not change the size this call reports next. If the window has left the table by then, Send
    // finds no procedure and returns 0.
    if (moved) Send(handle, WM_MOVE, 0, PackPoint(bounds.left, bounds.top));
    if (sized) Send(handle, WM_SIZE, SIZE_RESTORED, PackPoint(bounds.right - bounds.left, bounds.bottom - bounds.top));
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
    if (!rect) return FALSE;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    const POINT origin = OriginLocked(table, *window);
    *rect = RECT{origin.x, origin.y, origin.x + (window->bounds.right - window->bounds.left),
                 origin.y + (window->bounds.bottom - window->bounds.top)};
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
    if (!rect) return FALSE;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    *rect = ClientArea(*window);
    return TRUE;
}

namespace {

// Moves a point by the window's screen origin: +1 from client to screen, -1 back.
BOOL ShiftByOrigin(HWND handle, POINT* point, int sign) {
    // With an origin of (110, 70), client point (5, 5) becomes screen (115, 75) with sign 1, and
    // sign -1 takes it back. The point stays unchanged when the window is not found.
    if (!point) return FALSE;
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    const POINT origin = OriginLocked(table, *window);
    point->x += sign * origin.x;
    point->y += sign * origin.y;
    return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND handle, POINT* point) { return ShiftByOrigin(handle, point, 1); }

BOOL ScreenToClient(HWND handle, POINT* point) { return ShiftByOrigin(handle, point, -1); }

// Returns the earlier visibility, not success, so FALSE means either hidden before or no such
// window. Every command but SW_HIDE is treated alike and just sets WS_VISIBLE.
BOOL ShowWindow(HWND handle, int command) {
    WindowTable& table = Table();
    bool wasVisible = false;
    bool show = command != SW_HIDE;
    HWND exposedParent = nullptr;
    RECT uncovered{};
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window) return FALSE;
        win_internal::AssertOwnerLocked(*window);
        wasVisible = (window->style & WS_VISIBLE) != 0;
        if (wasVisible == show) return wasVisible;
        if (show) {
            window->style |= WS_VISIBLE;
        } else {
            window->style &= ~WS_VISIBLE;
            exposedParent = window->parent;
            uncovered = window->bounds;
        }
    }
    // A window shown paints whole with everything in it, as its children drew nothing while it
    // was hidden; what a hidden one covered of its parent and the siblings beneath paints anew.
    if (show) RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (exposedParent) win_internal::InvalidateUncovered(exposedParent, handle, uncovered);
    Send(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // The window's own style is not enough: one hidden ancestor hides it, so the walk goes on to
    // the top of the chain.
    for (; window; window = table.Find(window->parent))
        if (!(window->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (!handle) {
        // A null handle marks the whole area of each window in the table; rect is ignored, since
        // its coordinates would mean a different place in each.
        for (auto& [value, window] : table.windows) InvalidateLocked(*window, nullptr, erase);
        return TRUE;
    }
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    InvalidateLocked(*window, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // The update is held as one bounding rectangle: it clears only when the rectangle covers it.
    const bool covered = !rect || (rect->left <= window->update.left && rect->top <= window->update.top &&
                                   rect->right >= window->update.right && rect->bottom >= window->update.bottom);
    // With an update of (0, 0, 100, 50), validating (0, 0, 100, 40) leaves all of it pending,
    // since the remaining strip is not tracked, while (0, 0, 120, 60) or a null rect clears it.
    if (covered) {
        window->updatePending = false;
        window->erasePending = false;
        window->update = RECT{};
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    if (!window) return FALSE;
    // Only reads: the update stays pending until ValidateRect clears it. A null rect just asks
    // whether there is one, as UpdateWindow does.
    if (rect) *rect = window->updatePending ? window->update : RECT{};
    return window->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle) {
    if (!IsWindow(handle)) return FALSE;
    bool paintable;
    {
        WindowTable& table = Table();
        std::lock_guard lock(table.mutex);
        paintable = win_internal::PaintableLocked(table, table.Find(handle));
        if (Window* window = table.Find(handle)) win_internal::AssertOwnerLocked(*window);
    }
    // WM_PAINT goes straight to the procedure, not through a queue, and only when something is
    // pending. The lock is free by now, as BeginPaint needs it. TRUE comes back even when nothing
    // was painted.
    if (paintable && GetUpdateRect(handle, nullptr, FALSE)) Send(handle, WM_PAINT, 0, 0);
    return TRUE;
}
