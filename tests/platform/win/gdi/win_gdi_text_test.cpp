/*
 * Draws and measures text through GDI calls on a small memory bitmap and checks the pixels that
 * come back. A canvas starts as white paper with one font and blue ink, and its mask turns the
 * pixels of one colour into rows of # and . to compare with a picture or a second canvas. The
 * fixture's tests run on a test font of plain blocks with a fixed advance, so expected pixels can
 * be worked out by hand. The last test runs without the fixture on installed faces, where it
 * mostly checks bounds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/gdi/font_faces.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_fonts.h"

namespace {

constexpr COLORREF kWhitePaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 255);

struct TextCanvas {
    // The bitmap has to be selected before the fill, because drawing goes into whatever bitmap the
    // DC holds. The face name must fit lfFaceName, which is LF_FACESIZE bytes including the ending
    // zero.
    TextCanvas(int w, int h, LONG height, const char* face = "Tahoma") : width(w), rows(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        oldBitmap = SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        LOGFONTA lf{};
        // A negative height asks for the em size and a positive one for the cell height, so -8
        // means an em of 8 pixels.
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, face);
        font = CreateFontIndirectA(&lf);
        oldFont = SelectObject(dc, font);
        SetTextColor(dc, kInk);
    }
    // The old font and bitmap go back first, since GDI objects must not be deleted while a DC
    // holds them. A font that a test creates itself is not freed here.
    ~TextCanvas() {
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Only an exact colour match gives '#'. A row is width + 1 characters with its newline, so
    // pixel (x, y) sits at y * (width + 1) + x; the tests cut out rows with that sum.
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

// The switch is turned off again after each test, so that tests outside this fixture get real
// faces.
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
    // The extra is added after each character, the last one included: 3 * (4 + 2) = 18.
    SetTextCharacterExtra(c.dc, 2);
    GetTextExtentPoint32A(c.dc, "abc", 3, &size);
    EXPECT_EQ(size.cx, 18);
    int widths[3];
    ASSERT_TRUE(GetCharWidth32A(c.dc, 'a', 'c', widths));
    // The width stays at the plain advance of 4, although the extra of 2 is still set.
    EXPECT_EQ(widths[2], 4);
    // 300 is beyond the last single-byte character, 255, so the range is refused.
    EXPECT_FALSE(GetCharWidth32A(c.dc, 250, 300, widths));
    char face[LF_FACESIZE];
    EXPECT_EQ(GetTextFaceA(c.dc, sizeof face, face), 6);
    EXPECT_STREQ(face, "Tahoma") << "the face asked for, not its substitute";
}

TEST_F(GdiTestFontText, GlyphsLandWhereMeasuringPutsThemOnAnOpaqueBackground) {
    TextCanvas c(10, 9, -8);
    SetBkColor(c.dc, RGB(255, 255, 0));
    // With an advance of 4 the cells start at x = 1, 5 and 9. On a canvas 10 wide, only the first
    // column of "b" fits.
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
    EXPECT_EQ(GetPixel(c.dc, 1, 8), kWhitePaper) << "below the cell";
}

TEST_F(GdiTestFontText, ClippedTextNeverLeavesItsRectangle) {
    TextCanvas c(12, 8, -8);
    // Transparent mode stops the glyph cells from painting a background, so only ETO_OPAQUE fills,
    // and only within r.
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{2, 2, 7, 4};
    ExtTextOutA(c.dc, 0, 0, ETO_CLIPPED | ETO_OPAQUE, &r, "WWW", 3, nullptr);
    // The mask is of the paper here, so '#' outside the rectangle means that the pixel was left
    // untouched.
    std::string mask = c.Mask(kWhitePaper);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (!inside) {
                EXPECT_EQ(mask[y * 13 + x], '#') << x << "," << y;
            }
        }
    // The first W covers columns 0 to 2, so x = 2 is its last inked column and x = 3 is the gap
    // before the next glyph.
    EXPECT_EQ(GetPixel(c.dc, 2, 2), kInk);
    EXPECT_EQ(GetPixel(c.dc, 3, 2), RGB(255, 255, 255)) << "the opaque rectangle is the background colour";
}

// Pixels of a test-font font of em 8 (ascent 6, advance 4): a glyph is rows [1, 6) and three columns.
TEST_F(GdiTestFontText, DrawTextAlignsClipsAndUnderlinesPrefixes) {
    struct Case {
        const char* text;
        UINT format;
        int left, top, height;  // where the first glyph lands, and the result
    };
    // "ab" is 8 wide and 8 high in a 20 x 12 box. Centred, it starts at x = (20 - 8) / 2 = 6 and y
    // = (12 - 8) / 2 = 2, with ink from row 3 and a result of 2 + 8 = 10. Right-aligned, it starts
    // at 20 - 8 = 12. Two lines give 16, but DT_SINGLELINE keeps "\n" from starting a second one.
    for (Case k : {Case{"ab", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 6, 3, 10}, Case{"ab", DT_SINGLELINE | DT_RIGHT, 12, 1, 8},
                   Case{"a\r\nb", DT_LEFT, 0, 1, 16}, Case{"a\nb", DT_SINGLELINE, 0, 1, 8}}) {
        TextCanvas c(20, 16, -8);
        SetBkMode(c.dc, TRANSPARENT);
        RECT r{0, 0, 20, 12};
        EXPECT_EQ(DrawTextA(c.dc, k.text, -1, &r, k.format), k.height) << k.text;
        EXPECT_EQ(GetPixel(c.dc, k.left, k.top), kInk) << k.text << " " << k.format;
        // Ink must not begin a column earlier. For left = 0 this reads x = -1, outside the bitmap,
        // which must not come back as ink.
        EXPECT_NE(GetPixel(c.dc, k.left - 1, k.top), kInk) << k.text << " " << k.format;
        EXPECT_EQ(GetPixel(c.dc, 0, 9) == kInk, std::strchr(k.text, '\r') != nullptr) << "second line at 8 + 1";
    }

    TextCanvas c(24, 12, -8);
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{0, 0, 10, 12};
    // This draws three glyphs, a, & and b, at x = 0, 4 and 8. The box ends at 10, so b keeps only
    // columns 8 and 9.
    DrawTextA(c.dc, "&a&&b", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(c.Mask(kInk).substr(6 * 25, 25), "####....................\n") << "the underline under the first byte, clipped";
    EXPECT_EQ(GetPixel(c.dc, 4, 1), kInk) << "&& draws one &";
    EXPECT_EQ(GetPixel(c.dc, 9, 1), kInk);
    EXPECT_NE(GetPixel(c.dc, 10, 1), kInk) << "clipped at the rectangle";
    RECT wide{0, 0, 4, 12};
    TextCanvas n(24, 12, -8);
    SetBkMode(n.dc, TRANSPARENT);
    // The tab moves b to x = 32, off the 24-pixel canvas, so the row shows only "&" and "a".
    DrawTextA(n.dc, "&a\tb", -1, &wide, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
    EXPECT_EQ(n.Mask(kInk).substr(25, 25), "###.###.................\n") << "& and a, past the rectangle";
    EXPECT_NE(GetPixel(n.dc, 0, 6), kInk) << "no underline without a prefix";
    TextCanvas t(40, 12, -8);
    SetBkMode(t.dc, TRANSPARENT);
    RECT tabs{0, 0, 40, 12};
    DrawTextA(t.dc, "a\tb", -1, &tabs, DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_EQ(GetPixel(t.dc, 32, 1), kInk) << "the tab stops at 8 widths of x";
    EXPECT_NE(GetPixel(t.dc, 4, 1), kInk);
}

// A run far longer than its box: only the glyphs that can show are laid out, and the pixels are
// those of a short run holding just those glyphs, on an opaque background, underlined, with a
// "&" prefix near the end of a right-aligned line, and through the text's start off the left.
TEST_F(GdiTestFontText, AWindowOntoALongRunShowsWhatAShortRunWould) {
    std::string text;
    // Every seventh character is a space, which leaves a gap, so a layout shifted by one glyph
    // would not give the same mask.
    for (int i = 0; text.size() < 400000; ++i) text += i % 7 == 0 ? ' ' : static_cast<char>('a' + i % 26);
    constexpr int kAdvance = 4, kShown = 2000;  // em 8; the glyph drawn first at x = 0
    for (const bool underline : {false, true}) {
        TextCanvas whole(40, 12, -8), part(40, 12, -8);
        for (TextCanvas* c : {&whole, &part}) {
            LOGFONTA lf{};
            GetObject(c->font, sizeof lf, &lf);
            lf.lfUnderline = underline;
            DeleteObject(SelectObject(c->dc, CreateFontIndirectA(&lf)));
            SetBkColor(c->dc, RGB(255, 255, 0));
        }
        RECT box{3, 1, 31, 11};
        // Starting at x = -8000 puts character 2000 at x = 0. The short run starts five characters
        // earlier in the text, at x = -20, so the same character lands at 0, and its 20 glyphs
        // reach x = 60, past the box's right edge at 31.
        ExtTextOutA(whole.dc, -kAdvance * kShown, 0, ETO_CLIPPED | ETO_OPAQUE, &box, text.data(),
                    static_cast<UINT>(text.size()), nullptr);
        ExtTextOutA(part.dc, -kAdvance * 5, 0, ETO_CLIPPED | ETO_OPAQUE, &box, text.data() + kShown - 5, 20, nullptr);
        EXPECT_EQ(whole.Mask(kInk), part.Mask(kInk)) << underline;
        EXPECT_EQ(whole.Mask(RGB(255, 255, 0)), part.Mask(RGB(255, 255, 0))) << underline;
        SelectObject(whole.dc, whole.font);
        SelectObject(part.dc, part.font);
    }
    TextCanvas whole(40, 12, -8), part(40, 12, -8);
    RECT box{0, 0, 40, 12};
    const std::string tail = "&xyz";
    DrawTextA(whole.dc, (text + tail).c_str(), -1, &box, DT_SINGLELINE | DT_RIGHT);
    // 12 characters and the tail's three glyphs take 60 pixels, enough to fill the 40-pixel box
    // from the right. The x starts at 40 - 12 = 28, where the underline is expected.
    DrawTextA(part.dc, (text.substr(text.size() - 12) + tail).c_str(), -1, &box, DT_SINGLELINE | DT_RIGHT);
    EXPECT_EQ(whole.Mask(kInk), part.Mask(kInk));
    EXPECT_EQ(whole.Mask(kInk).substr(6 * 41, 41), std::string(28, '.') + "####" + std::string(8, '.') + "\n")
        << "the prefix underlines x";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(whole.dc, text.data(), static_cast<int>(text.size()), &size));
    // Measuring must count the whole run, 4 * 400000 = 1600000 pixels, not just the part that
    // shows.
    EXPECT_EQ(size.cx, kAdvance * static_cast<int>(text.size()));
}

TEST_F(GdiTestFontText, RotatedUnderlinedAndStruckText) {
    TextCanvas c(12, 12, -8);
    SetBkMode(c.dc, TRANSPARENT);
    LOGFONTA lf{};
    GetObject(c.font, sizeof lf, &lf);
    // Escapement is in tenths of a degree, counter-clockwise, so 900 is a quarter turn. Glyph rows
    // 1 to 5 become columns 3 to 7, and its three columns become rows 9 up to 7.
    lf.lfEscapement = 900;
    HFONT turned = CreateFontIndirectA(&lf);
    SelectObject(c.dc, turned);
    TextOutA(c.dc, 2, 10, "a", 1);  // reads bottom to top: the cell lies right of x, above y
    EXPECT_EQ(c.Mask(kInk),
              "............\n............\n............\n............\n............\n............\n............\n"
              "...#####....\n...#####....\n...#####....\n............\n............\n");
    lf.lfEscapement = 0;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    HFONT lined = CreateFontIndirectA(&lf);
    SelectObject(c.dc, lined);
    // The turned font can go only now that another font has taken its place in the DC.
    DeleteObject(turned);
    RECT all{0, 0, 12, 12};
    // Transparent text does not erase what lies under it, so the turned glyph is wiped first.
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The trailing space has no ink of its own, but both lines run under and through it, 2 * 4 = 8
    // pixels.
    TextOutA(c.dc, 0, 0, "a ", 2);
    EXPECT_EQ(c.Mask(kInk).substr(0, 8 * 13),
              "............\n###.........\n###.........\n########....\n###.........\n###.........\n"
              "########....\n............\n");
    SelectObject(c.dc, c.font);
    DeleteObject(lined);
}

TEST(GdiFaces, TheFaceTableAndTheInstalledFaces) {
    // The lookup ignores case, and "Arial Narrow" must find its own entry rather than that of
    // "Arial".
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
            if (GetPixel(c.dc, x, y) != kWhitePaper) {
                // Anything not white counts, so blended edge pixels are held to the cell too, with
                // one spare column on the right.
                ++inked;
                EXPECT_LT(x, size.cx + 1);
                EXPECT_LT(y, size.cy);
            }
    // Without this, a blank canvas would pass the loop above.
    EXPECT_GT(inked, 20);

    // Symbol's letters are Greek glyphs of DejaVu Sans: "p" draws pi, unlike Tahoma's "p".
    TextCanvas latin(20, 20, -16, "Tahoma"), greek(20, 20, -16, "Symbol");
    TextOutA(latin.dc, 0, 0, "p", 1);
    TextOutA(greek.dc, 0, 0, "p", 1);
    EXPECT_NE(latin.Mask(kInk), greek.Mask(kInk));
}

}  // namespace
