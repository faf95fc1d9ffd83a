/*
 * Divides a picture into equal frames and copies rectangles out of it. CalcStripMetrics settles
 * direction, frame size and count from the picture's size, FrameRect turns an index into a source
 * rectangle, and DrawImagePart copies such a rectangle unscaled, doing nothing when there is no
 * filled bitmap.
 */
#include "knob_strip.h"

#include "platform/vcl/graphics/image.h"
#include "platform/win/gdi/gdi.h"

// The index is not checked against frameCount, so it has to lie between 0 and frameCount - 1.
TRect StripMetrics::FrameRect(int i) const {
    const int w = frameWidth, h = frameHeight;
    return horizontal ? TRect{i * w, 0, (i + 1) * w, h} : TRect{0, i * h, w, (i + 1) * h};
}

StripMetrics CalcStripMetrics(int width, int height, ORIENTATION orientation, int forcedCount) {
    StripMetrics m;
    auto square = [&](bool horizontal) {
        m.horizontal = horizontal;
        m.frameWidth = m.frameHeight = horizontal ? height : width;
        // A 100 x 30 picture taken as horizontal gives 30-pixel frames and a count of 3, the last
        // 10 columns unused. A frame side of 0 gives a count of 0 instead of a division by zero.
        m.frameCount = m.frameWidth > 0 ? (horizontal ? width : height) / m.frameWidth : 0;
    };
    switch (orientation) {
    case orAuto: square(width >= height); break;
    case orVertical:
        if (forcedCount <= 0) {
            square(false);
        } else {
            m.frameWidth = width;
            m.frameHeight = height / forcedCount;
            m.frameCount = forcedCount;
        }
        break;
    case orHorizontal:
        if (forcedCount <= 0) {
            square(true);
        } else {
            m.horizontal = true;
            m.frameWidth = width / forcedCount;
            m.frameHeight = height;
            m.frameCount = forcedCount;
        }
        break;
    }
    return m;
}

TBitmap* StripBitmap(TImage* image) { return image ? static_cast<TBitmap*>(image->Picture()->Graphic()) : nullptr; }

void DrawImagePart(TBitmap& target, int x, int y, TImage& image, const TRect& s) {
    TBitmap* bitmap = StripBitmap(&image);
    if (!bitmap || bitmap->Empty()) return;
    const int w = s.Right - s.Left, h = s.Bottom - s.Top;
    HDC to = target.Canvas()->Handle(), from = bitmap->Canvas()->Handle();
    if (image.Transparent())
        TransparentBlt(to, x, y, w, h, from, s.Left, s.Top, w, h, ColorToRGB(bitmap->EffectiveTransparentColor()));
    else
        BitBlt(to, x, y, w, h, from, s.Left, s.Top, SRCCOPY);
}
