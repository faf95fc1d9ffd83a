/*
 * Renders a path into a mask of one byte per pixel, then uses the mask as a yes-or-no test while
 * PixelWriter walks the drawable pixels. The mask covers just the part of the bounds on the
 * surface, so mask and surface coordinates differ by that part's top left corner. RoundRectPath
 * only adds to the current path and leaves the fill or stroke to its caller.
 */
#include "gdi_shape_mask.h"

#include <algorithm>

#include "gdi_pixels.h"

namespace gdi_internal {

BOOL PaintShape(HDC dc, const RECT& shapeBounds, uint32_t color, const std::function<void(cairo_t*)>& path) {
    DeviceContext* d = FindDC(dc);
    return d ? PaintShape(dc, shapeBounds, color, d->rop2, path) : FALSE;
}

void RoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double ew, double eh) {
    // Radii stop at half a side, so that opposite corners cannot cross: in a box 10 wide, ew = 30
    // gives rx = 5, not 15. The edges must be in order, since std::clamp needs low <= high.
    double rx = std::clamp(ew / 2, 0.0, (right - left) / 2), ry = std::clamp(eh / 2, 0.0, (bottom - top) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        return;
    }
    constexpr double kQuarter = 1.57079632679489661923;
    auto corner = [&](double cx, double cy, double from) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + kQuarter);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    // Clockwise from the top right; cairo_arc joins each arc to the previous point with a line,
    // and these lines are the straight sides.
    corner(right - rx, top + ry, -kQuarter);
    corner(right - rx, bottom - ry, 0);
    corner(left + rx, bottom - ry, kQuarter);
    corner(left + rx, top + ry, 2 * kQuarter);
    cairo_close_path(cr);
}

BOOL PaintShape(HDC dc, const RECT& shapeBounds, uint32_t color, int rop2,
                const std::function<void(cairo_t*)>& path) {
    PixelWriter w(dc);
    if (!w.Valid()) return FALSE;
    // Only the part on the surface is rendered, however far the shape reaches.
    RECT bounds = Intersect(shapeBounds, w.Whole());
    int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0) return TRUE;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return FALSE;
    }
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -bounds.left, -bounds.top);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    path(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    w.ForEach(bounds, [&](uint32_t& pixel, int x, int y) {
        if (coverage[(y - bounds.top) * stride + (x - bounds.left)] != 0) pixel = Mix(rop2, pixel, color);
    });
    cairo_surface_destroy(mask);
    return TRUE;
}

}  // namespace gdi_internal
