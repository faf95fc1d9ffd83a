#pragma once
// Realised fonts: the metrics and the drawing of a LOGFONTA at its pixel size.
//
// Text is measured and drawn at the same whole-pixel advances, so that measuring and drawing
// never disagree. Two implementations stand behind one interface: the real faces through
// Cairo's FreeType/fontconfig backend, and a deterministic test font (UseTestFont) that draws
// boxes with our own code, for pixel tests independent of a FreeType version.
#include <memory>
#include <string_view>

#include "platform/win/gdi_objects.h"

namespace gdi_internal {

class RealFont {
public:
    virtual ~RealFont() = default;
    int ascent = 0;
    int descent = 0;
    int advance[256] = {};
    // Draws bytes (Windows-1251) with the top of the cell at y, glyph i at x + offsets[i].
    // Only pixels inside clip are touched.
    virtual void Draw(Surface& surface, const Region& clip, int x, int y, std::string_view bytes,
                      const int* offsets, uint32_t color) const = 0;
};

// The realised font for a font object; cached, valid for the life of the process.
const RealFont& Realize(const LOGFONTA& font);

}  // namespace gdi_internal

// Unit tests switch all text to the test font: em size e (from lfHeight as GDI reads it) has
// ascent e - e / 4, descent e / 4, and every byte advances max(1, e / 2) pixels. A glyph of a
// byte above the space is a box of rows [top + ascent / 4, top + ascent) and columns
// [x, x + advance - 1).
void UseTestFont(bool on);
