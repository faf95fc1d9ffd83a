// The deterministic test font: boxes drawn by our own code.
#include <algorithm>

#include "platform/win/gdi_fonts.h"

namespace gdi_internal {
namespace {

class TestFont final : public RealFont {
public:
    // Em 16 gives ascent 12, descent 4 and advance 8; the floor of 1 keeps the pen moving for an
    // em below 2.
    explicit TestFont(int em) {
        ascent = em - em / 4;
        descent = em / 4;
        std::fill(std::begin(advance), std::end(advance), std::max(1, em / 2));
    }
    void Draw(Surface& surface, const Region& clip, int x, int y, std::string_view bytes, const int* offsets,
              uint32_t color) const override {
        uint32_t* pixels = surface.BeginPixels();
        int stride = surface.StridePixels();
        for (size_t i = 0; i < bytes.size(); ++i) {
            auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte <= ' ') continue;
            int left = x + offsets[i];
            // With em 16, a pen at x = 10 and y = 5, the box covers rows 8 to 16 and columns 10 to
            // 16; right and bottom are exclusive.
            RECT box{left, y + ascent / 4, left + advance[byte] - 1, y + ascent};
            for (const RECT& c : clip) {
                // A clip rectangle that misses the box gives reversed edges, and the loops below
                // do not run. Overlapping ones only store the same colour again.
                RECT cut = Intersect(box, c);
                for (int py = cut.top; py < cut.bottom; ++py)
                    for (int px = cut.left; px < cut.right; ++px) pixels[static_cast<size_t>(py) * stride + px] = color;
            }
        }
        surface.EndPixels();
    }
};

}  // namespace

std::unique_ptr<RealFont> MakeTestFont(int em) { return std::make_unique<TestFont>(em); }

}  // namespace gdi_internal
