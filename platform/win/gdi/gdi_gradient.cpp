/*
 * Turns gradient and blend requests into a Cairo pattern and paints it over a rectangle of a DC.
 * FillGradient and BlendRect each build a pattern, pass it to Paint and destroy it afterwards, so
 * Paint does not own its source. Coordinates stay logical until Paint moves the origin, which lets
 * pattern and rectangle share one system.
 */
#include "gdi_gradient.h"

#include <algorithm>
#include <cmath>

#include "gdi_objects.h"

using namespace gdi_internal;

namespace {

void AddStop(cairo_pattern_t* pattern, double offset, COLORREF c) {
    cairo_pattern_add_color_stop_rgb(pattern, offset, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

cairo_pattern_t* Solid(COLORREF c) {
    return cairo_pattern_create_rgb(GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Fills rect (logical coordinates) on the DC's surface with source, inside its clip.
BOOL Paint(HDC dc, const RECT& rect, cairo_pattern_t* source, double alpha) {
    DeviceContext* d = FindDC(dc);
    Surface* surface = d ? SurfaceOf(*d) : nullptr;
    if (!surface) return FALSE;
    Region area = DrawableArea(*d, *surface);
    if (area.empty() || IsEmpty(rect)) return TRUE;
    cairo_t* cr = surface->BeginCairo();
    for (const RECT& r : area) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    // The area is in surface coordinates and rect in logical ones, so the origin moves between the
    // two clips; the second narrows the first. The source is set after the move so that it follows
    // too.
    cairo_translate(cr, d->origin.x, d->origin.y);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr);
    cairo_set_source(cr, source);
    cairo_paint_with_alpha(cr, alpha);
    surface->EndCairo(cr);
    return TRUE;
}

}  // namespace

BOOL FillGradient(HDC dc, const RECT* rect, const GradientSpec& g) {
    if (!rect) return FALSE;
    const RECT& r = *rect;
    cairo_pattern_t* pattern;
    if (g.shape == GradientShape::Radial) {
        double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        // For {0, 0, 10, 10} the centre is 5 and the radius reaches the corner pixel's centre:
        // hypot(4.5, 4.5), about 6.36. A single pixel would give 0, hence the floor of 0.5 below.
        double radius = std::hypot(r.right - 0.5 - cx, r.bottom - 0.5 - cy);
        pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(radius, 0.5));
    } else {
        pattern = cairo_pattern_create_linear(g.from.x + 0.5, g.from.y + 0.5, g.to.x + 0.5, g.to.y + 0.5);
    }
    AddStop(pattern, 0, g.start & 0xFFFFFF);
    if (g.useMiddle) AddStop(pattern, std::clamp(g.balance, 0, 100) / 100.0, g.middle & 0xFFFFFF);
    AddStop(pattern, 1, g.end & 0xFFFFFF);
    // A gradient along a single pixel has only its start.
    bool degenerate = g.shape == GradientShape::Linear && g.from.x == g.to.x && g.from.y == g.to.y;
    if (degenerate) {
        cairo_pattern_destroy(pattern);
        pattern = Solid(g.start);
    }
    BOOL ok = Paint(dc, r, pattern, 1);
    cairo_pattern_destroy(pattern);
    return ok;
}

BOOL BlendRect(HDC dc, const RECT* rect, COLORREF color, int transparency) {
    if (!rect) return FALSE;
    cairo_pattern_t* solid = Solid(color);
    // Transparency 30 paints at 0.7; values outside 0 to 100 are clamped.
    BOOL ok = Paint(dc, *rect, solid, (100 - std::clamp(transparency, 0, 100)) / 100.0);
    cairo_pattern_destroy(solid);
    return ok;
}
