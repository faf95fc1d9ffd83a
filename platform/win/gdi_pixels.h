#pragma once
// Direct pixel access to the surface of a DC, clipped to its drawable area.
#include <vector>

#include "platform/win/gdi_objects.h"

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
    RECT Whole() const { return {0, 0, surface_->width, surface_->height}; }
    bool Inside(int x, int y) const { return Contains(area_, x, y); }
    uint32_t& At(int x, int y) { return pixels_[static_cast<size_t>(y) * stride_ + x]; }
    // Combines one pixel with a colour under a mix mode, when inside the clip.
    void Plot(int x, int y, uint32_t color, int rop2) {
        if (Inside(x, y)) At(x, y) = Mix(rop2, At(x, y), color);
    }
    // Applies f to every drawable pixel of r.
    template <typename F>
    void ForEach(const RECT& r, F f) {
        for (const RECT& a : area_) {
            RECT cut = Intersect(a, r);
            for (int y = cut.top; y < cut.bottom; ++y)
                for (int x = cut.left; x < cut.right; ++x)
                    if (!InEarlier(a, x, y)) f(At(x, y), x, y);
        }
    }

private:
    // True when an earlier rectangle of the area already holds (x, y): overlapping rectangles
    // must not apply a mix twice.
    bool InEarlier(const RECT& current, int x, int y) const;

    DeviceContext* dc_ = nullptr;
    Surface* surface_ = nullptr;
    uint32_t* pixels_ = nullptr;
    int stride_ = 0;
    Region area_;
};

}  // namespace gdi_internal
