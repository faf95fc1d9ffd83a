// Regions as lists of pixel rectangles, and the clip of a DC.
#include <algorithm>
#include <cstring>

#include "gdi_objects.h"
#include "gdi_shape_mask.h"

namespace gdi_internal {

// Rectangles that do not meet give an inverted result, not a zero one: x ranges 0 to 10 and 20 to
// 30 give left 20, right 10. Callers test it with IsEmpty before use.
RECT Intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Inverted rectangles count as empty too, which is what makes a failed Intersect recognisable.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Right and bottom are exclusive, so rectangles that share an edge never both hold a pixel.
bool Contains(const Region& region, int x, int y) {
    return std::any_of(region.begin(), region.end(),
                       [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

// The clip is logical, while the limit, the shape and the result are in surface coordinates. With
// origin (10, 20) a clip of {0, 0, 50, 50} becomes {10, 20, 60, 70} before it is cut. The result
// may hold overlapping rectangles when the clip or shape does.
Region DrawableArea(const DeviceContext& dc, const Surface& surface) {
    RECT whole{0, 0, surface.width, surface.height};
    if (dc.limited) whole = Intersect(whole, dc.limit);
    if (IsEmpty(whole)) return {};
    Region area;
    // The flag matters, not the list: a DC clipped to an empty region has no drawable pixels,
    // while an unclipped one has the whole permitted part.
    if (!dc.clipped) {
        area.push_back(whole);
    } else {
        for (const RECT& r : dc.clip) {
            RECT moved{r.left + dc.origin.x, r.top + dc.origin.y, r.right + dc.origin.x, r.bottom + dc.origin.y};
            RECT cut = Intersect(moved, whole);
            if (!IsEmpty(cut)) area.push_back(cut);
        }
    }
    if (!dc.shaped) return area;
    // The intersection of two unions is the union of all pairwise intersections, so every area
    // rectangle is cut with every shape rectangle.
    Region shaped;
    for (const RECT& a : area)
        for (const RECT& s : dc.shape)
            if (RECT cut = Intersect(a, s); !IsEmpty(cut)) shaped.push_back(cut);
    return shaped;
}

}  // namespace gdi_internal

using namespace gdi_internal;

namespace {

// Judges by the number of stored rectangles and does not merge them first.
int KindOf(const Region& region) {
    if (region.empty()) return NULLREGION;
    return region.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The same bound as a bitmap's side: larger shapes are refused.
constexpr LONG kMaxSide = 32767;
// A polygon is rendered once into a byte mask of its bounds to find its spans.
constexpr int64_t kMaxPolygonArea = int64_t{1} << 26;

using Spans = std::vector<std::pair<LONG, LONG>>;  // [left, right) in a band, ordered, disjoint

// Walks a region's rectangles band by band from the top: only the rectangles that reach the
// current band are looked at, so row-span regions combine in linear time.
class BandSweep {
public:
    // Sorting by top lets Next take rectangles in with one index that only moves forward.
    explicit BandSweep(const Region& region) {
        for (const RECT& r : region)
            if (!IsEmpty(r)) byTop_.push_back(r);
        std::sort(byTop_.begin(), byTop_.end(), [](const RECT& l, const RECT& r) { return l.top < r.top; });
    }
    // The merged x spans over [top, bottom); bands are asked for from the top down, and no
    // rectangle edge lies inside one.
    Spans Next(LONG top, LONG bottom) {
        while (next_ < byTop_.size() && byTop_[next_].top <= top) active_.push_back(byTop_[next_++]);
        // Rectangles that ended at or above this band can go for good, since later bands lie
        // lower.
        std::erase_if(active_, [top](const RECT& r) { return r.bottom <= top; });
        Spans spans;
        for (const RECT& r : active_)
            if (r.bottom >= bottom) spans.emplace_back(r.left, r.right);
        // Ordered by left edge, one pass is enough to merge. Touching spans join as well: [0, 5)
        // and [5, 9) become [0, 9), which keeps equal bands comparable.
        std::sort(spans.begin(), spans.end());
        Spans merged;
        for (const auto& span : spans) {
            if (!merged.empty() && span.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        }
        return merged;
    }

private:
    std::vector<RECT> byTop_;
    // The first rectangle of byTop_ not yet taken in; it is never moved back, hence the top-down
    // order of bands.
    size_t next_ = 0;
    std::vector<RECT> active_;
};

bool Keeps(int mode, bool inA, bool inB) {
    switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    default: return inA && !inB;  // RGN_DIFF
    }
}

// One band of the result: the x edges of both span lists cut the band into segments, and each
// segment is kept or dropped by the mode.
Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
    // For a = [0, 10) and b = [5, 15) the edges are 0, 5, 10, 15. RGN_XOR keeps [0, 5) and [10,
    // 15), RGN_AND keeps [5, 10), and RGN_OR keeps all three segments, joined into [0, 15).
    std::vector<LONG> edges;
    for (const auto& s : a) edges.insert(edges.end(), {s.first, s.second});
    for (const auto& s : b) edges.insert(edges.end(), {s.first, s.second});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto inside = [](const Spans& spans, LONG x) {
        return std::any_of(spans.begin(), spans.end(), [x](const auto& s) { return x >= s.first && x < s.second; });
    };
    Spans result;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        // Testing the left edge decides the whole segment, because no span begins or ends inside
        // it.
        if (!Keeps(mode, inside(a, edges[i]), inside(b, edges[i]))) continue;
        if (!result.empty() && result.back().second == edges[i])
            result.back().second = edges[i + 1];
        else
            result.emplace_back(edges[i], edges[i + 1]);
    }
    return result;
}

// Combines two regions band by band into the canonical form.
Region Combine(const Region& a, const Region& b, int mode) {
    // Every top and bottom of both regions becomes a band edge, which meets BandSweep's condition
    // that no rectangle edge lies inside a band.
    std::vector<LONG> ys;
    for (const Region* region : {&a, &b})
        for (const RECT& r : *region)
            if (!IsEmpty(r)) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    BandSweep sweepA(a), sweepB(b);
    Region result;
    Spans previous;
    size_t previousStart = 0;  // where the previous band's rectangles begin in result
    LONG previousBottom = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const LONG top = ys[i], bottom = ys[i + 1];
        // Both sweeps advance on every band, even where one region has nothing there, so they stay
        // in step.
        Spans spans = CombineSpans(sweepA.Next(top, bottom), sweepB.Next(top, bottom), mode);
        if (spans.empty()) {
            // A gap ends the run: the next band must start new rectangles, not stretch those above
            // the gap.
            previous.clear();
            continue;
        }
        // A band with the same spans as the one directly above extends it. {0, 0, 10, 5} joined
        // with {0, 5, 10, 10} gives bands 0 to 5 and 5 to 10, both with span [0, 10), and ends as
        // the single rectangle {0, 0, 10, 10}.
        if (!previous.empty() && previousBottom == top && spans == previous) {
            for (size_t k = previousStart; k < result.size(); ++k) result[k].bottom = bottom;
        } else {
            previousStart = result.size();
            for (const auto& s : spans) result.push_back({s.first, top, s.second, bottom});
        }
        // The spans are moved away here, so they must already have been written to result.
        previous = std::move(spans);
        previousBottom = bottom;
    }
    return result;
}

}  // namespace

Region gdi_internal::CombineRegions(const Region& a, const Region& b, int mode) { return Combine(a, b, mode); }

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Swapped edges make the same rectangle.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_REGION;
    // A rectangle without area still gives a region object, just one with no rectangles.
    if (!IsEmpty(r)) o->region.push_back(r);
    return static_cast<HRGN>(AddObject(std::move(o)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh) {
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    // The region is rendered once to find its spans.
    if (r.right - r.left > kMaxSide || r.bottom - r.top > kMaxSide) return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_REGION;
    if (!IsEmpty(r)) {
        int w = r.right - r.left, h = r.bottom - r.top;
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(mask);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // The path is drawn in mask coordinates from (0, 0); r.left and r.top are added back when
        // the spans are stored.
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
                // Each run of covered bytes becomes a rectangle one pixel high. With r at (10,
                // 20), row 3 holding 0 1 1 0 1 gives {11, 23, 13, 24} and {14, 23, 15, 24}.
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
    // The first rectangle replaces the zeroed box instead of being joined to it; otherwise the box
    // would always reach to (0, 0). An empty region leaves it all zero.
    for (const RECT& r : o->region)
        *box = IsEmpty(*box) ? r
                             : RECT{std::min(box->left, r.left), std::min(box->top, r.top), std::max(box->right, r.right),
                                    std::max(box->bottom, r.bottom)};
    return KindOf(o->region);
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    GdiObject* d = FindKind(destination, OBJ_REGION);
    GdiObject* a = FindKind(source1, OBJ_REGION);
    GdiObject* b = FindKind(source2, OBJ_REGION);
    // The second source is not checked yet because RGN_COPY ignores it. On each ERROR return the
    // destination keeps its old region.
    if (!d || !a) return ERROR;
    switch (mode) {
    case RGN_COPY: d->region = a->region; break;
    case RGN_AND:
    case RGN_OR:
    case RGN_XOR:
    case RGN_DIFF:
        if (!b) return ERROR;
        // The destination may also be a source: Combine builds a separate list, which is assigned
        // only once it is complete.
        d->region = Combine(a->region, b->region, mode);
        break;
    default: return ERROR;
    }
    return KindOf(d->region);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    LONG top = points[0].y, bottom = points[0].y, left = points[0].x, right = points[0].x;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
        left = std::min(left, points[i].x), right = std::max(right, points[i].x);
    }
    // Widened before subtracting, so far-apart points cannot overflow. The added 1 makes room for
    // the last coordinate: x from 0 to 10 needs 11 columns.
    const int64_t width = static_cast<int64_t>(right) - left + 1, height = static_cast<int64_t>(bottom) - top + 1;
    // The sides alone would still permit about 2^30 bytes, so the area is bounded too; 8192 by
    // 8192 is exactly the largest square accepted.
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPolygonArea) return nullptr;
    // Rendered as Polygon fills, so that a region and a fill of one polygon cover the same pixels.
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_t* cr = cairo_create(mask);
    // Without antialiasing a pixel is either in or out, so the scan below needs only to tell zero
    // from nonzero.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The rules differ where the outline crosses itself: the centre of a five-pointed star drawn
    // in one stroke is filled by WINDING and left out by ALTERNATE.
    cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // Moves the corner of the bounds to the mask's (0, 0), which also makes negative coordinates
    // usable; the scan adds left and top back.
    cairo_translate(cr, -left, -top);
    // With no current point yet, the first cairo_line_to acts as a move, so the first point needs
    // no special case.
    for (int i = 0; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    Region rows;
    for (int y = 0; coverage && y < height; ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && coverage[y * stride + x] == 0) ++x;
            const int start = x;
            while (x < width && coverage[y * stride + x] != 0) ++x;
            if (x > start) rows.push_back({left + start, top + y, left + x, top + y + 1});
        }
    }
    cairo_surface_destroy(mask);
    auto o = std::make_unique<GdiObject>();
    o->kind = OBJ_REGION;
    // Joining with an empty region changes no pixels but merges equal neighbouring rows: an
    // upright rectangle 100 rows high is stored as one rectangle, not 100.
    o->region = Combine(rows, {}, RGN_OR);
    return static_cast<HRGN>(AddObject(std::move(o)));
}

