/*
 * Shapes a window from GDI regions, and also repaints window trees and measures tool bars. Both
 * shaping functions collect their pieces through Join and pass the union to SetWindowRgn; once
 * that succeeds the system owns the region, so it must not be used or deleted here. If no piece
 * was added the region is still null, which removes the window's shape.
 */
#include "window_regions.h"

#include "controls/images/imager.h"
#include "platform/win/windows/window_region.h"

namespace {

// Joins part into the region (made from part when there is none yet); part is deleted.
void Join(HRGN& region, HRGN part) {
    if (!region) {
        region = part;
        return;
    }
    // The region may be both source and target, and part is only read, so it must be freed
    // afterwards to avoid leaking a GDI handle.
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
}

void InvalidateTree(HWND window) {
    // Walks the siblings at one level and goes down into each before moving to the next.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        InvalidateRect(child, nullptr, TRUE);
        InvalidateTree(child);
    }
}

}  // namespace

int MakeTransparentFormExcludeControls(TWinControl* window, bool redraw) {
    if (!window) return 0;
    HRGN region = nullptr;
    for (int i = 0; i < window->ControlCount(); ++i) {
        TControl* child = window->Controls(i);
        if (!child->Visible()) continue;
        const TRect r = child->BoundsRect();
        const auto* imager = dynamic_cast<const TImager*>(child);
        const int w = imager ? imager->BorderWidth() : 0;
        Join(region, w != 0 ? CreateRoundRectRgn(r.Left, r.Top, r.Right, r.Bottom, w, w)
                            : CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom));
    }
    return SetWindowRgn(window->Handle(), region, redraw);
}

int MakeTransparentFormExcludeRects(TWinControl* window, vArray<TRect>& rects, bool redraw) {
    if (!window) return 0;
    HRGN region = nullptr;
    for (int32_t i = 0; i < rects.count; ++i) {
        const TRect& r = rects.data[i];
        Join(region, CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom));
    }
    return SetWindowRgn(window->Handle(), region, redraw);
}

int RefreshWindow(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    InvalidateTree(window);
    return 1;
}

int GetMenubarSize(TToolBar* bar) {
    int width = 0;
    if (!bar) return 0;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->Visible()) width += bar->Buttons(i)->Width();
    return width;
}
