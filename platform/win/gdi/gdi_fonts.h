#pragma once
// Realised fonts: the metrics and the drawing of a LOGFONTA at its pixel size.
//
// Text is measured and drawn at the same whole-pixel advances, so that measuring and drawing
// never disagree. Two implementations stand behind one interface: the real faces through
// Cairo's FreeType/fontconfig backend, and a deterministic test font (UseTestFont) that draws
// boxes with our own code, for pixel tests independent of a FreeType version.
#include <memory>
#include <string_view>

#include "gdi_objects.h"

namespace gdi_internal {

// Where a run of text lies on a surface: the top-left of its cell at (x, y), its baseline
// turned counter-clockwise by escapement tenths of a degree (900: reading bottom to top).
// Local coordinates run along the text (u) and down from the cell's top (v).
struct TextFrame {
    int x = 0;
    int y = 0;
    int escapement = 0;
};

// Fills the local rectangle [left, right) x [top, bottom) of a frame, inside clip. Quarter
// turns map pixels exactly; other angles fill the turned rectangle aliased.
void FillLocalRect(Surface& surface, const Region& clip, const TextFrame& frame, const RECT& local, uint32_t color);

class RealFont {
public:
    virtual ~RealFont() = default;
    int ascent = 0;
    int descent = 0;
    int advance[256] = {};
    // Underline and strike-out bands: the top row below the cell's top and the thickness.
    int underlineTop = 0;
    int underlineSize = 1;
    int strikeOutTop = 0;
    int strikeOutSize = 1;
    // Draws bytes (Windows-1251) in the frame, glyph i at u = offsets[i]. Only pixels inside
    // clip are touched.
    virtual void Draw(Surface& surface, const Region& clip, const TextFrame& frame, std::string_view bytes,
                      const int* offsets, uint32_t color) const = 0;
};

// The realised font for a font object; cached, valid for the life of the process.
const RealFont& Realize(const LOGFONTA& font);

}  // namespace gdi_internal

// Unit tests switch all text to the test font: em size e (from lfHeight as GDI reads it) has
// ascent e - e / 4, descent e / 4, and every byte advances max(1, e / 2) pixels. A glyph of a
// byte above the space is a box of rows [top + ascent / 4, top + ascent) and columns
// [x, x + advance - 1). The underline is the row at top + ascent, the strike-out the row at
// top + (ascent / 4 + ascent) / 2, both one pixel thick.
void UseTestFont(bool on);
