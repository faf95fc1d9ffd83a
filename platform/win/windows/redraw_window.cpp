/*
 * Marks windows for repainting and, on request, paints them at once. RedrawWindow reduces its
 * rectangle or region to one box, clips that to the client area and marks the window, and its
 * descendants if asked, under the table's mutex; painting follows once the mutex is released.
 * InvalidateUncovered and InvalidateChildrenUnder build on it to redraw a parent's area and the
 * shown children lying in it.
 */
#include "redraw_window.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/win/gdi/gdi_objects.h"
#include "window_table.h"

using win_internal::Window;
using win_internal::WindowTable;

namespace win_internal {

// Climbs from the window through its parents, since one hidden ancestor, or one with redraw off,
// is enough to stop painting.
bool PaintableLocked(WindowTable& table, const Window* window) {
    if (!window) return false;
    for (; window; window = table.Find(window->parent))
        if (!(window->style & WS_VISIBLE) || window->redrawOff) return false;
    return true;
}

}  // namespace win_internal

namespace {

// Edges that merely touch do not overlap: 0 to 10 and 10 to 20 give the empty span 10 to 10. The
// result is written even when false is returned, and both may point at a or b because the new
// rectangle is complete before it is assigned.
bool Overlap(const RECT& a, const RECT& b, RECT* both) {
    *both = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return both->left < both->right && both->top < both->bottom;
}

// Marks area (client coordinates of window) and, with children, the parts of the descendants
// beneath it. Expects the mutex held.
void MarkLocked(WindowTable& table, Window& window, const RECT& area, UINT flags, bool children) {
    if (flags & RDW_INVALIDATE) {
        win_internal::InvalidateLocked(window, &area, (flags & RDW_ERASE) != 0);
    } else if (flags & RDW_VALIDATE) {
        window.updatePending = false;
        window.erasePending = false;
    }
    if (!children) return;
    for (HWND handle : window.children) {
        Window* child = table.Find(handle);
        RECT inChild;
        if (!child || !Overlap(area, child->bounds, &inChild)) continue;
        // Child bounds are in the parent's client coordinates, so the child's corner is
        // subtracted: an area from 50 to 100 over a child from 80 to 120 overlaps at 80 to 100,
        // which is 0 to 20 in the child.
        inChild = {inChild.left - child->bounds.left, inChild.top - child->bounds.top,
                   inChild.right - child->bounds.left, inChild.bottom - child->bounds.top};
        MarkLocked(table, *child, inChild, flags, true);
    }
}

// Lists a window before its descendants, so parents are painted first.
void CollectLocked(WindowTable& table, Window& window, std::vector<HWND>& list) {
    list.push_back(window.handle);
    for (HWND handle : window.children)
        if (Window* child = table.Find(handle)) CollectLocked(table, *child, list);
}

}  // namespace

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags) {
    RECT box{};
    bool boxed = rect != nullptr;
    if (rect) box = *rect;
    else if (gdi_internal::GdiObject* rgn = region ? gdi_internal::FindKind(region, OBJ_REGION) : nullptr) {
        for (const RECT& r : rgn->region) {
            box = boxed ? RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                               std::max(box.bottom, r.bottom)}
                        : r;
            boxed = true;
        }
    }
    WindowTable& table = WindowTable::Instance();
    std::vector<HWND> toPaint;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window) return FALSE;
        RECT area = win_internal::ClientArea(*window);
        // A region that is empty or not found leaves box all zero, so the area becomes empty and
        // nothing is marked. With neither rectangle nor region the whole client area stands.
        if (boxed || region) Overlap(area, box, &area);
        if (area.left < area.right && area.top < area.bottom)
            MarkLocked(table, *window, area, flags, (flags & RDW_ALLCHILDREN) && !(flags & RDW_NOCHILDREN));
        if (flags & RDW_UPDATENOW) CollectLocked(table, *window, toPaint);
    }
    // Runs without the mutex because painting calls window procedures, which may come back into
    // the window table. Handles are kept rather than pointers, since a paint may destroy a window
    // later in the list.
    for (HWND each : toPaint) UpdateWindow(each);
    return TRUE;
}

namespace win_internal {

void InvalidateUncovered(HWND parent, HWND leaving, const RECT& area) {
    // Without RDW_ALLCHILDREN this marks the parent alone, which lets the next call leave out the
    // departing window.
    RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE);
    // The shown siblings there, with their descendants; the window that left is not one of them.
    InvalidateChildrenUnder(parent, area, leaving);
}

void InvalidateChildrenUnder(HWND parent, const RECT& area, HWND skip) {
    // Gathered under the mutex and redrawn after its release, because RedrawWindow takes the mutex
    // itself.
    std::vector<std::pair<HWND, RECT>> beneath;
    {
        WindowTable& table = WindowTable::Instance();
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(parent);
        if (!window) return;
        for (HWND handle : window->children) {
            Window* child = table.Find(handle);
            RECT inChild;
            if (handle == skip || !child || !(child->style & WS_VISIBLE) || !Overlap(area, child->bounds, &inChild))
                continue;
            beneath.emplace_back(handle, RECT{inChild.left - child->bounds.left, inChild.top - child->bounds.top,
                                              inChild.right - child->bounds.left, inChild.bottom - child->bounds.top});
        }
    }
    for (const auto& [handle, rect] : beneath)
        RedrawWindow(handle, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace win_internal
