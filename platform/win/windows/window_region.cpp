/*
 * Keeps one region handle per window in a map that owns the regions. SetWindowRgn hands a region
 * to the map and asks for repainting, and the readers look it up by window. Regions of windows
 * that are gone are deleted when SetWindowRgn or GetWindowRgn next runs; WindowRegionRects does
 * not prune, so it checks IsWindow itself.
 */
#include "window_region.h"

#include <map>

#include "platform/win/gdi/gdi_objects.h"
#include "redraw_window.h"
#include "windows_model.h"

namespace {

std::map<HWND, HRGN>& Regions() {
    static std::map<HWND, HRGN> regions;
    return regions;
}

// Lets go of the regions of windows that are gone.
void PruneRegions() {
    auto& regions = Regions();
    for (auto it = regions.begin(); it != regions.end();) {
        if (IsWindow(it->first)) {
            ++it;
        } else {
            DeleteObject(it->second);
            it = regions.erase(it);
        }
    }
}

}  // namespace

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    PruneRegions();
    // On a return of 0 the region is not taken and stays the caller's to delete.
    if (!IsWindow(window) || (region && GetObjectType(region) != OBJ_REGION)) return 0;
    auto& regions = Regions();
    auto it = regions.find(window);
    if (it != regions.end()) {
        // Setting the same region again must stop here: going on would delete the very object that
        // is then stored back.
        if (it->second == region) return 1;
        DeleteObject(it->second);
        regions.erase(it);
    }
    if (region) regions[window] = region;
    if (redraw && IsWindowVisible(window)) {
        InvalidateRect(window, nullptr, TRUE);
        HWND parent = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
        RECT beneath{};
        if (parent && GetWindowRect(window, &beneath)) {
            POINT corner{beneath.left, beneath.top};
            ScreenToClient(parent, &corner);
            // The list is built before beneath is assigned, so the size still comes from the
            // screen rectangle: (110, 70, 150, 90) with corner (10, 20) becomes (10, 20, 50, 40).
            beneath = {corner.x, corner.y, corner.x + beneath.right - beneath.left,
                       corner.y + beneath.bottom - beneath.top};
            RedrawWindow(parent, &beneath, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
    return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
    PruneRegions();
    auto it = Regions().find(window);
    if (it == Regions().end()) return ERROR;
    return CombineRgn(region, it->second, nullptr, RGN_COPY);
}

bool WindowRegionRects(HWND window, std::vector<RECT>* rects) {
    auto it = Regions().find(window);
    if (it == Regions().end() || !IsWindow(window)) return false;
    const gdi_internal::GdiObject* o = gdi_internal::FindKind(it->second, OBJ_REGION);
    if (!o) return false;
    if (rects) *rects = o->region;
    return true;
}

bool InWindowRegion(HWND window, POINT point) {
    std::vector<RECT> rects;
    return !WindowRegionRects(window, &rects) || gdi_internal::Contains(rects, point.x, point.y);
}
