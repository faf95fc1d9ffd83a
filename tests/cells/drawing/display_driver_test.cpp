/*
 * Checks the display driver against the state of GDI itself: which objects a device context holds,
 * how many were made or selected, and which pixels come out. The first suite builds drivers by
 * hand to look at the presets, the errors and the nesting of paint cycles. The fixture binds a
 * driver to a shared record and keeps one cycle open on a small window, so drawing goes to the
 * context stored in that record. Much of the rest turns on the active preset numbers, which must
 * agree with what the context really holds and fall to -1 when no preset is known to be in place.
 */
#include "cells/drawing/vcl_display_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/win/gdi/gdi_counters.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_surface.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// A COLORREF holds blue in its high byte and red in its low one, so 0x0000FF is red.
constexpr COLORREF kRed = 0x0000FF;
constexpr int kWidth = 40;
constexpr int kHeight = 20;

HWND MakeWindow() {
    // The static initializer runs once per process. Registering the same class name a second time
    // would fail, and several tests make a window.
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DisplayDriverTestWindow";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "DisplayDriverTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
}

// The counters run on across tests, so only differences between two readings mean anything.
int Selections() { return GetGdiCallCounts().selectObject; }
int LiveObjects() {
    const GdiCallCounts counts = GetGdiCallCounts();
    return counts.objectsMade - counts.objectsDeleted;
}

// A driver on a window's painting record, inside one paint cycle on a white window.
class DisplayDriver : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        window = MakeWindow();
        driver.common = &common;
        // The driver needs its record first, because the cycle opened here puts the window's
        // context into it, and Dc() reads it from there.
        painter = std::make_unique<vPainter<VCLDisplayDriver>>(&driver, window);
        RECT all{0, 0, kWidth, kHeight};
        ::FillRect(Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        // Ending the cycle gives the context back, which has to happen while the window still
        // exists.
        painter.reset();
        DestroyWindow(window);
        UseTestFont(false);
    }
    HDC Dc() const { return common.deviceContext; }
    // One character per pixel of the rows top..bottom - 1: '#' where the pixel is c.
    std::string Mask(COLORREF c, int top, int bottom, int width = 8) const {
        std::string s;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width; ++x) s += GetPixel(Dc(), x, y) == c ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    // Selects a font of the given record straight into the context, as other code may.
    HFONT SelectOwnFont(LONG weight, BYTE italic) {
        LOGFONTA record{};
        // A negative height asks for the character height without internal leading. It differs
        // from the presets' -11, so a test can tell which font a change started from.
        record.lfHeight = -12;
        record.lfWeight = weight;
        record.lfItalic = italic;
        std::strcpy(record.lfFaceName, "Verdana");
        ownFont = CreateFontIndirectA(&record);
        SelectObject(Dc(), ownFont);
        return ownFont;
    }

    HWND window = nullptr;
    CANVASCOMMONSET common;
    VCLDisplayDriver driver;
    // Declared after the record and the driver, so it would also be destroyed before them.
    std::unique_ptr<vPainter<VCLDisplayDriver>> painter;
    HFONT ownFont = nullptr;
};

