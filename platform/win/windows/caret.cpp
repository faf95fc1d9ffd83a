/*
 * Draws a blinking caret by inverting a rectangle of pixels, and erases it by inverting the same
 * rectangle again. One record holds the state, and its onSurface flag has to agree with the
 * pixels, so moving, hiding, painting and destroying take the caret off before anything else
 * changes. Showing draws it at once and starts a timer whose callback toggles it; that callback
 * also clears the record when the window is gone.
 */
#include "caret.h"

#include <algorithm>

#include "display_backend.h"
#include "window_surface.h"

namespace {

constexpr UINT kDefaultBlinkMs = 530;

struct Caret {
    HWND window = nullptr;
    RECT rect{};
    int hideLevel = 1;      // a new caret is hidden
    bool onSurface = false;
    bool suspended = false; // taken off for a paint
    int showCalls = 0;
    int hideCalls = 0;
    UINT_PTR timer = 0;
};

Caret caret;
UINT blinkMs = kDefaultBlinkMs;

bool IsChildWindow(HWND w) { return (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) != 0; }

// Inverts the caret's rectangle on its window's surface, within the window and its ancestors;
// false when the window has no surface yet. It works on the surface's pixels directly, so
// that blinking takes no DC from the counted GetDC calls.
bool InvertOnSurface() {
    // The pixels belong to the top-level window, so the climb ends at the first window that is not
    // a child.
    HWND top = caret.window;
    while (IsChildWindow(top) && GetParent(top)) top = GetParent(top);
    RECT topRect, area;
    GetWindowRect(top, &topRect);
    GetWindowRect(caret.window, &area);
    // From window to screen coordinates: caret x 5 in a child at screen x 120 gives 125. With the
    // top-level window at 100, the later subtraction makes that 25 on the surface.
    RECT r{area.left + caret.rect.left, area.top + caret.rect.top, area.left + caret.rect.right,
           area.top + caret.rect.bottom};
    for (HWND up = caret.window;;) {
        RECT bounds;
        GetWindowRect(up, &bounds);
        r = {std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
             std::min(r.bottom, bounds.bottom)};
        if (!IsChildWindow(up) || !GetParent(up)) break;
        up = GetParent(up);
    }
    r = {r.left - topRect.left, r.top - topRect.top, r.right - topRect.left, r.bottom - topRect.top};
    WindowPixels pixels{};
    // Asked before the empty test, so that false means only a missing surface. A caret clipped
    // away entirely still counts as toggled, though no pixel changes.
    if (!GetWindowSurfacePixels(top, &pixels)) return false;
    if (r.left >= r.right || r.top >= r.bottom) return true;
    r = {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, pixels.width),
         std::min<LONG>(r.bottom, pixels.height)};
    auto* data = const_cast<uint32_t*>(pixels.data);
    // The stride is in bytes and a pixel takes four: a stride of 256 steps 64 elements per row.
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) data[y * (pixels.strideBytes / 4) + x] ^= 0xFFFFFFu;
    CurrentDisplayBackend().SurfaceChanged(top, r);
    return true;
}

// A caret shown before its window had a surface is not on the surface that comes later.
void Toggle() {
    if (InvertOnSurface()) caret.onSurface = !caret.onSurface;
}

void TakeOff() {
    if (caret.onSurface) Toggle();
}

void StopBlinking() {
    if (caret.timer) KillTimer(nullptr, caret.timer);
    caret.timer = 0;
}

void Blink(HWND, UINT, UINT_PTR, DWORD) {
    if (!caret.window) return;
    if (!IsWindow(caret.window)) {
        // The window went away with its caret.
        StopBlinking();
        caret = Caret{};
        return;
    }
    if (caret.hideLevel == 0 && !caret.suspended) Toggle();
}

// Shown: on the surface at once, then blinking from now.
void StartBlinking() {
    // Stopping first leaves no second timer behind and starts the blink interval afresh.
    StopBlinking();
    if (caret.hideLevel != 0 || caret.suspended) return;
    // If there is no surface yet this changes nothing, but the timer runs on and a later blink
    // draws the caret.
    if (!caret.onSurface) Toggle();
    caret.timer = SetTimer(nullptr, 0, blinkMs, Blink);
}

bool Owns(HWND window) { return caret.window && (!window || window == caret.window); }

}  // namespace

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height) {
    if (!IsWindow(window)) return FALSE;
    // The old caret must go while its record still holds the rectangle to invert back. A bad
    // window returns before this and leaves the old caret alone.
    DestroyCaret();
    // The value 1 is a marker, not a bitmap, so it must not reach GetObject.
    if (bitmap && bitmap != reinterpret_cast<HBITMAP>(1) && (width == 0 || height == 0)) {
        BITMAP info{};
        if (GetObject(bitmap, sizeof info, &info)) {
            if (width == 0) width = info.bmWidth;
            if (height == 0) height = info.bmHeight;
        }
    }
    caret = Caret{};
    caret.window = window;
    caret.rect = {0, 0, std::max(width, 1), std::max(height, 1)};
    return TRUE;
}

BOOL DestroyCaret() {
    if (!caret.window) return FALSE;
    StopBlinking();
    if (IsWindow(caret.window)) TakeOff();
    caret = Caret{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!caret.window) return FALSE;
    // The move keeps the blink phase: a caret in its dark half stays off until the next blink.
    const bool wasOn = caret.onSurface;
    TakeOff();
    caret.rect = {x, y, x + (caret.rect.right - caret.rect.left), y + (caret.rect.bottom - caret.rect.top)};
    if (wasOn) Toggle();
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    if (!point || !caret.window) return FALSE;
    *point = {caret.rect.left, caret.rect.top};
    return TRUE;
}

BOOL ShowCaret(HWND window) {
    if (!Owns(window) || caret.hideLevel == 0) return FALSE;
    ++caret.showCalls;
    // Only the step to 0 draws. A new caret hidden twice stands at 3 and needs three shows.
    if (--caret.hideLevel == 0) StartBlinking();
    return TRUE;
}

BOOL HideCaret(HWND window) {
    if (!Owns(window)) return FALSE;
    ++caret.hideCalls;
    if (caret.hideLevel++ == 0) {
        StopBlinking();
        TakeOff();
    }
    return TRUE;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
    if (milliseconds == 0) return FALSE;
    blinkMs = milliseconds;
    // Without a timer the new time simply waits for StartBlinking, which reads blinkMs.
    if (caret.timer) caret.timer = SetTimer(nullptr, caret.timer, blinkMs, Blink);
    return TRUE;
}

UINT GetCaretBlinkTime() { return blinkMs; }

CaretState QueryCaret() {
    return {caret.window, caret.rect, caret.hideLevel, caret.onSurface, caret.showCalls, caret.hideCalls};
}

void CaretSuspendForPaint(HWND window) {
    if (caret.window != window || caret.suspended) return;
    // The timer is left running; Blink does nothing while suspended is set.
    TakeOff();
    caret.suspended = true;
}

void CaretResumeAfterPaint(HWND window) {
    if (caret.window != window || !caret.suspended) return;
    caret.suspended = false;
    // This also covers a ShowCaret made during the paint, when StartBlinking returned without
    // drawing.
    if (caret.hideLevel == 0) StartBlinking();
}
