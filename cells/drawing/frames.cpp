/*
 * Draws edges of cells and buttons as runs of joined lines, with the colours left to the driver's
 * pen presets and its active brush. DrawRect picks one run per style. After a Line, each LineTo
 * goes on from where the last one stopped, so the order of the calls is part of the picture. Edges
 * lie on the rect's own coordinates: for 0 to 10 the lines are at 0 and 10, and a raised edge
 * fills 1 to 9.
 */
#include "cells/drawing/frames.h"

#include "platform/vcl/graphics.h"

namespace {

enum Pen { kLight = 1, kShadow = 2, kDark = 3, kGrid = 4 };

}  // namespace

void DrawRect(vDisplayDriver<TCanvas>& d, const vRect<int>& rect, vFrameStyle style, bool fill) {
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    switch (style) {
    case vfsRaised:
        d.ApplyPen(kLight);
        // Drawn from right to left so that the next line can turn down the left edge. A corner
        // left out as an end point is painted as the first point of the following line, in the pen
        // chosen by then.
        d.Line(R, T, L, T);
        d.LineTo(L, B);
        d.ApplyPen(kShadow);
        d.LineTo(R, B);
        // T - 1 makes the line reach row T, so the top right corner ends up in the shadow pen.
        d.LineTo(R, T - 1);
        if (fill) d.FillRect(L + 1, T + 1, R, B);
        break;
    case vfsOutline:
        d.Line(R, T, L, T);
        d.LineTo(L, B);
        d.LineTo(R, B);
        d.LineTo(R, T - 1);
        break;
    case vfsTopRight:
        d.ApplyPen(kLight);
        d.Line(L, T, R, T);
        d.ApplyPen(kShadow);
        d.LineTo(R, B);
        d.LineTo(L - 1, B);
        if (fill) d.FillRect(L, T + 1, R, B);
        break;
    case vfsLeftBottom:
        d.ApplyPen(kLight);
        d.Line(L, T, L, B);
        d.ApplyPen(kShadow);
        d.LineTo(R, B);
        d.LineTo(R, T);
        if (fill) d.FillRect(L + 1, T, R, B);
        break;
    case vfsGridBottomRight:
        d.ApplyPen(kGrid);
        d.Line(L, B, R, B);
        d.LineTo(R, T - 1);
        if (fill) d.FillRect(L, T, R, B);
        break;
    case vfsSunken:
        d.ApplyPen(kShadow);
        d.Line(R, T, L, T);
        d.LineTo(L, B);
        d.ApplyPen(kGrid);
        d.LineTo(R, B);
        d.LineTo(R, T - 1);
        if (fill) d.FillRect(L + 1, T + 1, R, B);
        break;
    case vfsGridBottom:
        d.ApplyPen(kGrid);
        d.Line(L, B, R + 1, B);
        if (fill) d.FillRect(L, T, R + 1, B);
        break;
    case vfsGridRight:
        d.ApplyPen(kGrid);
        d.Line(R, B, R, T - 1);
        if (fill) d.FillRect(L, T, R, B + 1);
        break;
    case vfsFill:
        // One more on both sides, because this style has no lines to cover the last column and
        // row: 0 to 10 fills 11 pixels.
        if (fill) d.FillRect(L, T, R + 1, B + 1);
        break;
    case vfsButton:
        d.ApplyPen(kLight);
        d.Line(R - 2, T, L, T);
        d.LineTo(L, B - 1);
        d.ApplyPen(kShadow);
        d.Line(L + 1, B - 1, R - 1, B - 1);
        d.LineTo(R - 1, T);
        d.ApplyPen(kDark);
        d.Line(L, B, R, B);
        d.LineTo(R, T - 1);
        if (fill) d.FillRect(L + 1, T + 1, R - 1, B - 1);
        break;
    case vfsNone:
        break;
    case vfsInverted:
        d.InvertRect(rect);
        break;
    case vfsCutButton:
    case vfsCutButtonTopLine: {
        const bool topLine = style == vfsCutButtonTopLine;
        // This area includes row T, so a fill after the lines would wipe out the dark top line.
        if (fill) d.FillRect(L + 1, T, R - 1, B - 1);
        d.ApplyPen(kGrid);
        d.Line(L, B - 1, L, B);
        d.LineTo(L + 1, B);
        d.Line(R, B - 1, R, B);
        d.LineTo(R - 1, B);
        d.ApplyPen(kLight);
        d.Line(L, topLine ? T + 1 : T, L, B - 1);
        d.ApplyPen(kShadow);
        d.Line(L + 1, B - 1, R - 1, B - 1);
        d.Line(R - 1, topLine ? T + 1 : T, R - 1, B - 1);
        d.ApplyPen(kDark);
        if (topLine) d.Line(L, T, R, T);
        d.Line(L + 2, B, R - 2, B);
        d.LineTo(R, B - 2);
        d.LineTo(R, T - 1);
        break;
    }
    case vfsPressedButton:
        d.ApplyPen(kDark);
        d.Line(R - 1, T, L, T);
        d.LineTo(L, B);
        d.ApplyPen(kShadow);
        d.Line(L + 1, B - 1, R - 1, B - 1);
        d.LineTo(R - 1, T);
        d.ApplyPen(kLight);
        d.Line(L, B, R, B);
        d.LineTo(R, T);
        if (fill) d.FillRect(L + 1, T + 1, R - 1, B - 1);
        break;
    }
}

void VertTriangle(vDisplayDriver<TCanvas>& d, const vRect<int>& rect, bool pointDown) {
    // Whole division: edges 0 and 9 put the point at 4.
    const int middle = (rect.left + rect.right) / 2;
    const int base = pointDown ? rect.top : rect.bottom;
    const int point = pointDown ? rect.bottom : rect.top;
    d.Line(rect.left, base, middle, point);
    d.LineTo(rect.right, base);
    d.LineTo(rect.left, base);
}

void TextRect(vDisplayDriver<TCanvas>& d, const vRect<int>& rect, int x, int y, const qx& text, bool transparent) {
    RECT clip{rect.left, rect.top, rect.right, rect.bottom};
    d.TextRect(clip, x, y, text, transparent);
}
