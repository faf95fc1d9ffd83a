/*
 * Draws on small bitmaps and reads the pixels back to check resizing, pen modes, transparent and
 * stretched copies and text, besides plain colour conversion. The tests that draw make their own
 * bitmaps, and the one that switches the test font on also switches it off, so they do not depend
 * on each other. Within a test, canvas settings stay in force until changed, so the order of the
 * calls matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/graphics.h"
#include "platform/win/gdi_fonts.h"

namespace {

// Lists the pixels row by row, so that two states of a bitmap can be compared as a whole.
std::vector<TColor> PixelsOf(TBitmap& b) {
    std::vector<TColor> p;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) p.push_back(b.Canvas()->Pixel(x, y));
    return p;
}

TEST(VclGraphics, ColoursResolveSystemValues) {
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(192, 192, 192));
    EXPECT_EQ(ColorToRGB(0xE0F0F0), RGB(240, 240, 224));
    EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
}

TEST(VclGraphics, BitmapStartsWhiteAndKeepsItsPixelsWhenResized) {
    TBitmap b;
    b.SetSize(4, 3);
    EXPECT_EQ(b.Canvas()->Pixel(3, 2), clWhite);
    b.Canvas()->SetPixel(1, 1, clRed);
    // (1, 1) lies in both the old 4 x 3 and the new 6 x 2 area and is kept; column 5 is new and
    // white.
    b.SetSize(6, 2);
    EXPECT_EQ(b.Canvas()->Pixel(1, 1), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(5, 1), clWhite);
    b.SetSize(0, 0);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_THROW(b.SetSize(100000, 10), EOutOfResources);
}

TEST(VclGraphics, CanvasPenModesAndTheSharedDcState) {
    TBitmap b;
    b.SetSize(16, 16);
    TCanvas& c = *b.Canvas();
    c.Brush.Color = clNavy;
    c.FillRect({0, 0, 16, 8});
    auto before = PixelsOf(b);
    c.Pen.Mode = pmNotXor;
    c.Pen.Color = 0x3399CC;
    // Under pmNotXor the second pass cancels the first: white becomes 0x3399CC, then white again.
    // Both passes must start at the same point.
    for (int pass = 0; pass < 2; ++pass) {
        c.MoveTo(0, 0);
        c.LineTo(15, 12);
        c.Rectangle(2, 2, 12, 12);
    }
    c.Brush.Style = bsClear;
    EXPECT_EQ(PixelsOf(b), before);

    // GDI calls on Handle see what the canvas selected.
    c.Pen.Mode = pmCopy;
    c.Pen.Color = clRed;
    c.LineTo(15, 13);
    LOGPEN lp{};
    GetObject(GetCurrentObject(c.Handle(), OBJ_PEN), sizeof lp, &lp);
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
}

TEST(VclGraphics, TransparentDrawSkipsTheBottomLeftColour) {
    TBitmap sprite;
    sprite.SetSize(3, 2);
    sprite.Canvas()->Brush.Color = clGreen;
    sprite.Canvas()->FillRect({0, 0, 3, 2});
    sprite.Canvas()->SetPixel(1, 0, clRed);
    sprite.Transparent = true;
    TBitmap target;
    target.SetSize(4, 3);
    // The key is green, from sprite pixel (0, 1). Red (1, 0) lands on (2, 1).
    target.Canvas()->Draw(1, 1, sprite);
    EXPECT_EQ(target.Canvas()->Pixel(2, 1), clRed);
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), clWhite) << "the key colour is left out";
    sprite.Transparent = false;
    target.Canvas()->Draw(1, 1, sprite);
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), clGreen);
}

TEST(VclGraphics, CopyRectStretchesAndMergeCopyAndsWithTheBrush) {
    TBitmap src, dst;
    src.SetSize(2, 1);
    src.Canvas()->SetPixel(0, 0, 0x0F0F0F);
    src.Canvas()->SetPixel(1, 0, 0xF0F0F0);
    dst.SetSize(4, 2);
    dst.Canvas()->CopyRect({0, 0, 4, 2}, *src.Canvas(), {0, 0, 2, 1});
    EXPECT_EQ(dst.Canvas()->Pixel(1, 1), 0x0F0F0F);
    EXPECT_EQ(dst.Canvas()->Pixel(2, 0), 0xF0F0F0);
    dst.Canvas()->CopyMode = cmMergeCopy;
    dst.Canvas()->Brush.Color = 0x00FF33;
    dst.Canvas()->CopyRect({0, 0, 4, 2}, *src.Canvas(), {0, 0, 2, 1});
    // Target x 3 comes from source x 1: 0xF0F0F0 AND the brush 0x00FF33.
    EXPECT_EQ(dst.Canvas()->Pixel(3, 0), 0x00F030);
}

TEST(VclGraphics, TextMeasuresThroughTheFontSize) {
    UseTestFont(true);
    TBitmap b;
    b.SetSize(40, 20);
    b.Canvas()->Font.Name = "Tahoma";
    b.Canvas()->Font.Size = 8;  // 11 pixels: advance 5, ascent 9, descent 2
    // Four characters of 5 pixels each; the height below is 9 + 2.
    EXPECT_EQ(b.Canvas()->TextWidth("abcd"), 20);
    EXPECT_EQ(b.Canvas()->TextHeight("abcd"), 11);
    b.Canvas()->Font.Color = clRed;
    b.Canvas()->Brush.Style = bsClear;
    // The character cell covers x 0 to 4, so x 5 keeps the white of the new bitmap.
    b.Canvas()->TextOut(0, 0, "a");
    EXPECT_EQ(b.Canvas()->Pixel(0, 5), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(5, 5), clWhite);
    UseTestFont(false);
}

}  // namespace
