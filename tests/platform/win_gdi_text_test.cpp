/*
 * Draws text into an in-memory bitmap and reads the pixels back, to check that text measuring and
 * text drawing agree. A canvas holds the device context, bitmap and font for one test, and the
 * mask it yields turns pixels into text that a failed comparison prints legibly. Tests on the
 * fixture switch to a test font with known metrics and so expect exact numbers; the last test goes
 * without it and checks a real face by bounds only.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/font_faces.h"
#include "platform/win/gdi.h"
#include "platform/win/gdi_fonts.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 255);

struct TextCanvas {
    TextCanvas(int w, int h, LONG height, const char* face = "Tahoma") : width(w), rows(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        oldBitmap = SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        LOGFONTA lf{};
        // A negative height asks for the em size rather than the cell height, so -8 means an em of
        // 8 pixels.
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, face);
        font = CreateFontIndirectA(&lf);
        oldFont = SelectObject(dc, font);
        SetTextColor(dc, kInk);
    }
    // The old objects go back in first, since GDI does not delete a bitmap or font properly while
    // a device context still has it selected.
    ~TextCanvas() {
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Each row ends in a newline, so pixel (x, y) sits at index y * (width + 1) + x.
    std::string Mask(COLORREF c) const {
        std::string s;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < width; ++x) s += GetPixel(dc, x, y) == c ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    int width, rows;
    HDC dc;
    HBITMAP bitmap;
    HFONT font;
    HGDIOBJ oldBitmap, oldFont;
};

class GdiTestFontText : public ::testing::Test {
protected:
    void SetUp() override { UseTestFont(true); }
    void TearDown() override { UseTestFont(false); }
};

TEST_F(GdiTestFontText, MeasuringMatchesTheFontAndCharacterExtra) {
    TextCanvas c(10, 10, -8);  // em 8: ascent 6, descent 2, advance 4
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "abc", 3, &size));
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 8);
    SetTextCharacterExtra(c.dc, 2);
    GetTextExtentPoint32A(c.dc, "abc", 3, &size);
    // The extra is added after every character, the last included: 3 * (4 + 2) = 18.
    EXPECT_EQ(size.cx, 18);
    int widths[3];
    ASSERT_TRUE(GetCharWidth32A(c.dc, 'a', 'c', widths));
    // Still 4 with the extra of 2 set: character widths leave it out.
    EXPECT_EQ(widths[2], 4);
    EXPECT_FALSE(GetCharWidth32A(c.dc, 250, 300, widths));
    char face[LF_FACESIZE];
    EXPECT_EQ(GetTextFaceA(c.dc, sizeof face, face), 6);
    EXPECT_STREQ(face, "Tahoma") << "the face asked for, not its substitute";
}

TEST_F(GdiTestFontText, GlyphsLandWhereMeasuringPutsThemOnAnOpaqueBackground) {
    TextCanvas c(10, 9, -8);
    SetBkColor(c.dc, RGB(255, 255, 0));
    TextOutA(c.dc, 1, 0, "a b", 3);
    EXPECT_EQ(c.Mask(kInk),
              "..........\n"
              ".###.....#\n"  // the third glyph starts at 1 + 8 and runs past the edge
              ".###.....#\n"
              ".###.....#\n"
              ".###.....#\n"
              ".###.....#\n"
              "..........\n..........\n..........\n");
    EXPECT_EQ(GetPixel(c.dc, 4, 0), RGB(255, 255, 0)) << "the cell is filled in the background colour";
    // The cell is 8 high and starts at 0, so it covers rows 0 to 7.
    EXPECT_EQ(GetPixel(c.dc, 1, 8), kWhite) << "below the cell";
}

TEST_F(GdiTestFontText, ClippedTextNeverLeavesItsRectangle) {
    TextCanvas c(12, 8, -8);
    SetBkMode(c.dc, TRANSPARENT);
    // Right and bottom are exclusive: columns 2 to 6 and rows 2 and 3 may change.
    RECT r{2, 2, 7, 4};
    ExtTextOutA(c.dc, 0, 0, ETO_CLIPPED | ETO_OPAQUE, &r, "WWW", 3, nullptr);
    std::string mask = c.Mask(kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (!inside) {
                // 13 is the 12 columns plus the newline; '#' here marks a pixel still white.
                EXPECT_EQ(mask[y * 13 + x], '#') << x << "," << y;
            }
        }
    EXPECT_EQ(GetPixel(c.dc, 2, 2), kInk);
    // Column 3 is the gap closing the first glyph's 4-pixel cell.
    EXPECT_EQ(GetPixel(c.dc, 3, 2), RGB(255, 255, 255)) << "the opaque rectangle is the background colour";
}

TEST(GdiFaces, TheFaceTableAndTheInstalledFaces) {
    EXPECT_EQ(MappedFaceFamily("arial"), "Liberation Sans");
    EXPECT_EQ(MappedFaceFamily("Arial Narrow"), "Liberation Sans Narrow");
    EXPECT_EQ(MappedFaceFamily("Courier New"), "Liberation Mono");
    EXPECT_EQ(MappedFaceFamily("Tahoma"), "DejaVu Sans");
    EXPECT_EQ(MappedFaceFamily("Symbol"), "DejaVu Sans");

    // A real face: whole-pixel advances, and drawing stays in the measured cell.
    TextCanvas c(60, 30, -16, "Arial");
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "Hello", 5, &size));
    EXPECT_GT(size.cx, 20);
    EXPECT_GE(size.cy, 16);
    SetBkMode(c.dc, TRANSPARENT);
    TextOutA(c.dc, 0, 0, "Hello", 5);
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (GetPixel(c.dc, x, y) != kWhite) {
                ++inked;
                EXPECT_LT(x, size.cx + 1);
                EXPECT_LT(y, size.cy);
            }
    // Without this, a canvas left blank would pass the bounds checks above.
    EXPECT_GT(inked, 20);
}

}  // namespace
