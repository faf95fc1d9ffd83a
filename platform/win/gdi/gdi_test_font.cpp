// The deterministic test font: boxes drawn by our own code.
#include <algorithm>

#include "gdi_fonts.h"

namespace gdi_internal {
namespace {

class TestFont final : public RealFont {
public:
    explicit TestFont(int em) {
        ascent = em - em / 4;
        descent = em / 4;
        std::fill(std::begin(advance), std::end(advance), std::max(1, em / 2));
        underlineTop = ascent;
        // Half way down the glyph box, which spans ascent / 4 to ascent: em 16 has ascent 12, so
        // (3 + 12) / 2 = 7.
        strikeOutTop = (ascent / 4 + ascent) / 2;
    }
    void Draw(Surface& surface, const Region& clip, const TextFrame& frame, std::string_view bytes, const int* offsets,
              uint32_t color) const override {
        for (size_t i = 0; i < bytes.size(); ++i) {
            auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte <= ' ') continue;
            // The right edge is exclusive and one short of the advance, leaving a gap between
            // neighbours: advance 8 inks 7 columns, advance 1 inks none.
            FillLocalRect(surface, clip, frame, {offsets[i], ascent / 4, offsets[i] + advance[byte] - 1, ascent}, color);
        }
    }
};

}  // namespace

std::unique_ptr<RealFont> MakeTestFont(int em) { return std::make_unique<TestFont>(em); }

}  // namespace gdi_internal
