#include "x11_changed_areas.h"

#include <algorithm>

namespace {

// More separate changed areas than this are presented as their bounding rectangle.
constexpr size_t kMaxAreas = 64;

RECT Bounds(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

X11ChangedAreas& X11ChangedAreas::Instance() {
    static X11ChangedAreas* const record = new X11ChangedAreas;   // a pump may note while the process ends
    return *record;
}

void X11ChangedAreas::Note(HWND topLevel, const RECT& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    std::lock_guard lock(mutex_);
    std::vector<RECT>& areas = areas_[topLevel];
    // Areas that meet or touch become one; small changes apart from each other (the play
    // pointers) are presented without the space between them.
    RECT joined = rect;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = areas.begin(); it != areas.end(); ++it)
            if (it->left <= joined.right && joined.left <= it->right && it->top <= joined.bottom &&
                joined.top <= it->bottom) {
                joined = Bounds(*it, joined);
                areas.erase(it);
                grew = true;
                break;
            }
    }
    areas.push_back(joined);
    if (areas.size() > kMaxAreas) {
        RECT all = areas.front();
        for (const RECT& area : areas) all = Bounds(all, area);
        areas.assign(1, all);
    }
}

bool X11ChangedAreas::Take(HWND topLevel, std::vector<RECT>* areas) {
    std::lock_guard lock(mutex_);
    auto it = areas_.find(topLevel);
    if (it == areas_.end()) return false;
    if (areas) *areas = std::move(it->second);
    areas_.erase(it);
    return true;
}

void X11ChangedAreas::Forget(HWND topLevel) {
    std::lock_guard lock(mutex_);
    areas_.erase(topLevel);
}

void X11ChangedAreas::ForgetAll() {
    std::lock_guard lock(mutex_);
    areas_.clear();
}