TEST(DisplayDriverPresets, ANewDriverHasTheTabulatedPresets) {
    VCLDisplayDriver driver;
    ASSERT_EQ(driver.pens.GetCount(), 10);
    ASSERT_EQ(driver.brushes.GetCount(), 15);
    ASSERT_EQ(driver.fonts.GetCount(), 8);
    struct Pen {
        uint32_t color;
        int mode, style, width;
    };
    // The rows stand in preset order, and later tests lean on some of them: pen 6 is the one 3
    // wide, and pen 3 is a plain black one.
    const Pen pens[] = {{0, 4, 0, 1},        {0xFFFFF0, 4, 0, 1}, {0x808080, 4, 0, 1}, {0, 4, 0, 1},
                        {0xC0C0C0, 4, 0, 1}, {0, 3, 0, 1},        {0x008000, 4, 0, 3}, {0xC0C0C0, 4, 0, 1},
                        {0xC0C0C0, 4, 0, 1}, {0, 4, 2, 1}};
    for (int i = 0; i < 10; ++i) {
        const vPen& pen = *driver.pens[i];
        EXPECT_EQ(pen.color, pens[i].color) << i;
        EXPECT_EQ(pen.mode, pens[i].mode) << i;
        EXPECT_EQ(pen.style, pens[i].style) << i;
        EXPECT_EQ(pen.width, pens[i].width) << i;
        EXPECT_EQ(pen.log.lopnColor, pens[i].color) << i;
    }
    // The system colours are asked for at run time, so the expectation follows the machine's
    // settings. Brushes 9 and 10 share the window colour and differ only in style, 10 being
    // hollow.
    const uint32_t brushColors[] = {0,        0xFFFFFF, 0xFFFFFF, 0x808080, 0,
                                    0xC0C0C0, 0x800000, 0x404040, GetSysColor(COLOR_BTNFACE),
                                    GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW), 0x808000,
                                    0x7C97AF, 0xE0E0E0, 0xDBD18A};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(driver.brushes[i]->color, brushColors[i]) << i;
        EXPECT_EQ(driver.brushes[i]->style, i == 10 ? vbsHollow : vbsSolid) << i;
    }
    const uint32_t inks[] = {0, 0, 0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0x0000FF};
    for (int i = 0; i < 8; ++i) {
        const vFont& font = *driver.fonts[i];
        EXPECT_EQ(font.ink, inks[i]) << i;
        EXPECT_EQ(font.log.lfWeight, i == 5 || i == 6 ? FW_BOLD : FW_NORMAL) << i;
        EXPECT_EQ(font.name, "Tahoma");
        EXPECT_EQ(font.height, -11);
        EXPECT_EQ(font.paper, vFont::kNoPaper);
    }
    // No preset counts as active in a new driver, so the first activation has to select whatever
    // its number.
    EXPECT_EQ(driver.activePen, -1);
    EXPECT_EQ(driver.activeBrush, -1);
    EXPECT_EQ(driver.activeFont, -1);
    EXPECT_EQ(driver.xOffset, 0);
    EXPECT_EQ(driver.yOffset, 0);
    EXPECT_EQ(driver.common, nullptr);
    EXPECT_FALSE(driver.IsHandleAssigned());
}

TEST(DisplayDriverPresets, WithoutAWindowTheDriverThrowsZerrosHandles) {
    VCLDisplayDriver driver;
    EXPECT_THROW(driver.GetWinHandle(), const char*);
    CANVASCOMMONSET common;
    driver.common = &common;
    // EXPECT_THROW sees only the type of the exception, so the message is compared in a handler.
    // The first throw came without a record, this one with a record that has no window.
    try {
        driver.GetWinHandle();
        FAIL() << "no window, no throw";
    } catch (const char* message) {
        EXPECT_STREQ(message, "zerros handles");
    }
}

TEST(DisplayDriverPresets, NestedCyclesTakeOneContextAndGiveItBackAtTheOuterEnd) {
    HWND window = MakeWindow();
    CANVASCOMMONSET common;
    VCLDisplayDriver driver;
    driver.common = &common;
    // Both counts are taken before the outer cycle. The whole nest must add one fetch and one
    // release, and the release must come from the outer end.
    const int gets = GetDCCallCount();
    const int releases = GetGdiCallCounts().releaseDC;
    {
        vPainter<VCLDisplayDriver> outer(&driver, window);
        HDC dc = common.deviceContext;
        ASSERT_NE(dc, nullptr);
        {
            vPainter<VCLDisplayDriver> inner(&driver, window);
            EXPECT_EQ(common.deviceContext, dc);
            EXPECT_EQ(common.dcUseCount, 2);
            EXPECT_EQ(common.FCount, 2) << "each cycle holds a write level";
        }
        EXPECT_EQ(common.deviceContext, dc);
        EXPECT_EQ(GetGdiCallCounts().releaseDC, releases);
    }
    EXPECT_EQ(GetDCCallCount() - gets, 1);
    EXPECT_EQ(GetGdiCallCounts().releaseDC - releases, 1);
    EXPECT_EQ(common.deviceContext, nullptr) << "nothing draws with a released context";
    EXPECT_EQ(common.dcUseCount, 0);
    EXPECT_FALSE(common.writeMode);
    driver.BeginPaint(false, nullptr);  // an end without a begin changes nothing
    EXPECT_EQ(common.dcUseCount, 0);
    DestroyWindow(window);
}

