#pragma once
// Shapes Cairo draws (wide lines, ellipses): the shape is rendered aliased into an A8 mask over
// its bounds, then every covered pixel inside the DC's clip is mixed with the colour under the
// DC's mix mode, so that XOR and NOT-XOR apply to Cairo's shapes as to our own lines.
#include <functional>

#include "gdi_objects.h"

namespace gdi_internal {

// path draws (fills or strokes) in surface coordinates on a cairo_t with its source set.
BOOL PaintShape(HDC dc, const RECT& bounds, uint32_t color, const std::function<void(cairo_t*)>& path);
// The same with the mix mode given (text backgrounds are copied whatever the DC's mode).
BOOL PaintShape(HDC dc, const RECT& bounds, uint32_t color, int rop2, const std::function<void(cairo_t*)>& path);

// The rectangle's path with corners of quarter ellipses ellipseWidth x ellipseHeight.
void RoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double ellipseWidth,
                   double ellipseHeight);

}  // namespace gdi_internal
