/*
 * Draws on small in-memory bitmaps and compares pixels read back with values that can be worked
 * out by hand, then does the same for pictures loaded from files, streams and resources. Canvas
 * settings such as Pen and Brush persist between calls and reach the GDI device context behind
 * Handle, so later checks in a test often rest on settings made earlier. Colours are TColor
 * values, 0x00BBGGRR. Failed loads must throw and leave the old content in place.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/vcl/graphics/graphics.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/gdi/gdi_resources.h"
#include "support/temp_dir.h"

namespace {

// Takes a snapshot, row by row from the top, for comparing a bitmap before and after drawing.
std::vector<TColor> ColorsOf(TBitmap& b) {
    std::vector<TColor> p;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) p.push_back(b.Canvas()->Pixel(x, y));
    return p;
}

// The blue byte is the highest in a TColor: 0xE0F0F0 is red 240, green 240, blue 224. clBtnFace
// stands for a system colour and has to be looked up.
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
    // Wider and lower in one call: what fits in both sizes stays, and the new columns are white.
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
    auto before = ColorsOf(b);
    c.Pen.Mode = pmNotXor;
    c.Pen.Color = 0x3399CC;
    // NOT XOR undoes itself when repeated: black under 0x3399CC turns into 0xCC6633, and the
    // second pass makes it black again. MoveTo must be inside the loop, as LineTo moves the
    // position.
    for (int pass = 0; pass < 2; ++pass) {
        c.MoveTo(0, 0);
        c.LineTo(15, 12);
        c.Rectangle(2, 2, 12, 12);
    }
    c.Brush.Style = bsClear;
    EXPECT_EQ(ColorsOf(b), before);

    // GDI calls on Handle see what the canvas selected.
    c.Pen.Mode = pmCopy;
    c.Pen.Color = clRed;
    c.LineTo(15, 13);
    LOGPEN lp{};
    GetObject(GetCurrentObject(c.Handle(), OBJ_PEN), sizeof lp, &lp);
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
}

TEST(VclGraphics, FontSizeAndHeightAreOneValueAndChangesAreTold) {
    TFont font;
    int changes = 0;
    font.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &font);
        ++changes;
    };
    struct Case {
        int size, height;
    };
    // Height is -(size * 96 / 72) rounded, so 8 gives -10.67 and thus -11; back again, 11 * 72 /
    // 96 = 8.25 gives 8.
    for (Case c : {Case{8, -11}, Case{10, -13}, Case{12, -16}, Case{9, -12}}) {
        font.Size = c.size;
        EXPECT_EQ(font.Height, c.height);
        EXPECT_EQ(font.Size, c.size);
    }
    EXPECT_EQ(changes, 3) << "8 was already the size";
    font.Height = 20;  // a cell height reads back as a negative size
    EXPECT_EQ(font.Size, -15);
    font.Name = "Tahoma";
    font.Name = "Tahoma";
    font.Style << fsBold;
    EXPECT_TRUE(font.Style.Contains(fsBold));
    // Three more since the loop: height, name and style. Setting the same name again is no change.
    EXPECT_EQ(changes, 6);

    TFont copy(font);
    EXPECT_FALSE(copy.OnChange) << "a copy has no handler";
    EXPECT_EQ(copy.Name, "Tahoma");
    TFont other;
    font = other;  // Assign: one change for all properties
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(font.Size, 8);
    EXPECT_TRUE(font.OnChange) << "Assign keeps the handler";
}

// Follows which pen the DC holds while canvas calls and direct GDI calls are mixed.
TEST(VclGraphics, TheCanvasReselectsOnlyWhatChanged) {
    TBitmap b;
    b.SetSize(4, 2);
    TCanvas& c = *b.Canvas();
    c.Pen.Color = clRed;
    c.MoveTo(0, 0);
    c.LineTo(4, 0);
    // A pen selected by direct GDI calls stays while the canvas's pen is unchanged.
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    // Returns the canvas's red pen, kept to see later whether it was deleted.
    HGDIOBJ canvasPen = SelectObject(c.Handle(), green);
    c.MoveTo(0, 1);
    // The end point is not drawn, so this covers x 0 and 1, and the navy line below starts at 2.
    c.LineTo(2, 1);
    EXPECT_EQ(c.Pixel(0, 1), 0x00FF00);
    // The new colour makes the canvas select a pen of its own again, which takes green out of the
    // DC, so that the test can delete it at the end.
    c.Pen.Color = clNavy;
    c.LineTo(4, 1);
    EXPECT_EQ(c.Pixel(2, 1), clNavy);
    EXPECT_EQ(GetObjectType(canvasPen), 0u) << "the canvas let go of its old pen";
    DeleteObject(green);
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
    // Sprite pixel (1, 0) lands on (2, 1). The key is the green at the sprite's bottom left, so
    // (0, 0), also green, leaves the target white at (1, 1).
    target.Canvas()->Draw(1, 1, sprite);
    EXPECT_EQ(target.Canvas()->Pixel(2, 1), clRed);
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), clWhite) << "the key colour is left out";
    sprite.Transparent = false;
    target.Canvas()->Draw(1, 1, sprite);
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), clGreen);

    // Stretched, and with the key of a monochrome bitmap: white.
    TBitmap wide;
    wide.SetSize(6, 4);
    wide.Canvas()->Brush.Color = clNavy;
    wide.Canvas()->FillRect({0, 0, 6, 4});
    sprite.Transparent = true;
    // Each sprite pixel becomes 2 x 2, so red (1, 0) fills x 2 to 3, y 0 to 1.
    wide.Canvas()->StretchDraw({0, 0, 6, 4}, sprite);
    EXPECT_EQ(wide.Canvas()->Pixel(2, 0), clRed);
    EXPECT_EQ(wide.Canvas()->Pixel(3, 1), clRed);
    EXPECT_EQ(wide.Canvas()->Pixel(0, 3), clNavy);
    sprite.Monochrome = true;
    EXPECT_EQ(sprite.EffectiveTransparentColor(), clWhite);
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
    // The source is ANDed with the target's brush: 0xF0F0F0 & 0x00FF33 = 0x00F030.
    EXPECT_EQ(dst.Canvas()->Pixel(3, 0), 0x00F030);
    // Drawing a bitmap also copies under CopyMode (the image panel's stretch).
    dst.Canvas()->Brush.Color = 0x0000FF;
    dst.Canvas()->StretchDraw({0, 0, 4, 2}, src);
    EXPECT_EQ(dst.Canvas()->Pixel(3, 1), 0x0000F0);
}

TEST(VclGraphics, TextMeasuresThroughTheFontSize) {
    // This switch lives outside the test and gives glyphs fixed metrics; it is turned off at the
    // end so that later tests do not measure with it.
    UseTestFont(true);
    TBitmap b;
    b.SetSize(40, 20);
    b.Canvas()->Font.Name = "Tahoma";
    b.Canvas()->Font.Size = 8;  // 11 pixels: advance 5, ascent 9, descent 2
    EXPECT_EQ(b.Canvas()->TextWidth("abcd"), 20);
    EXPECT_EQ(b.Canvas()->TextHeight("abcd"), 11);
    b.Canvas()->Font.Color = clRed;
    b.Canvas()->Brush.Style = bsClear;
    b.Canvas()->TextOut(0, 0, "a");
    EXPECT_EQ(b.Canvas()->Pixel(0, 5), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(5, 5), clWhite);
    POINT at{};
    GetCurrentPositionEx(b.Canvas()->Handle(), &at);
    EXPECT_EQ(at.x, 5) << "TextOut moves the pen to the end of the text";
    // TextRect: clipped, and opaque in the brush colour unless the brush is clear.
    b.Canvas()->Brush.Style = bsSolid;
    b.Canvas()->Brush.Color = clNavy;
    // The text starts at x 12 and would run to 22, but the rectangle ends before 14. Row 15 lies
    // below the 11-pixel text and shows the fill.
    b.Canvas()->TextRect({10, 0, 14, 20}, 12, 0, "ab");
    EXPECT_EQ(b.Canvas()->Pixel(10, 15), clNavy);
    EXPECT_EQ(b.Canvas()->Pixel(12, 5), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(14, 5), clWhite);
    UseTestFont(false);
}

}  // namespace

namespace {

TEST(VclPictures, BitmapFilesAndStreamsRoundTripAndBadFilesKeepThePicture) {
    testing_support::TempDir dir;
    TBitmap b;
    b.SetSize(3, 2);
    b.Canvas()->SetPixel(0, 0, 0x123456);
    b.Canvas()->SetPixel(2, 1, clRed);
    b.SaveToFile(dir.file("a.bmp").c_str());
    b.SaveToPngFile(dir.file("a.png").c_str());

    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    // The last name differs in case from the file written, and still has to load.
    for (const char* name : {"a.bmp", "a.png", "A.BMP"}) {
        picture.LoadFromFile(dir.file(name).c_str());
        ASSERT_EQ(picture.Width(), 3) << name;
        EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(0, 0), 0x123456) << name;
        EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(2, 1), clRed) << name;
    }
    EXPECT_EQ(changes, 3);
    picture.Bitmap()->SetSize(5, 5);
    EXPECT_EQ(changes, 4) << "a change of the graphic reaches the picture";

    std::ofstream(dir.file("bad.bmp"), std::ios::binary) << "BM not really";
    std::ofstream(dir.file("bad.png"), std::ios::binary) << "PNG not really";
    // Broken BMP data, broken PNG data, an extension that is not accepted and a missing file all
    // give the same exception, and no change is reported.
    for (const char* name : {"bad.bmp", "bad.png", "a.gif", "missing.bmp"})
        EXPECT_THROW(picture.LoadFromFile(dir.file(name).c_str()), EInvalidGraphic) << name;
    EXPECT_EQ(picture.Width(), 5) << "the picture keeps what it held";
    EXPECT_EQ(changes, 4);

    TMemoryStream stream;
    // Two bytes in front prove that saving and loading work from the stream's position and not
    // from its start.
    stream.Write("xy", 2);
    b.SaveToStream(stream);
    stream.Seek(2, soFromBeginning);
    TBitmap fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_EQ(fromStream.Canvas()->Pixel(2, 1), clRed);
    TPicture copy;
    copy.Assign(&picture);
    EXPECT_EQ(copy.Width(), 5);
    // Assign copies the graphic; sharing it would tie both pictures to one bitmap.
    EXPECT_NE(copy.Graphic(), picture.Graphic());
}

}  // namespace

namespace {

TEST(VclPictures, CompiledInBitmapsAreFoundByName) {
    // Name matching ignores case, but the type has to match as well.
    EXPECT_NE(FindResourceA(nullptr, "tvgleft1", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "TVGLEFT1", reinterpret_cast<LPCSTR>(uintptr_t{3})), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "NOSUCH", RT_BITMAP), nullptr);
    TBitmap arrow;
    arrow.LoadFromResourceName(nullptr, "TVGRITE1");
    EXPECT_EQ(arrow.Width(), 7);
    EXPECT_EQ(arrow.Canvas()->Pixel(0, 3), clBlack);
    EXPECT_EQ(arrow.EffectiveTransparentColor(), clWhite);
    EXPECT_THROW(arrow.LoadFromResourceName(nullptr, "NOSUCH"), EResNotFound);
    EXPECT_EQ(arrow.Width(), 7);
}

}  // namespace