TEST(DisplayDriverPresets, AContextSetDuringACycleIsUsedUntilItsEndAndTheWindowsIsStillGivenBack) {
    HWND window = MakeWindow();
    CANVASCOMMONSET common;
    VCLDisplayDriver driver;
    driver.common = &common;
    HDC memory = CreateCompatibleDC(nullptr);
    HDC taken = nullptr;
    {
        vPainter<VCLDisplayDriver> cycle(&driver, window);
        // Kept aside because the record's handle is about to be replaced. Giving back whatever the
        // record holds at the end would release the caller's memory context instead of this one.
        taken = common.deviceContext;
        driver.SetHandle(memory);
        {
            vPainter<VCLDisplayDriver> nested(&driver, window);
            EXPECT_EQ(driver.GetHandle(), memory);
        }
        EXPECT_EQ(driver.GetHandle(), memory);
    }
    // A released context no longer answers for its objects, so a null pen shows that it was given
    // back.
    EXPECT_EQ(GetCurrentObject(taken, OBJ_PEN), nullptr) << "the window's context was released";
    EXPECT_NE(GetCurrentObject(memory, OBJ_PEN), nullptr) << "the caller's context stays";
    DeleteDC(memory);
    DestroyWindow(window);
}

TEST_F(DisplayDriver, ActivateSelectsOnlyWhenAnotherPresetIsInPlace) {
    const int before = Selections();
    driver.ActivatePen(3);
    driver.ActivatePen(3);
    EXPECT_EQ(Selections() - before, 1);
    EXPECT_EQ(GetCurrentObject(Dc(), OBJ_PEN), driver.pens[3]->handle);
    // A pen applied by value has no preset number, so the active index drops to -1. The count runs
    // 1 for the first activation, 2 for this pen, 3 for pen 3 again, 4 for the unconditional
    // ApplyPen(3) and 5 for the brush.
    vPen own;
    driver.ApplyPen(own);
    EXPECT_EQ(driver.activePen, -1);
    driver.ActivatePen(3);
    EXPECT_EQ(Selections() - before, 3);
    driver.ApplyPen(3);
    EXPECT_EQ(Selections() - before, 4) << "selecting by number always selects";

    driver.ActivateBrush(5);
    driver.ActivateBrush(5);
    EXPECT_EQ(Selections() - before, 5);
    driver.ApplyFont(2);
    EXPECT_EQ(driver.activeFont, 2);
    // The height kept for layout is positive, 11 for a font of height -11.
    EXPECT_EQ(driver.fontHeight, 11);
    EXPECT_EQ(GetCurrentObject(Dc(), OBJ_FONT), driver.fonts[2]->handle);
}

