/*
 * Paints gradients and translucent fills straight into the pixels of a canvas's surface. Draw
 * gives each pixel a position t between the start and end colours, turns it into a colour with
 * Mix, and blends that over the old pixel when a transparency is set. FillBlended does the same
 * blending with a single colour.
 */
#include "chart_gradient.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win/gdi/gdi_pixels.h"

namespace {

// Surface pixels are 0x00RRGGBB; colours are 0x00BBGGRR.
uint32_t SurfacePixel(TColor color) {
    // ColorToRGB comes first because a TColor may name a system colour. Red and blue then swap
    // places: 0x0000FFFF becomes 0x00FFFF00.
    const COLORREF c = ColorToRGB(color);
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Blends each 8-bit channel separately. t must lie in 0 to 1, or a channel could spill into its
// neighbour; halfway between 0 and 255 is 127.5, rounded to 128.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

}  // namespace

void TChartGradient::Assign(const TPersistent* source) {
    auto* g = dynamic_cast<const TChartGradient*>(source);
    if (!g) return TPersistent::Assign(source);
    Visible = g->Visible;
    Direction = g->Direction;
    StartColor = g->StartColor;
    MidColor = g->MidColor;
    EndColor = g->EndColor;
    Balance = g->Balance;
}

void TChartGradient::Draw(TCanvas& canvas, const TRect& rect, int transparency) const {
    gdi_internal::PixelWriter w(canvas.Handle());
    if (!w.Valid() || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    const uint32_t start = SurfacePixel(StartColor), end = SurfacePixel(EndColor);
    const bool threeColours = MidColor != clNone;
    const uint32_t mid = threeColours ? SurfacePixel(MidColor) : 0;
    // Keeping the balance within 1 to 99 % leaves both divisors in colourAt above zero.
    const double balance = std::clamp(Balance, 1, 99) / 100.0;
    const double width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;
    const double cx = rect.Left + width / 2, cy = rect.Top + height / 2;
    const double radius = std::hypot(width / 2, height / 2);
    const double opacity = (100 - std::clamp(transparency, 0, 100)) / 100.0;
    const auto colourAt = [&](int x, int y) {
        double t = 0;  // 0 at the start colour, 1 at the end colour
        switch (Direction) {
        // Dividing by height - 1 gives the last row exactly the end colour: of 11 rows, the sixth
        // has t = 0.5. A single row takes the start colour.
        case gdTopBottom: t = height > 1 ? (y - rect.Top) / (height - 1) : 0; break;
        case gdBottomTop: t = height > 1 ? (rect.Bottom - 1 - y) / (height - 1) : 0; break;
        case gdLeftRight: t = width > 1 ? (x - rect.Left) / (width - 1) : 0; break;
        case gdRightLeft: t = width > 1 ? (rect.Right - 1 - x) / (width - 1) : 0; break;
        case gdFromCenter:
            // The end colour lies in the centre and the start colour at the edges; 0.5 moves the
            // measurement to the pixel's middle.
            t = 1 - std::max(std::fabs(x + 0.5 - cx) / (width / 2), std::fabs(y + 0.5 - cy) / (height / 2));
            break;
        case gdRadial: t = 1 - std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius; break;
        }
        t = std::clamp(t, 0.0, 1.0);
        if (!threeColours) return Mix(start, end, t);
        // With a Balance of 25, t = 0.4 lies (0.4 - 0.25) / 0.75 = 0.2 of the way from the middle
        // colour to the end.
        return t < balance ? Mix(start, mid, t / balance) : Mix(mid, end, (t - balance) / (1 - balance));
    };
    // A gradient along one axis has one colour per row or column of the surface's part: worked
    // out once each.
    const bool rows = Direction == gdTopBottom || Direction == gdBottomTop;
    const bool columns = Direction == gdLeftRight || Direction == gdRightLeft;
    const RECT whole = w.Whole();
    // Clipping to the surface bounds the table, however far rect reaches outside it.
    const int first = rows ? std::max<int>(rect.Top, whole.top) : std::max<int>(rect.Left, whole.left);
    const int last = rows ? std::min<int>(rect.Bottom, whole.bottom) : std::min<int>(rect.Right, whole.right);
    std::vector<uint32_t> line;
    if (rows || columns)
        for (int k = first; k < last; ++k) line.push_back(rows ? colourAt(rect.Left, k) : colourAt(k, rect.Top));
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    w.ForEach(r, [&](uint32_t& px, int x, int y) {
        const int k = (rows ? y : x) - first;
        // Centre and radial gradients leave the table empty and compute every pixel.
        const uint32_t colour =
            (rows || columns) && k >= 0 && k < static_cast<int>(line.size()) ? line[static_cast<size_t>(k)] : colourAt(x, y);
        px = opacity >= 1 ? colour : Mix(px, colour, opacity);
    });
}

void FillBlended(TCanvas& canvas, const TRect& rect, TColor color, int transparency) {
    gdi_internal::PixelWriter w(canvas.Handle());
    if (!w.Valid()) return;
    const uint32_t c = SurfacePixel(color);
    // A transparency of 30 gives 0.7, so the result is 70 % new colour; values outside 0 to 100
    // are clamped.
    const double opacity = (100 - std::clamp(transparency, 0, 100)) / 100.0;
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    w.ForEach(r, [&](uint32_t& px, int, int) { px = Mix(px, c, opacity); });
}
