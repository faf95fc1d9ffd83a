// Regions as lists of pixel rectangles, and the clip of a DC.
#include <algorithm>

#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_shape_mask.h"

namespace gdi_internal {

// Rectangles that do not meet give reversed edges, not zeros: columns 0 to 10 and 20 to 30 give
// left 20, right 10. Test the result with IsEmpty before keeping it.
RECT Intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Right and bottom are exclusive, so equal edges hold no pixel; reversed edges count as empty too.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Contains(const Region& region, int x, int y) {
    return std::any_of(region.begin(), region.end(),
                       [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

// The limit is applied in surface coordinates, while the clip is in the DC's and has to be shifted
// by the origin before it is cut. A DC that is clipped with no rectangles gets an empty area, but
// an unclipped one gets the whole limited surface.
Region DrawableArea(const DeviceContext& dc, const Surface& surface) {
    RECT whole{0, 0, surface.width, surface.height};
    if (dc.limited) whole = Intersect(whole, dc.limit);
    if (IsEmpty(whole)) return {};
    if (!dc.clipped) return {whole};
    Region area;
    for (const RECT& r : dc.clip) {
        RECT moved{r.left + dc.origin.x, r.top + dc.origin.y, r.right + dc.origin.x, r.bottom + dc.origin.y};
        RECT cut = Intersect(moved, whole);
        if (!IsEmpty(cut)) area.push_back(cut);
    }
    return area;
}

}  // namespace gdi_internal

using namespace gdi_internal;

namespace {
// Goes by the number of rectangles stored, not by the shape they cover together.
int KindOf(const Region& region) {
    if (region.empty()) return NULLREGION;
    return region.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Swapped edges make the same rectangle.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_REGION;
    // An empty rectangle is not stored, yet the caller still gets a region object, one that holds
    // no pixel.
    if (!IsEmpty(r)) o->region.push_back(r);
    return static_cast<HRGN>(AddObject(std::move(o)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh) {
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    // The same bound as a bitmap's side: the region is rendered once to find its spans.
    constexpr int kMaxSide = 32767;
    if (r.right - r.left > kMaxSide || r.bottom - r.top > kMaxSide) return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_REGION;
    // The shape is filled without antialiasing into a mask with its origin at r's corner, and each
    // row's runs of covered pixels become rectangles one pixel high.
    if (!IsEmpty(r)) {
        int w = r.right - r.left, h = r.bottom - r.top;
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(mask);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        RoundRectPath(cr, 0, 0, w, h, ew, eh);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(mask);
        const unsigned char* coverage = cairo_image_surface_get_data(mask);
        int stride = cairo_image_surface_get_stride(mask);
        for (int y = 0; coverage && y < h; ++y) {
            int x = 0;
            while (x < w) {
                while (x < w && coverage[y * stride + x] == 0) ++x;
                int start = x;
                while (x < w && coverage[y * stride + x] != 0) ++x;
                // Shifts the run back by r's corner: with r.left = 10, covered columns 1 and 2
                // give left 11 and right 13. The test drops the empty run found when a row ends in
                // background.
                if (x > start) o->region.push_back({r.left + start, r.top + y, r.left + x, r.top + y + 1});
            }
        }
        cairo_surface_destroy(mask);
    }
    return static_cast<HRGN>(AddObject(std::move(o)));
}

int GetRgnBox(HRGN region, RECT* box) {
    GdiObject* o = FindKind(region, OBJ_REGION);
    if (!o || !box) return ERROR;
    *box = {};
    // The first rectangle replaces the empty box outright; a union with {0, 0, 0, 0} would stretch
    // the box to the origin.
    for (const RECT& r : o->region)
        *box = IsEmpty(*box) ? r
                             : RECT{std::min(box->left, r.left), std::min(box->top, r.top), std::max(box->right, r.right),
                                    std::max(box->bottom, r.bottom)};
    return KindOf(o->region);
}

// The result is built apart and stored last, so destination may also be a source, and it keeps its
// old rectangles when an error is returned. RGN_COPY does not use source2, so that handle is
// checked only in the other modes.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    GdiObject* d = FindKind(destination, OBJ_REGION);
    GdiObject* a = FindKind(source1, OBJ_REGION);
    GdiObject* b = FindKind(source2, OBJ_REGION);
    if (!d || !a) return ERROR;
    Region result;
    switch (mode) {
    case RGN_COPY: result = a->region; break;
    case RGN_OR:
        if (!b) return ERROR;
        result = a->region;
        // Joined without merging, so rectangles may overlap. PixelWriter::ForEach allows for this
        // by skipping pixels that an earlier rectangle holds.
        result.insert(result.end(), b->region.begin(), b->region.end());
        break;
    case RGN_AND:
        if (!b) return ERROR;
        // Each pair that meets adds a rectangle, so the result can hold up to the product of both
        // counts.
        for (const RECT& ra : a->region)
            for (const RECT& rb : b->region)
                if (RECT cut = Intersect(ra, rb); !IsEmpty(cut)) result.push_back(cut);
        break;
    default: return ERROR;
    }
    d->region = std::move(result);
    return KindOf(d->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    GdiObject* r = FindKind(region, OBJ_REGION);
    return r && Contains(r->region, x, y);
}

int SelectClipRgn(HDC dc, HRGN region) {
    DeviceContext* d = FindDC(dc);
    if (!d) return ERROR;
    // A null region lifts the clip, whereas an empty region sets one that lets nothing through.
    if (!region) {
        d->clipped = false;
        d->clip.clear();
        return SIMPLEREGION;
    }
    GdiObject* r = FindKind(region, OBJ_REGION);
    if (!r) return ERROR;
    d->clipped = true;
    d->clip = r->region;
    return KindOf(d->clip);
}
