/*
 * Draws marked-up text through DrawExtended and checks three results: the reported width and
 * height, the pixels left on the surface and the texts handed to the driver. The last two
 * arguments of that call ask for a background fill and for measuring without drawing. A text is
 * split into fields at ":|", and a field may be a setting in square brackets, an element in braces
 * or plain text; settings made by one field act on later ones. Some settings also stay in the
 * driver after the call, so tables of cases take a new surface for each text.
 */
#include "cells/drawing/formatted_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/drawing/image_source.h"
#include "drawing_surface.h"

namespace {

constexpr COLORREF kBlock = 0x800000;  // brush 6
constexpr COLORREF kLight = 0xFFFFF0;  // pen 1
constexpr COLORREF kWindowWhite = 0xFFFFFF;  // brush 9 (the window colour) and the surface

// The height and the face are those of the font in the context at the moment of writing, not of a
// preset.
struct Written {
    int x, y;
    std::string text;
    int lfHeight;
    std::string face;
};

// Draws on a memory surface and records every text it writes.
class RecordingSurface : public DrawingSurface {
public:
    RecordingSurface() : DrawingSurface(200, 40) {}

    void Draw(const char* text, int& width, int& height, vRect<int> rect = vRect<int>(10, 5, 190, 25)) {
        DrawExtended(driver, rect, qx(text), width, height, false, false);
    }
    void Measure(const char* text, int& width, int& height) {
        DrawExtended(driver, vRect<int>(10, 5, 190, 25), qx(text), width, height, false, true);
    }
    // Measures with whatever font the context holds at the time of the call, so an expected width
    // holds only while that font stays selected.
    int TextWidth(const char* text) {
        int w = 0, h = 0;
        driver.TextExtent(qx(text), w, h, -1);
        return w;
    }
    int TextHeight(const char* text) {
        int w = 0, h = 0;
        driver.TextExtent(qx(text), w, h, -1);
        return h;
    }
};

// Which columns of row y hold colour c, from left to right - 1.
std::string Row(const DrawingSurface& s, COLORREF c, int y, int left, int right) {
    std::string r;
    for (int x = left; x < right; ++x) r += s.Pixel(x, y) == c ? '#' : '.';
    return r;
}

TEST(FormattedText, AnEmptyTextFillsAndHasNoSize) {
    DrawingSurface surface(20, 10);
    // The fill takes the active brush, so the colour is chosen before the call.
    surface.driver.ApplyBrush(6);
    int width = -1, height = -1;
    DrawExtended(surface.driver, vRect<int>(2, 2, 8, 6), qx(""), width, height, true, false);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(surface.Pixel(2, 2), kBlock);
    EXPECT_EQ(surface.Pixel(7, 5), kBlock);
    EXPECT_EQ(surface.Pixel(8, 5), kWindowWhite);
    EXPECT_EQ(surface.Pixel(7, 6), kWindowWhite);
}

TEST(FormattedText, TextIsMeasuredWithItsMargins) {
    RecordingSurface s;
    int width = 0, height = 0;
    s.Measure("Hello", width, height);
    // The margins come to 10 across and 2 down, and drawing must report the same size as
    // measuring.
    EXPECT_EQ(width, s.TextWidth("Hello") + 10);
    EXPECT_EQ(height, s.TextHeight("Hello") + 2);
    s.Draw("Hello", width, height);
    EXPECT_EQ(width, s.TextWidth("Hello") + 10);
    EXPECT_EQ(height, s.TextHeight("Hello") + 2);
}

TEST(FormattedText, AHalfFullBarHasTwoBlocksAndTheRestInTheWindowColour) {
    DrawingSurface surface(60, 30);
    // The surface is made green because the bar's empty part is painted in the window colour,
    // which would not show on white.
    surface.Clear(0x00FF00);
    int width = 0, height = 0;
    DrawExtended(surface.driver, vRect<int>(10, 5, 100, 25), qx("[Int#50]:|{#hbar}"), width, height, false, false);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 10);
    // The bar stands at T + 5 = 10 .. 19; its inside rows are 12 .. 17.
    const int x = 10;
    // A block is 6 wide with a 1 wide separator after it. Two blocks fill columns 2 to 7 and 9 to
    // 14, then the empty part runs up to the inner frame at column 28.
    EXPECT_EQ(Row(surface, kBlock, 14, x, x + 30), "..######.######...............");
    EXPECT_EQ(Row(surface, kLight, 14, x, x + 30), ".#......#...................#.");  // inner frame, separator
    EXPECT_EQ(surface.Pixel(x + 15, 14), kWindowWhite);  // the closing fill starts on the last separator
    EXPECT_EQ(surface.Pixel(x + 27, 14), kWindowWhite);
    EXPECT_EQ(surface.Pixel(x + 5, 9), 0x00FF00u);  // above the bar
    EXPECT_EQ(surface.Pixel(x + 5, 10), 0x808080u);  // the sunken frame's top
}

