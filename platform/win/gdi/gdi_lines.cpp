// Lines: 1-pixel pens rasterised here (Bresenham, end point left out, every mix mode), wider
// pens stroked by Cairo into a mask that is then mixed onto the pixels.
#include <cmath>
#include <functional>

#include "gdi_pixels.h"
#include "gdi_shape_mask.h"

using namespace gdi_internal;

namespace {

// On/off run lengths of the styled 1-pixel pens.
struct Pattern {
    int on;
    int off;
};
Pattern PatternOf(UINT style) {
    switch (style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    default: return {1, 0};
    }
}

// Draws from a to b without b. The pattern phase runs on across the segments of a polyline.
// On a tie between two pixels the minor coordinate steps together with the major one (the
// error term is compared with >= and <=).
void ThinSegment(PixelWriter& w, POINT a, POINT b, const LOGPEN& pen, int& phase) {
    Pattern pattern = PatternOf(pen.lopnStyle);
    uint32_t ink = PixelOf(pen.lopnColor);
    uint32_t gap = PixelOf(w.Dc().bkColor);
    bool opaqueGaps = w.Dc().bkMode == OPAQUE;
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        bool on = pattern.off == 0 || phase % (pattern.on + pattern.off) < pattern.on;
        if (on)
            w.Plot(x, y, ink, w.Dc().rop2);
        else if (opaqueGaps)
            w.Plot(x, y, gap, w.Dc().rop2);
        ++phase;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

cairo_line_cap_t CapOf(UINT style) {
    switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return CAIRO_LINE_CAP_SQUARE;
    case PS_ENDCAP_FLAT: return CAIRO_LINE_CAP_BUTT;
    default: return CAIRO_LINE_CAP_ROUND;
    }
}

BOOL DrawPolyline(HDC dc, const POINT* points, int count) {
    DeviceContext* d = FindDC(dc);
    if (!d || !points || count < 2) return d && points && count >= 0;
    GdiObject* pen = FindKind(d->pen, OBJ_PEN);
    if (!pen || (pen->pen.lopnStyle & PS_STYLE_MASK) == PS_NULL) return TRUE;
    if (pen->pen.lopnWidth.x <= 1) {
        PixelWriter w(dc);
        if (!w.Valid()) return FALSE;
        int phase = 0;
        for (int i = 1; i < count; ++i) ThinSegment(w, points[i - 1], points[i], pen->pen, phase);
        return TRUE;
    }
    // Wide pens draw solid, as GDI's cosmetic styles apply to 1-pixel pens only.
    int width = pen->pen.lopnWidth.x;
    RECT bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        bounds.left = std::min(bounds.left, points[i].x);
        bounds.top = std::min(bounds.top, points[i].y);
        bounds.right = std::max(bounds.right, points[i].x);
        bounds.bottom = std::max(bounds.bottom, points[i].y);
    }
    bounds = {bounds.left - width, bounds.top - width, bounds.right + width + 1, bounds.bottom + width + 1};
    UINT style = pen->pen.lopnStyle;
    return PaintShape(dc, bounds, PixelOf(pen->pen.lopnColor), [&](cairo_t* cr) {
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CapOf(style));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int i = 0; i < count; ++i) {
            if (i == 0)
                cairo_move_to(cr, points[i].x + 0.5, points[i].y + 0.5);
            else
                cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        }
        cairo_stroke(cr);
    });
}

}  // namespace

BOOL LineTo(HDC dc, int x, int y) {
    DeviceContext* d = FindDC(dc);
    if (!d) return FALSE;
    POINT segment[2] = {d->position, {x, y}};
    d->position = {x, y};
    return DrawPolyline(dc, segment, 2);
}

BOOL Polyline(HDC dc, const POINT* points, int count) { return DrawPolyline(dc, points, count); }
