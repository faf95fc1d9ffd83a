/*
 * Draws a picture's silhouette in two system colours to give the disabled look, with a bitmap
 * reduced to a test of which pixels belong to its shape.
 */
#include "disabled_picture.h"

#include <utility>

#include "platform/win/gdi/gdi.h"

void DrawDisabledShape(TCanvas& canvas, int x, int y, int width, int height, const std::function<bool(int, int)>& shown) {
    const TColor highlight = static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT));
    const TColor shadow = static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW));
    // The shadow pass must come second so that it covers the highlight where they overlap. Each
    // pixel is tested once per pass, so shown must answer the same both times.
    for (const auto& [offset, color] : {std::pair{1, highlight}, std::pair{0, shadow}})
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
                if (shown(px, py)) canvas.SetPixel(x + px + offset, y + py + offset, color);
}

void DrawDisabledBitmap(TCanvas& canvas, int x, int y, TBitmap& bitmap) {
    const bool keyed = bitmap.Transparent;
    const COLORREF key = keyed ? ColorToRGB(bitmap.EffectiveTransparentColor()) : 0;
    TCanvas& source = *bitmap.Canvas();
    DrawDisabledShape(canvas, x, y, bitmap.Width(), bitmap.Height(),
                      [&](int px, int py) { return !keyed || ColorToRGB(source.Pixel(px, py)) != key; });
}