TEST(FormattedText, AFullBarIsCutAtItsInnerFrame) {
    DrawingSurface surface(60, 30);
    int width = 0, height = 0;
    DrawExtended(surface.driver, vRect<int>(10, 5, 100, 25), qx("[Width#40]:|[Int#100]:|{#hbar}"), width, height, false,
                 false);
    EXPECT_EQ(width, 40);
    // Blocks start every 7 columns, at 2, 9, 16, 23, 30 and 37. The sixth has only column 37 left,
    // because the inner frame stands at 38.
    EXPECT_EQ(Row(surface, kBlock, 14, 10, 50), "..######.######.######.######.######.#..");
}

TEST(FormattedText, FieldsClipTheirTextAndPlaceTheNext) {
    RecordingSurface s;
    int width = 0, height = 0;
    s.Draw("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA:%50:|B", width, height);
    // A field with a fixed width counts as exactly 50, however long its text. The last one has its
    // text width plus the margins of 10.
    EXPECT_EQ(width, 50 + s.TextWidth("B") + 10);
    // The first field's text stops 4 pixels before L + 50; "B" starts at L + 50.
    const int glyphRow = 5 + 1 + 3;
    EXPECT_EQ(s.Pixel(10 + 45, glyphRow), 0u);
    EXPECT_EQ(s.Pixel(10 + 46, glyphRow), kWindowWhite);
    EXPECT_EQ(s.Pixel(10 + 49, glyphRow), kWindowWhite);
    EXPECT_EQ(s.Pixel(10 + 50, glyphRow), 0u);
}

TEST(FormattedText, SettingsPlaceholdersAndUnknownElementsAreMeasured) {
    struct Case {
        const char* text;
        int width;
        int height;
    };
    // A size of -1 means the text is measured as ordinary text, margins included. In the last case
    // the bar's 30 and the placeholder's 7 add up to 37.
    const Case cases[] = {
        {"~:%20", 20, 0},
        {"{#other}", 0, 0},
        {"left [Bold#1] right", 0, 0},
        {"[Int#50]:%100", 0, 0},
        {"[Size#]", -1, -1},  // an empty value is no setting: drawn as text
        {"{missing}", 0, 0},  // no image source
        {"[Color#clNone]", 0, 0},
        {"[Int#50]:|{#hbar}:|~:%7", 37, 10},
    };
    for (const Case& c : cases) {
        RecordingSurface s;
        int width = 0, height = 0;
        s.Measure(c.text, width, height);
        const int expectedWidth = c.width >= 0 ? c.width : s.TextWidth(c.text) + 10;
        const int expectedHeight = c.height >= 0 ? c.height : s.TextHeight(c.text) + 2;
        EXPECT_EQ(width, expectedWidth) << c.text;
        EXPECT_EQ(height, expectedHeight) << c.text;
    }
}

TEST(FormattedText, ABoldSettingStaysAfterTheText) {
    RecordingSurface s;
    int width = 0, height = 0;
    s.Draw("left [Bold#1] right", width, height);
    LOGFONTA record{};
    GetObjectA(GetCurrentObject(s.Dc(), OBJ_FONT), sizeof record, &record);
    EXPECT_GE(record.lfWeight, FW_BOLD);
    std::string blank;
    // A picture of 40 rows of 200 background pixels: the words around the setting must not be
    // drawn at all, only the font changes.
    for (int y = 0; y < 40; ++y) blank += std::string(200, '.') + "\n";
    EXPECT_EQ(s.Picture({{kWindowWhite, '.'}}, 0, 0, 200, 40), blank);
}

// A source whose only picture is "pic", 12 × 7, drawn as a red block.
class OnePicture : public vCustomNamedImageSource<TCanvas> {
public:
    void DrawHDC(HDC dc, int x, int y, const AnsiString& name, bool measureOnly) override {
        const bool found = name == "pic";
        // The sizes are set before the early return, so measuring gets them too, and an unknown
        // name reports zero rather than the size of the picture before it.
        lastWidth = found ? 12 : 0;
        lastHeight = found ? 7 : 0;
        if (!found || measureOnly) return;
        HBRUSH red = CreateSolidBrush(0x0000FF);
        RECT r{x, y, x + 12, y + 7};
        ::FillRect(dc, &r, red);
        DeleteObject(red);
    }
};

TEST(FormattedText, ImagesComeFromTheSourceAndAMissingOneAddsNothing) {
    RecordingSurface s;
    OnePicture pictures;
    s.driver.SetImagesSource(&pictures);
    int width = 0, height = 0;
    s.Draw("{pic}:|{nothing}:|{pic}", width, height);
    // The missing picture takes no room, so the second one starts at 10 + 12 = 22. Its last pixel
    // is at 33, 11.
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 7);
    EXPECT_EQ(s.Pixel(10, 5), 0x0000FFu);
    EXPECT_EQ(s.Pixel(33, 11), 0x0000FFu);
    EXPECT_EQ(s.Pixel(34, 5), kWindowWhite);
}

