#include "cells/drawing/frames.h"

#include <gtest/gtest.h>

#include <string>

#include "drawing_surface.h"

namespace {

// The colours of the pen presets and of the brush the frames fill with.
const std::map<COLORREF, char> kLegend = {
    {0xFFFFFF, '.'}, {0xFFFFF0, 'l'}, {0x808080, 's'}, {0x000000, 'k'}, {0xC0C0C0, 'g'}, {0x800000, 'f'},
};

// Each style drawn with fill into (1, 1, 6, 5) of an 8 × 7 area, brush 6 active.
std::string Frame(int style) {
    DrawingSurface surface(8, 7);
    surface.driver.ApplyBrush(6);
    surface.driver.ApplyPen(3);  // what style 1 draws with
    DrawRect(surface.driver, vRect<int>(1, 1, 6, 5), static_cast<vFrameStyle>(style), true);
    return surface.Picture(kLegend, 0, 0, 8, 7);
}

TEST(Frames, EachStyleDrawsItsLinesAndFill) {
    const char* const expected[] = {
        // 0: raised edge, filled inside the light top-left and the shadow bottom-right
        "........\n"
        ".llllls.\n"
        ".lffffs.\n"
        ".lffffs.\n"
        ".lffffs.\n"
        ".ssssss.\n"
        "........\n",
        // 1: outline in the selected pen, never filled
        "........\n"
        ".kkkkkk.\n"
        ".k....k.\n"
        ".k....k.\n"
        ".k....k.\n"
        ".kkkkkk.\n"
        "........\n",
        // 2: light top, shadow right and bottom
        "........\n"
        ".llllls.\n"
        ".fffffs.\n"
        ".fffffs.\n"
        ".fffffs.\n"
        ".ssssss.\n"
        "........\n",
        // 3: light left, shadow bottom and right
        "........\n"
        ".lffff..\n"
        ".lffffs.\n"
        ".lffffs.\n"
        ".lffffs.\n"
        ".ssssss.\n"
        "........\n",
        // 4: grid lines at the bottom and right, filled inside them
        "........\n"
        ".fffffg.\n"
        ".fffffg.\n"
        ".fffffg.\n"
        ".fffffg.\n"
        ".gggggg.\n"
        "........\n",
        // 5: sunken edge
        "........\n"
        ".sssssg.\n"
        ".sffffg.\n"
        ".sffffg.\n"
        ".sffffg.\n"
        ".gggggg.\n"
        "........\n",
        // 6: grid line at the bottom, one past the right
        "........\n"
        ".ffffff.\n"
        ".ffffff.\n"
        ".ffffff.\n"
        ".ffffff.\n"
        ".gggggg.\n"
        "........\n",
        // 7: grid line at the right; the fill takes in the bottom row
        "........\n"
        ".fffffg.\n"
        ".fffffg.\n"
        ".fffffg.\n"
        ".fffffg.\n"
        ".fffffg.\n"
        "........\n",
        // 8: plain fill including the right and bottom edges
        "........\n"
        ".ffffff.\n"
        ".ffffff.\n"
        ".ffffff.\n"
        ".ffffff.\n"
        ".ffffff.\n"
        "........\n",
        // 9: raised button
        "........\n"
        ".llll.k.\n"
        ".lfffsk.\n"
        ".lfffsk.\n"
        "..ssssk.\n"
        ".kkkkkk.\n"
        "........\n",
        // 10: nothing
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n"
        "........\n",
        // 11: inverted, without fill
        "........\n"
        ".kkkkk..\n"
        ".kkkkk..\n"
        ".kkkkk..\n"
        ".kkkkk..\n"
        "........\n"
        "........\n",
        // 12: button with cut corners, filled first
        "........\n"
        ".lfffsk.\n"
        ".lfffsk.\n"
        ".lfffsk.\n"
        ".gssskg.\n"
        ".g.kk.g.\n"
        "........\n",
        // 13: the same with a dark top line
        "........\n"
        ".kkkkkk.\n"
        ".lfffsk.\n"
        ".lfffsk.\n"
        ".gssskg.\n"
        ".g.kk.g.\n"
        "........\n",
        // 14: pressed button
        "........\n"
        ".kkkkk..\n"
        ".kfffsl.\n"
        ".kfffsl.\n"
        ".kssssl.\n"
        ".llllll.\n"
        "........\n",
    };
    for (int style = 0; style <= 14; ++style) EXPECT_EQ(Frame(style), expected[style]) << "style " << style;
    EXPECT_EQ(Frame(15), expected[10]);
}

TEST(Frames, TrianglesPointDownOrUp) {
    DrawingSurface surface(9, 12);
    surface.driver.ApplyPen(3);
    VertTriangle(surface.driver, vRect<int>(1, 1, 7, 4), true);
    VertTriangle(surface.driver, vRect<int>(1, 7, 7, 10), false);
    EXPECT_EQ(surface.Picture(kLegend, 0, 0, 9, 12),
              ".........\n"
              ".kkkkkkk.\n"
              "..k...k..\n"
              "...k.k...\n"
              "....k....\n"
              ".........\n"
              ".........\n"
              "....k....\n"
              "...k.k...\n"
              "..k...k..\n"
              ".kkkkkkk.\n"
              ".........\n");
}

}  // namespace
