/*
 * Moves a DC's origin, limit and clip in the constructor and puts the saved values back in the
 * destructor. The state is edited in place on the DeviceContext, so objects nested on one DC must
 * end in reverse order of creation. When the DC is not found, saved_ stays null and the destructor
 * does nothing.
 */
#include "child_dc_area.h"

#include <algorithm>

#include "platform/win/gdi/gdi_objects.h"

using gdi_internal::DeviceContext;

struct ChildDcArea::Saved {
    DeviceContext* dc;
    POINT origin;
    bool limited;
    RECT limit;
    gdi_internal::Region clip;
};

ChildDcArea::ChildDcArea(HDC dc, const RECT& bounds) {
    DeviceContext* state = gdi_internal::FindDC(dc);
    if (!state) return;
    saved_ = std::make_unique<Saved>(Saved{state, state->origin, state->limited, state->limit, state->clip});
    const RECT area{state->origin.x + bounds.left, state->origin.y + bounds.top, state->origin.x + bounds.right,
                    state->origin.y + bounds.bottom};
    state->limit = state->limited ? gdi_internal::Intersect(state->limit, area) : area;
    state->limited = true;
    state->origin = {area.left, area.top};
    // The clip is relative to the origin, so it shifts the opposite way to stay in place: with
    // bounds.left 30, a left edge of 40 becomes 10.
    for (RECT& r : state->clip)
        r = {r.left - bounds.left, r.top - bounds.top, r.right - bounds.left, r.bottom - bounds.top};
}

ChildDcArea::~ChildDcArea() {
    if (!saved_) return;
    DeviceContext* state = saved_->dc;
    state->origin = saved_->origin;
    state->limited = saved_->limited;
    state->limit = saved_->limit;
    state->clip = std::move(saved_->clip);
}

bool ChildDcArea::Empty() const { return !saved_ || gdi_internal::IsEmpty(saved_->dc->limit); }

bool DcClipBounds(HDC dc, RECT* bounds) {
    DeviceContext* state = gdi_internal::FindDC(dc);
    if (!state || !state->clipped || !bounds) return false;
    RECT box{};
    bool first = true;
    for (const RECT& r : state->clip) {
        // The first rectangle replaces the zero box, which would otherwise stretch the bounds to
        // 0,0.
        box = first ? r
                    : RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                           std::max(box.bottom, r.bottom)};
        first = false;
    }
    *bounds = box;
    return true;
}
