#pragma once
// Image strips: a picture holding the frames of a control side by side or stacked.
//
// Threads: the UI thread only.
#include <cstdint>

#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/core/rect.h"

class TBitmap;
class TImage;

// The brush colour a strip-drawn control starts with (its pen starts as TPen's default).
constexpr TColor kStripControlBrushColor = 15778317;

// The brush a strip-drawn control starts with.
inline TBrush StripControlBrush() {
    TBrush brush;
    brush.Color = kStripControlBrushColor;
    return brush;
}

enum ORIENTATION : uint8_t { orAuto, orVertical, orHorizontal };

struct StripMetrics {
    bool horizontal = false;
    int frameWidth = 0;
    int frameHeight = 0;
    int frameCount = 0;

    // Frame i's rectangle in the picture.
    TRect FrameRect(int i) const;
};

// The frames of a width x height picture: square frames along its longer side unless a
// direction with a forced count (> 0) splits it evenly. A picture smaller than a frame has none.
StripMetrics CalcStripMetrics(int width, int height, ORIENTATION orientation, int forcedCount);

// The bitmap of an image's picture; null without one.
TBitmap* StripBitmap(TImage* image);

// Copies source rectangle s of an image's picture to (x, y) of target, leaving out the
// picture's transparent colour when the image is transparent.
void DrawImagePart(TBitmap& target, int x, int y, TImage& image, const TRect& s);
