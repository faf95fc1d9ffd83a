/*
 * Gives clipped access to a DC's pixels and computes the mix modes. The constructor resolves the
 * DC to its surface, takes the drawable area and origin once and then opens the pixels; the
 * destructor closes them, so one writer's lifetime brackets one direct drawing.
 */
#include "gdi_pixels.h"

namespace gdi_internal {

uint32_t Mix(int rop2, uint32_t d, uint32_t p) {
    // rop2 - 1 is the truth table of (pen, destination): bit 3 for (1, 1), bit 2 for (1, 0),
    // bit 1 for (0, 1), bit 0 for (0, 0).
    unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    // A rop2 of 13 gives table 12 (binary 1100): the first two terms join to p, whatever d holds.
    uint32_t r = 0;
    if (table & 8) r |= p & d;
    if (table & 4) r |= p & ~d;
    if (table & 2) r |= ~p & d;
    if (table & 1) r |= ~p & ~d;
    return r & 0xFFFFFF;
}

PixelWriter::PixelWriter(HDC dc) : dc_(FindDC(dc)) {
    if (!dc_) return;
    surface_ = SurfaceOf(*dc_);
    if (!surface_) return;
    area_ = DrawableArea(*dc_, *surface_);
    ox_ = dc_->origin.x;
    oy_ = dc_->origin.y;
    pixels_ = surface_->BeginPixels();
    stride_ = surface_->StridePixels();
}

PixelWriter::~PixelWriter() {
    if (pixels_) surface_->EndPixels();
}

RECT PixelWriter::Whole() const {
    RECT whole{0, 0, surface_->width, surface_->height};
    if (dc_->limited) whole = Intersect(whole, dc_->limit);
    return {whole.left - ox_, whole.top - oy_, whole.right - ox_, whole.bottom - oy_};
}

bool PixelWriter::InEarlier(const RECT& current, int x, int y) const {
    for (const RECT& r : area_) {
        // Compared by address, so current must be an element of area_ itself, not a copy.
        if (&r == &current) return false;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

bool PixelWriter::MetEarlier(const RECT& current, const RECT& part) const {
    for (const RECT& r : area_) {
        if (&r == &current) return false;
        if (!IsEmpty(Intersect(r, part))) return true;
    }
    return false;
}

}  // namespace gdi_internal
