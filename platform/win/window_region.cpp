/*
 * Keeps one region per window in a map that owns what it holds, deleting a region when it is
 * replaced, removed or left behind by its window. Both calls sweep out vanished windows before
 * they look anything up.
 */
#include "platform/win/window_region.h"

#include <map>

#include "platform/win/windows_model.h"

namespace {

std::map<HWND, HRGN>& Regions() {
    static std::map<HWND, HRGN> regions;
    return regions;
}

// Lets go of the regions of windows that are gone.
void Prune() {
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

int SetWindowRgn(HWND window, HRGN region, BOOL) {
    Prune();
    // On this failure the region is not stored and stays the caller's to delete.
    if (!IsWindow(window) || (region && GetObjectType(region) != OBJ_REGION)) return 0;
    auto& regions = Regions();
    auto it = regions.find(window);
    if (it != regions.end()) {
        // Without this early return, setting the same region again would delete it and then store
        // the dead handle.
        if (it->second == region) return 1;
        DeleteObject(it->second);
        regions.erase(it);
    }
    if (region) regions[window] = region;
    return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
    Prune();
    auto it = Regions().find(window);
    if (it == Regions().end()) return ERROR;
    return CombineRgn(region, it->second, nullptr, RGN_COPY);
}
