/*
 * Draws a Cairo path in the DC's mix mode by rendering it to a mask and mixing the colour into
 * each drawable pixel that the mask covers.
 */
#include "platform/win/gdi_shape_mask.h"

#include "platform/win/gdi_pixels.h"

namespace gdi_internal {

BOOL PaintShape(HDC dc, const RECT& shapeBounds, uint32_t color, const std::function<void(cairo_t*)>& path) {
    PixelWriter w(dc);
    if (!w.Valid()) return FALSE;
    // Only the part on the surface is rendered, however far the shape reaches.
    RECT bounds = Intersect(shapeBounds, w.Whole());
    int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // A shape wholly off the surface counts as painted, and Cairo is never asked for a mask
    // without area.
    if (width <= 0 || height <= 0) return TRUE;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return FALSE;
    }
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Lets path use surface coordinates although the mask begins at the corner of bounds; the
    // lookup below subtracts the same corner.
    cairo_translate(cr, -bounds.left, -bounds.top);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    path(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    int rop2 = w.Dc().rop2;
    w.ForEach(bounds, [&](uint32_t& pixel, int x, int y) {
        if (coverage[(y - bounds.top) * stride + (x - bounds.left)] != 0) pixel = Mix(rop2, pixel, color);
    });
    // Only now, since coverage points into the mask's own memory.
    cairo_surface_destroy(mask);
    return TRUE;
}

}  // namespace gdi_internal