TEST_F(DisplayDriver, PaintingWithPresetsMakesNoGdiObject) {
    driver.ResetActiveObjects();
    const int before = LiveObjects();
    const int made = GetGdiCallCounts().objectsMade;
    {
        vPainter<VCLDisplayDriver> nested(&driver, window);
        // The second round starts from what the first left behind, including a font applied by
        // value, so reselecting is covered as well as the first selection.
        for (int round = 0; round < 2; ++round) {
            driver.ActivateBrush(3);
            driver.FillRect(0, 0, 4, 4);
            driver.ActivatePen(6);
            driver.Line(0, 5, 10, 5);
            driver.ActivateFont(7);
            driver.TextOutA(0, 8, "ab", -1);
            driver.ApplyFont(*driver.fonts[5]);
            driver.InvertRect(1, 1, 3, 3);
        }
    }
    // The number made is compared as well as the number alive: an object created and deleted
    // within the loop would leave the second unchanged.
    EXPECT_EQ(GetGdiCallCounts().objectsMade, made);
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(DisplayDriver, FontChangesWorkOnTheContextsFontThroughPresetZero) {
    driver.ApplyFont(3);
    // The change is made on preset 0, filled from the font the context holds. That is how Arial
    // gets there while preset 3, which supplied the font, keeps Tahoma.
    driver.ChangeFont("Arial");
    EXPECT_EQ(driver.activeFont, 0);
    EXPECT_EQ(driver.GetFontName(), "Arial");
    EXPECT_EQ(driver.fonts[0]->name, "Arial");
    EXPECT_EQ(driver.fonts[3]->name, "Tahoma") << "the preset applied stays as it was";

    driver.ChangeFontSize(10);
    EXPECT_EQ(driver.activeFont, -1);
    // The argument is in points and the result in pixels: 10 * 96 / 72 = 13.3, giving -13 at 96
    // dots per inch.
    EXPECT_EQ(driver.GetFontSize(), -13);
    EXPECT_EQ(driver.fontHeight, 13);
    EXPECT_EQ(driver.fonts[0]->size, 10);
    EXPECT_EQ(driver.GetFontName(), "Arial");

    struct Change {
        const char* what;
        void (*change)(VCLDisplayDriver&);
        int activeAfter;
    };
    // Changing the paper is the one case that leaves the applied preset's number in place; after
    // the others no preset counts as active.
    const Change changes[] = {
        {"ink", [](VCLDisplayDriver& d) { d.ChangeFontInk(0x00FF00); }, -1},
        {"paper", [](VCLDisplayDriver& d) { d.ChangeFontPaper(0x00FF00); }, 1},
        {"bold", [](VCLDisplayDriver& d) { d.ChangeFontBold(true); }, -1},
        {"italic", [](VCLDisplayDriver& d) { d.ChangeFontItalic(true); }, -1},
        {"underline", [](VCLDisplayDriver& d) { d.ChangeFontUnderline(true); }, -1},
    };
    for (const Change& c : changes) {
        // Applying preset 1 again gives each change the same start, so the index seen afterwards
        // comes from that change alone.
        driver.ApplyFont(1);
        c.change(driver);
        EXPECT_EQ(driver.activeFont, c.activeAfter) << c.what;
    }
    LOGFONTA now{};
    GetObject(GetCurrentObject(Dc(), OBJ_FONT), sizeof now, &now);
    EXPECT_EQ(now.lfUnderline, 1);
    // Applying preset 1 set its own ink again, so the green of the first change has not outlasted
    // its round.
    EXPECT_EQ(GetTextColor(Dc()), driver.fonts[1]->ink);
}

TEST_F(DisplayDriver, BoldChangesOnlyAWeightThatDisagrees) {
    SelectOwnFont(FW_BOLD, 0);
    // Read after the font is in place, because SelectOwnFont makes a selection of its own.
    const int before = Selections();
    driver.ChangeFontBold(true);
    EXPECT_EQ(Selections(), before) << "700 is bold already";
    // At 600 the weight does not count as the wanted bold, so a new font of 700 is selected. Its
    // size of -12 and its Verdana face can only come from the context, as the presets are Tahoma
    // at -11.
    SelectOwnFont(600, 0);
    driver.ChangeFontBold(true);
    EXPECT_EQ(driver.GetFontSize(), -12);
    LOGFONTA now{};
    GetObject(GetCurrentObject(Dc(), OBJ_FONT), sizeof now, &now);
    EXPECT_EQ(now.lfWeight, FW_BOLD);
    EXPECT_STREQ(now.lfFaceName, "Verdana");
}

TEST_F(DisplayDriver, ItalicOffOnAPlainFontSelectsNothingButClearsTheSpacing) {
    SelectOwnFont(FW_NORMAL, 0);
    // The spacing is set first so that its loss can be seen: the call resets it even when the font
    // already agrees and nothing is selected.
    driver.SetTextCharacterExtra(3);
    EXPECT_EQ(driver.GetTextCharacterExtra(), 3);
    const int before = Selections();
    driver.ChangeFontItalic(false);
    EXPECT_EQ(Selections(), before);
    EXPECT_EQ(driver.GetTextCharacterExtra(), 0);
}

TEST_F(DisplayDriver, AFontWithoutHandleIsRefusedAndTheIndexKept) {
    driver.ApplyFont(2);
    // With creation failing, SetSize leaves preset 4 without a handle, the state that ApplyFont
    // must refuse.
    FailNextFontCreations(2);
    driver.fonts[4]->SetSize(9);
    ASSERT_EQ(driver.fonts[4]->handle, nullptr);
    try {
        driver.ApplyFont(4);
        FAIL() << "a font without handle is applied";
    } catch (const char* message) {
        EXPECT_STREQ(message, "ApplyFont handle empty");
    }
    // The refusal comes before anything is selected or recorded, so the index and the context
    // still agree on preset 2.
    EXPECT_EQ(driver.activeFont, 2);
    EXPECT_EQ(GetCurrentObject(Dc(), OBJ_FONT), driver.fonts[2]->handle);
}

TEST_F(DisplayDriver, FillRectUsesTheActivePresetOrTheContextsBrush) {
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(Dc(), red);
    // No preset brush is active yet, so the fill takes the red brush selected straight into the
    // context. After ApplyBrush(4) it takes the preset, and the two fills end up side by side.
    driver.FillRect(0, 0, 2, 1);
    driver.ApplyBrush(4);  // black
    driver.FillRect(2, 0, 4, 1);
    EXPECT_EQ(Mask(kRed, 0, 1), "##......\n");
    EXPECT_EQ(Mask(0, 0, 1), "..##....\n");
    driver.ApplyBrush(*driver.brushes[10]);  // hollow, by value
    driver.FillRect(0, 0, 4, 1);
    EXPECT_EQ(Mask(kRed, 0, 1), "##......\n") << "a hollow brush draws nothing";
    DeleteObject(red);
}

TEST_F(DisplayDriver, TheOriginShiftsPointsAndRectangles) {
    // With the origin at 2, 1 the square 0, 0, 2, 2 covers columns 2 and 3 of rows 1 and 2.
    // Inverting 0, 0, 1, 1 then turns the one pixel at 2, 1 back to white.
    driver.SetXYOffset(2, 1);
    driver.ApplyBrush(4);
    driver.FillRect(0, 0, 2, 2);
    EXPECT_EQ(Mask(0, 0, 4), "........\n..##....\n..##....\n........\n");
    driver.InvertRect(vRect<int>(0, 0, 1, 1));
    EXPECT_EQ(Mask(kWhite, 1, 2), "###.####\n");
    driver.ApplyPen(3);
    // Shifted, the line runs from 2, 4 to 6, 4. It paints columns 2 to 5 and leaves the pen
    // position at 6, 4, which the following MoveTo reports as the last point.
    driver.Line(0, 3, 4, 3);
    EXPECT_EQ(Mask(0, 4, 5), "..####..\n") << "the end point is left out";
    driver.MoveTo(0, 0);
    EXPECT_EQ(driver.lastPoint.x, 6) << "the shifted position before the move";
    EXPECT_EQ(driver.lastPoint.y, 4);
    driver.SetXYOffset(0, 0);
    // The rectangle is 3 wide and the origin 4 to the right, so the red paper may show only in
    // columns 4 to 6.
    RECT clip{0, 0, 3, 20};
    driver.SetXYOffset(4, 0);
    driver.ChangeFontPaper(kRed);
    driver.TextRect(clip, 0, 10, "WWW", false);
    driver.SetXYOffset(0, 0);
    EXPECT_EQ(Mask(kRed, 10, 11, 10), "....###...\n") << "the text rectangle moves with the text";
    EXPECT_EQ(clip.left, 0) << "the caller's rectangle stays";
}

TEST_F(DisplayDriver, DrawTextLaysTextOutUnclippedFromTheShiftedRectangle) {
    driver.ChangeFontPaper(kRed);
    // An opaque background paints the whole character cell, so the extent of the text shows
    // whatever the glyphs look like.
    SetBkMode(Dc(), OPAQUE);
    // One pixel by one: if the text were clipped to it, a single red column would remain at x = 4.
    RECT tiny{0, 10, 1, 11};
    driver.SetXYOffset(4, 0);
    driver.DrawTextA(tiny, "WWW");
    driver.SetXYOffset(0, 0);
    EXPECT_EQ(Mask(kRed, 10, 11, 10), "....######\n") << "text runs past the rectangle's right edge";
    EXPECT_EQ(tiny.left, 0);
    // There is nothing to compare here; the call only has to accept a null text and return.
    driver.DrawTextA(tiny, nullptr);
}

TEST_F(DisplayDriver, ClipRectanglesReplaceEachOtherAndRemovingIsForcedOrIdle) {
    const int before = LiveObjects();
    driver.SetClipRect(vRect<int>(0, 0, 2, 2));
    // The handle is kept as a bare value to ask about later. GetObjectType answers 0 once the
    // region is gone.
    HRGN first = driver.clipRegion;
    driver.SetClipRect(vRect<int>(4, 0, 6, 2));
    EXPECT_EQ(GetObjectType(first), 0u) << "the first region is deleted";
    driver.ApplyBrush(4);
    driver.FillRect(0, 0, 8, 1);
    EXPECT_EQ(Mask(0, 0, 1), "....##..\n");
    driver.RemoveClippings(false);
    EXPECT_EQ(driver.clipRegion, nullptr);
    // Both regions are gone by now: the first was deleted when it was replaced, the second when
    // clipping was removed.
    EXPECT_EQ(LiveObjects(), before);

    HRGN own = CreateRectRgn(0, 1, 1, 2);
    // SelectClipRgn works with a copy of the region, so the original can be deleted at once.
    SelectClipRgn(Dc(), own);
    DeleteObject(own);
    driver.RemoveClippings(false);
    driver.FillRect(0, 1, 8, 2);
    EXPECT_EQ(Mask(0, 1, 2), "#.......\n") << "nothing was clipped by the driver";
    // The forced form also lifts a clip that the driver did not set, so the fill now reaches the
    // whole row.
    driver.RemoveClippings(true);
    driver.FillRect(0, 1, 8, 2);
    EXPECT_EQ(Mask(0, 1, 2), "########\n");
}

TEST_F(DisplayDriver, TextOptionsFollowTheTextFlags) {
    driver.ApplyFont(0);  // em 11: ascent 9, descent 2, advance 5
    SetBkColor(Dc(), kRed);
    RECT box{0, 0, 8, 1};
    driver.SetTextFlags(TRANSPARENT);
    // The text starts at 30, 5, well outside the box, so the filled rectangle and the background
    // of the character cell can be checked apart.
    driver.TextOutRect(30, 5, "a", &box, 1);
    EXPECT_EQ(Mask(kRed, 0, 1), "########\n") << "the rectangle is filled in the background colour";
    EXPECT_EQ(GetPixel(Dc(), 30, 5), kWhite) << "a transparent cell keeps the background";
    driver.SetTextFlags(OPAQUE);
    driver.TextOutA(0, 5, "a", -5);
    EXPECT_EQ(GetPixel(Dc(), 0, 5), kRed) << "an opaque cell, text up to its end";
    RECT cell{10, 2, 40, 20};
    // The last argument makes this one text transparent although the flags say opaque. The context
    // is left in transparent mode while the record keeps its own flags.
    driver.TextRect(cell, 10, 2, "a", true);
    EXPECT_EQ(GetBkMode(Dc()), TRANSPARENT);
    EXPECT_EQ(common.textFlags, OPAQUE) << "the flags stay";
    EXPECT_EQ(GetPixel(Dc(), 10, 2), kWhite);

    int cx = 0, cy = 0;
    driver.TextExtent("abcd", cx, cy, -1);
    // Four characters advance 5 each, giving 20, and ascent 9 plus descent 2 give 11. One extra
    // pixel per character, the last included, makes 4 * 6 = 24.
    EXPECT_EQ(cx, 20);
    EXPECT_EQ(cy, 11);
    driver.SetTextCharacterExtra(1);
    driver.TextExtent(qx("abcd"), cx, cy, -1);
    EXPECT_EQ(cx, 24);
}

TEST_F(DisplayDriver, CharacterWidthsReadTheByteUnsigned) {
    UseTestFont(false);
    driver.ChangeFont("Arial");
    // The steps visit 0x80, 0xBF and 0xFE. Where char is signed these are negative, and widening
    // them with their sign would ask for the width of some other code.
    for (int code = 0x80; code <= 0xFF; code += 0x3F) {
        const char c = static_cast<char>(code);
        int cx = 0, cy = 0;
        driver.TextExtent(&c, cx, cy, 1);
        EXPECT_EQ(driver.GetCharWidthA(c), cx) << code;
    }
    EXPECT_GT(driver.GetCharWidthA(static_cast<char>(0xC0)), 0) << "a Cyrillic capital";
}

TEST_F(DisplayDriver, ValuesAreReadBackFromTheContext) {
    HPEN dotted = CreatePen(PS_DOT, 1, kRed);
    SelectObject(Dc(), dotted);
    SetTextColor(Dc(), 0x00FF00);
    SetBkColor(Dc(), 0x123456);
    HPEN presetHandle = driver.pens[0]->handle;
    driver.SetCanvas(Dc());
    EXPECT_EQ(driver.pens[0]->style, PS_DOT);
    EXPECT_EQ(driver.pens[0]->color, kRed);
    EXPECT_EQ(driver.pens[0]->handle, presetHandle) << "a pen read back keeps its handle";
    EXPECT_EQ(driver.brushes[0]->color, kWhite) << "the window context's stock brush";
    EXPECT_EQ(driver.fonts[0]->ink, 0x00FF00u);
    // The context's background is 0x123456, yet preset 0 does not take it over because it had no
    // paper. Preset 1, given a real paper of 0 below, does.
    EXPECT_EQ(driver.fonts[0]->paper, vFont::kNoPaper) << "no paper stays none";
    driver.fonts[1]->paper = 0;
    driver.GetFontFromCanvas(1);
    EXPECT_EQ(driver.fonts[1]->paper, 0x123456u);

    // Another brush is put in place first, so the move to preset 0 can be seen in the index as
    // well as in the context.
    driver.ApplyBrush(6);
    driver.SetBrushColorAsFontPaper();
    EXPECT_EQ(driver.activeBrush, 0);
    EXPECT_EQ(driver.brushes[0]->color, 0x123456u);
    EXPECT_EQ(GetCurrentObject(Dc(), OBJ_BRUSH), driver.brushes[0]->handle);
    // A pen has to be out of the context before it is deleted, so a stock pen takes its place.
    SelectObject(Dc(), GetStockObject(BLACK_PEN));
    DeleteObject(dotted);
}

TEST_F(DisplayDriver, BeforePaintSelectsTheSavedObjectsBack) {
    OLDCANVASSTATE state;
    // With false the call saves the context's objects into the state, with true it selects them
    // back. The presets applied in between make sure there is something to undo.
    driver.BeforePaint(state, false);
    driver.ApplyPen(6);
    driver.ApplyBrush(6);
    driver.ApplyFont(6);
    driver.BeforePaint(state, true);
    EXPECT_EQ(GetCurrentObject(Dc(), OBJ_PEN), state.pen);
    EXPECT_EQ(GetCurrentObject(Dc(), OBJ_BRUSH), state.brush);
    EXPECT_EQ(GetCurrentObject(Dc(), OBJ_FONT), state.font);
    EXPECT_EQ(GetCurrentObject(Dc(), OBJ_BITMAP), state.bitmap);
}

TEST_F(DisplayDriver, ACopyHasItsOwnPresetsAndSharesTheRecord) {
    driver.SetXYOffset(3, 4);
    driver.ApplyPen(2);
    driver.ApplyBrush(7);
    driver.ApplyFont(5);
    // The driver is not an interactive engine. The pointer serves only as a value other than null,
    // so that the copy's null parent means something; it must never be followed, and it is cleared
    // again at the end.
    driver.SetParent(reinterpret_cast<vInteractiveEngine*>(&driver));
    std::unique_ptr<vDisplayDriver<TCanvas>> copy(driver.CreateCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->xOffset, 3);
    EXPECT_EQ(copy->yOffset, 4);
    EXPECT_EQ(copy->activePen, 2);
    EXPECT_EQ(copy->activeBrush, 7);
    EXPECT_EQ(copy->activeFont, 5);
    EXPECT_EQ(copy->common, &common);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->imagesSource, nullptr);
    EXPECT_EQ(copy->pens[6]->width, 3);
    EXPECT_NE(copy->pens[1]->handle, driver.pens[1]->handle);
    // Recolouring the copy's pen must not reach the original's. The record, in contrast, is
    // shared, so the copy may not outlive it.
    copy->pens[1]->SetColor(kRed);
    EXPECT_EQ(driver.pens[1]->color, 0xFFFFF0u);
    driver.SetParent(nullptr);
}

}  // namespace