// Meant to be called twice: with null data it returns the size needed, then it fills a buffer of
// at least that size. With a 32-byte header and 16-byte rectangles, a region of two needs 64
// bytes. A buffer that is too small gives 0 and is not written.
DWORD GetRegionData(HRGN region, DWORD count, RGNDATA* data) {
    GdiObject* o = FindKind(region, OBJ_REGION);
    if (!o) return 0;
    // The stored list may overlap, so the caller gets the canonical form, and the size is counted
    // from that form.
    const Region rects = Combine(o->region, {}, RGN_OR);
    const DWORD rectBytes = static_cast<DWORD>(rects.size() * sizeof(RECT));
    const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER)) + rectBytes;
    if (!data) return needed;
    if (count < needed) return 0;
    data->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()), rectBytes, {}};
    // Must follow the header assignment, which zeroes rcBound. Merging does not change the bounds,
    // so the box of the stored region fits the merged list.
    GetRgnBox(region, &data->rdh.rcBound);
    // An empty region has no rectangles to copy, and data() of an empty vector may be null.
    if (rectBytes) std::memcpy(data->Buffer, rects.data(), rectBytes);
    return needed;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    GdiObject* r = FindKind(region, OBJ_REGION);
    return r && Contains(r->region, x, y);
}

int SelectClipRgn(HDC dc, HRGN region) {
    DeviceContext* d = FindDC(dc);
    if (!d) return ERROR;
    // A null region removes the clip, unlike an empty region, which leaves nothing drawable.
    if (!region) {
        d->clipped = false;
        d->clip.clear();
        return SIMPLEREGION;
    }
    GdiObject* r = FindKind(region, OBJ_REGION);
    if (!r) return ERROR;
    d->clipped = true;
    // The DC keeps its own copy, so changing or deleting the region afterwards does not alter the
    // clip.
    d->clip = r->region;
    return KindOf(d->clip);
}