// A driver that records the texts written and the font each was written in.
struct RecordingDriver : VCLDisplayDriver {
    std::vector<Written> written;
    void TextRect(RECT& rect, int x, int y, const qx& text, bool transparent) override {
        // The font is read before the base class draws, so the entry shows what the text was
        // given. Passing the call on keeps the pixels and the layout as usual.
        LOGFONTA record{};
        GetObjectA(GetCurrentObject(GetHandle(), OBJ_FONT), sizeof record, &record);
        written.push_back({x, y, text.c_str(), record.lfHeight, record.lfFaceName});
        VCLDisplayDriver::TextRect(rect, x, y, text, transparent);
    }
};

class Formula : public ::testing::Test {
protected:
    void SetUp() override {
        // The surface's own driver lets go of the context first, so that only the recording driver
        // works on it. Both use the same record.
        surface.driver.SetCanvas(nullptr);
        driver.common = &surface.common;
        driver.SetCanvas(surface.Dc());
        driver.ChangeFontSize(12);
    }
    void TearDown() override { driver.SetCanvas(nullptr); }
    DrawingSurface surface{100, 40};
    // Declared after the surface, so it is destroyed first, while the record it points to still
    // exists.
    RecordingDriver driver;
};

TEST_F(Formula, SubscriptsAreSmallerAndLowerAndTheBaseComesBack) {
    const int base = driver.GetFontSize();
    int w0 = 0, h0 = 0;
    // Only the height is used below: a subscript is lowered by half a line of the base font. It is
    // measured before drawing, while that font is in place.
    driver.TextExtent(qx("x|/2|r+1"), w0, h0, -1);
    int width = 0, height = 0;
    DrawExtended(driver, vRect<int>(5, 3, 95, 30), qx("{%x|/2|r+1}"), width, height, false, false);
    // The mark-up gives four pieces, "x", "2", "+" and "1": "|/" begins the lowered part, "|r"
    // returns to the base line, and the operator is written on its own.
    ASSERT_EQ(driver.written.size(), 4u);
    EXPECT_EQ(driver.written[0].text, "x");
    EXPECT_EQ(driver.written[0].y, 3);
    EXPECT_EQ(driver.written[0].lfHeight, base);
    EXPECT_EQ(driver.written[1].text, "2");
    EXPECT_EQ(driver.written[1].y, 3 + h0 / 2);
    EXPECT_GT(driver.written[1].lfHeight, base);  // negative heights: smaller
    EXPECT_EQ(driver.written[2].text, "+");
    EXPECT_EQ(driver.written[2].y, 3);
    EXPECT_EQ(driver.written[2].lfHeight, base);
    EXPECT_EQ(driver.written[3].text, "1");
    // The distance to the next piece is a character's advance, so this compares the width of the
    // small "2" with that of "x".
    EXPECT_LT(driver.written[2].x - driver.written[1].x, driver.written[1].x - driver.written[0].x);
    EXPECT_EQ(driver.GetFontSize(), base);
    // Nothing follows the last "1" to show its advance, so that of "x" in the same font stands in
    // for it. The left edge of 5 is taken off to get a width.
    EXPECT_EQ(width, driver.written[3].x + (driver.written[1].x - driver.written[0].x) - 5);
}

TEST_F(Formula, AnUnderscoreWritesOneCharacterInTheSymbolFace) {
    const std::string face = driver.GetFontName().c_str();
    int width = 0, height = 0;
    DrawExtended(driver, vRect<int>(5, 3, 95, 30), qx("{%_ab}"), width, height, false, false);
    // The underscore is not written itself. It claims just the "a" after it, and the "b" is back
    // in the earlier face.
    ASSERT_EQ(driver.written.size(), 2u);
    EXPECT_EQ(driver.written[0].text, "a");
    EXPECT_EQ(driver.written[0].face, "Symbol");
    EXPECT_EQ(driver.written[1].face, face);
}

TEST(FormattedText, DamagedMarkUpStaysInsideTheTextAndInBounds) {
    // Unclosed marks, empty elements and numbers far outside the range of an int. No exact result
    // is expected, only that each call returns with bounded sizes.
    const char* const texts[] = {
        "{",          "{%",           "{#",           "[Int#",          "[Int#50",      "{%a|",
        "{%a_",       "{%|",          "{%_",          "[Size#99999]",   "[Size#-5]x",   "[Size#1#2#3]",
        "A:%1e300:|B", "A:%-1e300:|B", "A:%nan:|B",     "[Width#1e300]:|{#hbar}", "[Int#1e300]:|{#hbar}",
        "[Int#-1e300]:|{#hbar}", ":|:|:|", ":%:%:%", "\"a:|b\":|c", "[Color#clBtnFace]x", "{}",
    };
    for (const char* text : texts) {
        RecordingSurface s;
        int width = 0, height = 0;
        s.Draw(text, width, height);
        // Values such as 1e300 or nan cannot be converted to int with a defined result, so the
        // sizes have to be limited first. The bounds are -16777216 and 33554432.
        EXPECT_GE(width, -(1 << 24)) << text;
        EXPECT_LE(width, 1 << 25) << text;
        s.Measure(text, width, height);
        EXPECT_LE(width, 1 << 25) << text;
    }
}

}  // namespace
