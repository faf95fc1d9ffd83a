#pragma once
// Gradients and blended rectangles, drawn through Cairo patterns on a DC (the chart's panel
// and shape gradients, its colour bands and blended rectangles). The DC's clip applies.
#include "gdi.h"

enum class GradientShape { Linear, Radial };

struct GradientSpec {
    GradientShape shape = GradientShape::Linear;
    // Linear: from the centre of pixel `from` (start colour) to the centre of pixel `to` (end
    // colour), constant across. Radial: the start colour at the rectangle's centre, the end
    // colour at its corners.
    POINT from{};
    POINT to{};
    COLORREF start = 0;
    COLORREF end = 0;
    bool useMiddle = false;
    COLORREF middle = 0;
    int balance = 50;  // where the middle colour lies, in % of the way
};

BOOL FillGradient(HDC dc, const RECT* rect, const GradientSpec& gradient);
// Paints color over rect with opacity (100 - transparency) %.
BOOL BlendRect(HDC dc, const RECT* rect, COLORREF color, int transparency);
