/*
 * Paints from back to front: the background, the lines between white keys over the full height,
 * then the black keys, which hide the upper part of the lines they straddle.
 */
#include "octave_picture.h"

namespace {

constexpr int kUnit = 10;  // pixels per semitone
constexpr int kHeight = 92;
// The edges between the seven white keys, in semitones.
constexpr double kWhiteEdges[] = {1.5, 3.5, 5, 6.5, 8.5, 10.5};
constexpr int kBlackKeys[] = {1, 3, 6, 8, 10};

}  // namespace

void DrawOctavePicture(TBitmap& picture, double blackKeyRatio) {
    picture.SetSize(12 * kUnit, kHeight);
    TCanvas& c = *picture.Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = static_cast<TColor>(0xF4F4F4);
    c.FillRect({0, 0, 12 * kUnit, kHeight});
    c.Pen.Color = static_cast<TColor>(0x808080);
    c.Pen.Width = 1;
    for (double edge : kWhiteEdges) {
        const int x = static_cast<int>(edge * kUnit);
        c.MoveTo(x, 0);
        c.LineTo(x, kHeight);
    }
    c.MoveTo(0, 0);
    c.LineTo(0, kHeight);
    // A ratio of 15/23 ends the black keys at 92 * 15 / 23 = 60.
    const int blackBottom = static_cast<int>(kHeight * blackKeyRatio);
    c.Brush.Color = static_cast<TColor>(0x202020);
    // The right edge is exclusive, so key 1 fills columns 11 to 18 of its 10 to 19.
    for (int k : kBlackKeys) c.FillRect({k * kUnit + 1, 0, (k + 1) * kUnit - 1, blackBottom});
}
