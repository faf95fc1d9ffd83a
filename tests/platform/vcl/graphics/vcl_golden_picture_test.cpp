// A composed picture drawn with the real faces, compared with a stored PNG. Regenerate it
// deliberately when the drawing is meant to change:
//   BROVANTA_UPDATE_GOLDEN=1 test_platform --gtest_filter='GoldenPicture*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/win/gdi/gdi_gradient.h"
#include "platform/win/gdi/gdi_png.h"

namespace {

constexpr int kCanvasPictureWidth = 200;
constexpr int kCanvasPictureHeight = 120;

// A raised bevel of one pixel: highlight on the top and left, shadow on the bottom and right.
void Bevel(TCanvas& c, const TRect& r) {
    c.Pen.Color = clBtnHighlight;
    // GDI leaves the end point of a polyline undrawn. The top right pixel is therefore left to the
    // shadow, and the lower line runs on to Left - 1 so that the bottom left pixel is covered too.
    POINT upper[] = {{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right - 1, r.Top}};
    c.Polyline(upper, 3);
    c.Pen.Color = clBtnShadow;
    POINT lower[] = {{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left - 1, r.Bottom - 1}};
    c.Polyline(lower, 3);
}

// Paints in layers on one canvas, so order counts: later steps cover earlier ones, and brush, pen
// and font settings last until they are changed. The clear brush set before the first text, for
// instance, keeps the gradient visible behind the white text.
void Compose(TBitmap& b) {
    b.SetSize(kCanvasPictureWidth, kCanvasPictureHeight);
    TCanvas& c = *b.Canvas();
    c.Brush.Color = clBtnFace;
    c.FillRect({0, 0, kCanvasPictureWidth, kCanvasPictureHeight});
    Bevel(c, {0, 0, kCanvasPictureWidth, kCanvasPictureHeight});
    Bevel(c, {4, 4, kCanvasPictureWidth - 4, 40});

    RECT band{6, 44, kCanvasPictureWidth - 30, 64};
    GradientSpec g;
    g.from = {band.left, 0};
    // The right edge of a RECT is exclusive: the band fills columns 6 to 169, and the end colour
    // belongs to 169.
    g.to = {band.right - 1, 0};
    g.start = RGB(0, 0, 128);
    g.end = RGB(16, 132, 208);
    FillGradient(c.Handle(), &band, g);

    c.Brush.Style = bsClear;
    c.Font.Name = "Arial";
    c.Font.Size = 10;
    c.Font.Style = TFontStyles() << fsBold;
    c.Font.Color = clBlack;
    c.TextOut(10, 10, cp1251::FromUtf8("Brovanta Сэмплер").c_str());
    c.Font.Name = "Courier New";
    c.Font.Size = 9;
    c.Font.Style = TFontStyles() << fsUnderline;
    c.Font.Color = clWhite;
    c.TextOut(10, 47, "0123 ABC xyz");
    c.Font.Name = "Tahoma";
    c.Font.Style = TFontStyles();
    c.Font.Color = clNavy;
    RECT centred{6, 70, kCanvasPictureWidth - 6, 90};
    // The calls on dc bypass the canvas, so the Tahoma settings above must reach the DC first.
    HDC dc = c.Handle();
    c.TextWidth("");  // selects the canvas's font into the DC
    DrawTextA(dc, "&Centred text", -1, &centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER);

    // A label reading bottom to top, as the chart's marks at angle 90.
    LOGFONTA turned{};
    // Negative means the character height in pixels rather than the cell height; the escapement
    // below is in tenths of a degree.
    turned.lfHeight = -11;
    turned.lfWeight = FW_NORMAL;
    turned.lfEscapement = 900;
    std::strcpy(turned.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&turned);
    HGDIOBJ previous = SelectObject(dc, font);
    SetTextColor(dc, RGB(128, 0, 0));
    TextOutA(dc, 176, 38, "90 deg", 6);
    // The font has to be out of the DC before it can be deleted, and the one selected earlier goes
    // back in.
    SelectObject(dc, previous);
    DeleteObject(font);

    c.Brush.Style = bsSolid;
    c.Brush.Color = clWhite;
    c.Pen.Color = clMaroon;
    c.RoundRect(10, 94, 60, 114, 8, 8);
    POINT triangle[] = {{70, 112}, {90, 94}, {110, 112}};
    c.Brush.Color = clGreen;
    c.Polygon(triangle, 3);
    // XOR with white inverts what is there: a channel of 192 becomes 63.
    c.Pen.Mode = pmXor;
    c.Pen.Color = clWhite;
    c.MoveTo(120, 94);
    c.LineTo(190, 114);
    c.Pen.Mode = pmCopy;
}

// Gives the rows from the top as 0x00RRGGBB, the layout the PNG calls use. A COLORREF keeps red in
// its low byte, so red and blue trade places: 0x000080 becomes 0x800000.
std::vector<uint32_t> RgbPixelsOf(TBitmap& b) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            COLORREF c = ColorToRGB(b.Canvas()->Pixel(x, y));
            pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    return pixels;
}

TEST(GoldenPicture, ComposedPictureMatchesTheStoredOne) {
    TBitmap b;
    Compose(b);
    std::vector<uint32_t> drawn = RgbPixelsOf(b);
    const std::string golden = std::string(BROVANTA_PLATFORM_GOLDEN_DIR) + "/composed.png";
    // Any value turns this on, even 0. The skip ends the test before the comparison, so writing a
    // new picture is not reported as a pass.
    if (std::getenv("BROVANTA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WritePngFile(golden, kCanvasPictureWidth, kCanvasPictureHeight, drawn.data()));
        GTEST_SKIP() << "wrote " << golden;
    }
    int width = 0, height = 0;
    std::vector<uint32_t> stored;
    ASSERT_TRUE(ReadPngFile(golden, width, height, stored, int64_t{kCanvasPictureWidth} * kCanvasPictureHeight)) << golden;
    // These stop the test, since the loop below uses indices of drawn on stored.
    ASSERT_EQ(width, kCanvasPictureWidth);
    ASSERT_EQ(height, kCanvasPictureHeight);
    // Glyph rasterisation may move with the FreeType version: a few pixels may differ, and
    // those only a little.
    constexpr int kChannelTolerance = 48;
    // Of 200 * 120 = 24000 pixels, 240 may differ; 241 fail the test.
    constexpr double kDifferingShare = 0.01;
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        bool near = true;
        // One channel more than 48 off is enough to count the pixel, and it counts once.
        for (int shift : {0, 8, 16}) {
            int a = static_cast<int>((drawn[i] >> shift) & 0xFF), s = static_cast<int>((stored[i] >> shift) & 0xFF);
            near = near && std::abs(a - s) <= kChannelTolerance;
        }
        differing += near ? 0 : 1;
    }
    if (differing > kDifferingShare * drawn.size()) {
        std::string dump = (std::filesystem::temp_directory_path() / "brovanta-composed-actual.png").string();
        WritePngFile(dump, kCanvasPictureWidth, kCanvasPictureHeight, drawn.data());
        ADD_FAILURE() << differing << " pixels differ; the picture drawn is in " << dump;
    }
}

}  // namespace
