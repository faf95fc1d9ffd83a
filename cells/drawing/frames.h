#pragma once
// Frames of cells, buttons and panels drawn through any display driver, with its pen and
// brush presets: 1 light, 2 shadow, 3 dark, 4 grid grey. Lines leave out their end point and
// fills leave out the right and bottom edges, as GDI draws them.
//
// Styles: 0 raised edge, 1 outline in the pen already selected, 2 top and right edges, 3 left
// and bottom edges, 4 grid lines at the bottom and right, 5 sunken edge, 6 grid line at the
// bottom, 7 grid line at the right, 8 plain fill, 9 raised button, 10 nothing, 11 inverted,
// 12 and 13 buttons with cut corners (13 with a dark top line), 14 pressed button. Any other
// value draws nothing.
//
// Threads: the UI thread, inside a paint cycle.
#include "display_driver.h"

#include <cstdint>

class TCanvas;

enum vFrameStyle : uint8_t {
    vfsRaised = 0,
    vfsOutline = 1,
    vfsTopRight = 2,
    vfsLeftBottom = 3,
    vfsGridBottomRight = 4,
    vfsSunken = 5,
    vfsGridBottom = 6,
    vfsGridRight = 7,
    vfsFill = 8,
    vfsButton = 9,
    vfsNone = 10,
    vfsInverted = 11,
    vfsCutButton = 12,
    vfsCutButtonTopLine = 13,
    vfsPressedButton = 14,
};

// The frame of style in rect; fill also fills the inside with the active brush (styles 12 and
// 13 fill before their lines, the others after; 1, 10 and 11 never fill).
void DrawRect(vDisplayDriver<TCanvas>& driver, const vRect<int>& rect, vFrameStyle style, bool fill);

// The outline of a triangle in the current pen, its point at the middle of the bottom edge
// (pointDown) or of the top edge.
void VertTriangle(vDisplayDriver<TCanvas>& driver, const vRect<int>& rect, bool pointDown);

// Text written at (x, y), clipped to rect.
void TextRect(vDisplayDriver<TCanvas>& driver, const vRect<int>& rect, int x, int y, const qx& text,
              bool transparent);
