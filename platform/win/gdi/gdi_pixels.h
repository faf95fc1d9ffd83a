#pragma once
// Direct pixel access to the surface of a DC, clipped to its drawable area. Coordinates are
// the DC's logical ones; the writer moves them by the DC's origin.
#include <vector>

#include "gdi_objects.h"

namespace gdi_internal {

class PixelWriter {
public:
    // Valid() is false when dc is no DC or has no surface.
    explicit PixelWriter(HDC dc);
    ~PixelWriter();
    PixelWriter(const PixelWriter&) = delete;
    PixelWriter& operator=(const PixelWriter&) = delete;

    bool Valid() const { return pixels_ != nullptr; }
    DeviceContext& Dc() { return *dc_; }
    // The part of the surface the DC may touch, in logical coordinates.
    RECT Whole() const;
    bool Inside(int x, int y) const { return Contains(area_, x + ox_, y + oy_); }
    uint32_t& At(int x, int y) { return pixels_[static_cast<size_t>(y + oy_) * stride_ + x + ox_]; }
    // Combines one pixel with a colour under a mix mode, when inside the clip.
    void Plot(int x, int y, uint32_t color, int rop2) {
        if (Inside(x, y)) At(x, y) = Mix(rop2, At(x, y), color);
    }
    // Applies f(pixel, x, y) to every drawable pixel of r.
    template <typename F>
    void ForEach(const RECT& r, F f) {
        RECT moved{r.left + ox_, r.top + oy_, r.right + ox_, r.bottom + oy_};
        for (const RECT& a : area_) {
            RECT cut = Intersect(a, moved);
            if (IsEmpty(cut)) continue;
            // Only a part that an earlier rectangle meets needs the per-pixel test.
            const bool met = MetEarlier(a, cut);
            for (int y = cut.top; y < cut.bottom; ++y)
                for (int x = cut.left; x < cut.right; ++x)
                    if (!met || !InEarlier(a, x, y)) f(pixels_[static_cast<size_t>(y) * stride_ + x], x - ox_, y - oy_);
        }
    }

private:
    // True when an earlier rectangle of the area already holds (x, y): overlapping rectangles
    // must not apply a mix twice.
    bool InEarlier(const RECT& current, int x, int y) const;
    // True when an earlier rectangle of the area meets part, a part of current.
    bool MetEarlier(const RECT& current, const RECT& part) const;

    DeviceContext* dc_ = nullptr;
    Surface* surface_ = nullptr;
    uint32_t* pixels_ = nullptr;
    int stride_ = 0;
    int ox_ = 0, oy_ = 0;
    Region area_;  // surface coordinates
};

}  // namespace gdi_internal
