#include "window_surface.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "caret.h"
#include "display_backend.h"
#include "platform/win/gdi/gdi_counters.h"
#include "platform/win/gdi/gdi_objects.h"
#include "window_region.h"
#include "window_table.h"

using namespace gdi_internal;

namespace {

// Windows of several threads take their DCs at once: the table of surfaces has a lock.
std::map<HWND, HBITMAP>& Surfaces() {
    static std::map<HWND, HBITMAP> surfaces;
    return surfaces;
}
std::mutex surfacesLock;
std::atomic<int> getDCCalls{0};

bool IsChildWindow(HWND w) { return (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) != 0; }

HWND TopLevelOf(HWND w) {
    while (IsChildWindow(w) && GetParent(w)) w = GetParent(w);
    return w;
}

// Frees the surfaces of windows that are gone and no DC holds.
void PruneSurfaces() {
    auto& surfaces = Surfaces();
    for (auto it = surfaces.begin(); it != surfaces.end();) {
        GdiObject* o = FindKind(it->second, OBJ_BITMAP);
        if (!IsWindow(it->first) && (!o || o->selections == 0)) {
            ForceDelete(it->second);
            it = surfaces.erase(it);
        } else {
            ++it;
        }
    }
}

// The surface of a top-level window, made or remade at the window's size.
HBITMAP SurfaceFor(HWND top, int width, int height) {
    HBITMAP& slot = Surfaces()[top];
    GdiObject* o = FindKind(slot, OBJ_BITMAP);
    if (o && o->bitmap->width == std::max(width, 1) && o->bitmap->height == std::max(height, 1)) return slot;
    // A surface some DC still draws on stays until that DC is released.
    if (o && o->selections > 0) return slot;
    if (o) ForceDelete(slot);
    slot = CreateBitmap(std::max(width, 1), std::max(height, 1), 1, 32, nullptr);
    if (GdiObject* made = FindKind(slot, OBJ_BITMAP)) made->stock = true;  // never DeleteObject'd by callers
    return slot;
}

// Cuts a window DC to the regions of its window and of every ancestor that has one.
void ApplyWindowRegions(DeviceContext& dc, HWND window, const RECT& topRect) {
    for (HWND w = window; w; w = IsChildWindow(w) ? GetParent(w) : nullptr) {
        std::vector<RECT> rects;
        if (!WindowRegionRects(w, &rects)) continue;
        RECT at;
        GetWindowRect(w, &at);
        Region moved;
        for (const RECT& r : rects) {
            const RECT onSurface{r.left + at.left - topRect.left, r.top + at.top - topRect.top,
                                 r.right + at.left - topRect.left, r.bottom + at.top - topRect.top};
            if (!dc.shaped) {
                moved.push_back(onSurface);
                continue;
            }
            for (const RECT& s : dc.shape)
                if (RECT cut = Intersect(onSurface, s); !IsEmpty(cut)) moved.push_back(cut);
        }
        dc.shape = std::move(moved);
        dc.shaped = true;
    }
}

// Cuts a window DC off the visible siblings above it, and above each ancestor, wherever the
// window below clips its siblings: an overlapping panel stays on top of what repaints beneath.
void ExcludeSiblingsAbove(DeviceContext& dc, HWND window, const RECT& topRect) {
    Region covered;
    for (HWND w = window; IsChildWindow(w) && GetParent(w); w = GetParent(w)) {
        if (!(GetWindowLongPtrA(w, GWL_STYLE) & WS_CLIPSIBLINGS)) continue;
        for (HWND above = GetWindow(w, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
            if (!(GetWindowLongPtrA(above, GWL_STYLE) & WS_VISIBLE)) continue;
            RECT at;
            GetWindowRect(above, &at);
            // A sibling with a window region covers only that shape.
            std::vector<RECT> shape;
            if (!WindowRegionRects(above, &shape)) shape = {{0, 0, at.right - at.left, at.bottom - at.top}};
            for (const RECT& r : shape) {
                const RECT onSurface{r.left + at.left - topRect.left, r.top + at.top - topRect.top,
                                     r.right + at.left - topRect.left, r.bottom + at.top - topRect.top};
                if (!IsEmpty(Intersect(onSurface, dc.limit))) covered = CombineRegions(covered, {onSurface}, RGN_OR);
            }
        }
    }
    if (covered.empty()) return;
    dc.shape = CombineRegions(dc.shaped ? dc.shape : Region{dc.limit}, covered, RGN_DIFF);
    dc.shaped = true;
}

}  // namespace

HDC GetDC(HWND window) {
    if (!IsWindow(window)) return nullptr;
    win_internal::AssertOwner(window);
    ++getDCCalls;
    HWND top = TopLevelOf(window);
    RECT topRect, rect;
    GetWindowRect(top, &topRect);
    GetWindowRect(window, &rect);
    HBITMAP surface = nullptr;
    {
        const std::lock_guard<std::mutex> hold(surfacesLock);
        PruneSurfaces();
        surface = SurfaceFor(top, topRect.right - topRect.left, topRect.bottom - topRect.top);
    }
    if (!surface) return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    dc->bitmap = surface;
    dc->window = window;
    dc->origin = {rect.left - topRect.left, rect.top - topRect.top};
    // Clipped to the window and every ancestor.
    RECT limit = rect;
    for (HWND up = window; IsChildWindow(up) && GetParent(up);) {
        up = GetParent(up);
        RECT r;
        GetWindowRect(up, &r);
        limit = Intersect(limit, r);
    }
    dc->limited = true;
    dc->limit = {limit.left - topRect.left, limit.top - topRect.top, limit.right - topRect.left,
                 limit.bottom - topRect.top};
    ApplyWindowRegions(*dc, window, topRect);
    ExcludeSiblingsAbove(*dc, window, topRect);
    // A window hidden, or inside a hidden window, paints nothing on the surface of its shown
    // top-level window (a hidden top-level window's surface shows nowhere until it paints whole).
    if (IsWindowVisible(top) && !IsWindowVisible(window)) {
        dc->shape.clear();
        dc->shaped = true;
    }
    return AddDC(std::move(dc));
}

HDC GetDCEx(HWND window, HRGN clip, DWORD flags) {
    HDC dc = GetDC(window);
    DeviceContext* d = FindDC(dc);
    RECT box;
    if (!d || !(flags & DCX_INTERSECTRGN) || !clip || GetRgnBox(clip, &box) == ERROR) return dc;
    d->limit = Intersect(d->limit, {box.left + d->origin.x, box.top + d->origin.y, box.right + d->origin.x,
                                    box.bottom + d->origin.y});
    SelectClipRgn(dc, clip);
    return dc;
}

int ReleaseDC(HWND window, HDC dc) {
    Count(GdiCounter::releaseDC);
    DeviceContext* d = FindDC(dc);
    if (!d || !d->window || d->window != window) return 0;
    // What a window DC may have drawn is now for the display to show.
    CurrentDisplayBackend().SurfaceChanged(TopLevelOf(window), d->limit);
    return DropDC(dc) ? 1 : 0;
}

int GetDCCallCount() { return getDCCalls; }

bool GetWindowSurfacePixels(HWND topLevel, WindowPixels* pixels) {
    GdiObject* o = nullptr;
    {
        const std::lock_guard<std::mutex> hold(surfacesLock);
        auto it = Surfaces().find(topLevel);
        o = it == Surfaces().end() ? nullptr : FindKind(it->second, OBJ_BITMAP);
    }
    if (!o || !pixels) return false;
    Surface& s = *o->bitmap;
    *pixels = {s.BeginPixels(), s.width, s.height, s.StridePixels() * 4};
    return true;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (!paint) return nullptr;
    *paint = {};
    RECT update{};
    bool pending = GetUpdateRect(window, &update, FALSE);
    HDC dc = GetDC(window);
    if (!dc) return nullptr;
    // The painting covers the shown child windows under the update: they paint again after it.
    if (pending) win_internal::InvalidateChildrenUnder(window, update, nullptr);
    --getDCCalls;  // counted as a paint, not as a GetDC of the caller
    CaretSuspendForPaint(window);
    HRGN clip = CreateRectRgnIndirect(&update);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    ValidateRect(window, nullptr);
    paint->hdc = dc;
    paint->fErase = FALSE;
    paint->rcPaint = pending ? update : RECT{};
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    const BOOL released = paint && ReleaseDC(window, paint->hdc) == 1;
    CaretResumeAfterPaint(window);
    return released;
}
