/*
 * Checks how a sheet marks, measures and paints its cells. Every test builds a SheetSurface from a
 * configuration text, fills cells through the sheet, and then goes one of two ways. State and
 * measuring tests call the engine directly and read back flags, sizes or sheet.detect, while
 * painting tests call Paint and compare single pixels. Where a test computes a text's size itself,
 * it does so through the driver inside InCycle, after activating the font the cell is expected to
 * use.
 */
#include <gtest/gtest.h>

#include <string>

#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/drawing/image_source.h"
#include "sheet_surface.h"

namespace {

constexpr COLORREF kSheetWhite = 0xFFFFFF;

// The state starts at 0, so a flag that the engine does not set reads as clear.
uint16_t State(vCellEngine& sheet, int col, int row) {
    uint16_t state = 0;
    sheet.GetCellState(col, row, state);
    return state;
}

TEST(CellDrawing, HeadersOfSelectedLinesAreFullOrPartlySelected) {
    SheetSurface s(200, 100, "colCount=5;rowCount=5;fixXCount=1;fixYCount=1;xPos=3;yPos=3;");
    // Column 0 is fixed, so columns 1 to 4 are the whole selectable part of the row. The rectangle
    // runs from 4 back to 1 and must still count as full; columns 1 to 2 of row 3 do not.
    s.sheet.selections.Add(vRect<int>(4, 2, 1, 2));  // the whole of row 2, not normalised
    s.sheet.selections.Add(vRect<int>(1, 3, 2, 3));  // part of row 3
    EXPECT_TRUE(State(s.sheet, 0, 2) & kCellLineSelected);
    EXPECT_TRUE(State(s.sheet, 0, 3) & kCellLinePartly);
    // The cursor is at (3, 3), so the header of row 3 carries the cursor flag together with the
    // partly selected one.
    EXPECT_TRUE(State(s.sheet, 0, 3) & kCellCursorHeader);
    EXPECT_TRUE(State(s.sheet, 2, 2) & kCellSelected);
    EXPECT_FALSE(State(s.sheet, 0, 2) & kCellSelected);
    // Turning this off takes both selection flags from the left header, while the cursor cell
    // keeps its own flag.
    s.sheet.SetAllowFixedLProect(false);
    EXPECT_FALSE(State(s.sheet, 0, 2) & (kCellLineSelected | kCellLinePartly));
    EXPECT_TRUE(State(s.sheet, 3, 3) & kCellCursor);
}

TEST(CellDrawing, CellsMeasureTheirTextWithMargins) {
    SheetSurface s(200, 100, "colCount=3;rowCount=3;fixXCount=1;fixYCount=1;");
    s.Sizes(40, 12);
    s.sheet.SetValue(1, 1, qx("scrolled"));
    s.sheet.SetValue(0, 1, qx("fixed"));
    s.sheet.SetValue(0, 0, qx("corner"));
    s.InCycle([&] {
        int w = 0, h = 0;
        // The expected size is taken in font 1 because plain cells are measured in it; fixed cells
        // use font 4 below. With another font active the sums would not match.
        s.driver.ActivateFont(1);
        s.driver.TextExtent(qx("scrolled"), w, h, -1);
        s.sheet.DrawCellOwn(1, 1, vRect<int>(0, 0, 40, 12), -2, 0, true);
        // A plain cell needs 4 pixels more than its text in width and 2 in height. A fixed cell
        // needs 10 more in width and the same 2 in height.
        EXPECT_EQ(s.sheet.detect.neededWidth, w + 4);
        EXPECT_EQ(s.sheet.detect.neededHeight, h + 2);
        s.driver.ActivateFont(4);
        s.driver.TextExtent(qx("fixed"), w, h, -1);
        s.sheet.DrawCellOwn(0, 1, vRect<int>(0, 0, 40, 12), -2, kCellFixed, true);
        EXPECT_EQ(s.sheet.detect.neededWidth, w + 10);
        EXPECT_EQ(s.sheet.detect.neededHeight, h + 2);
        // No text measures -7 wide, so finding it unchanged shows that the call stored no new
        // width.
        s.sheet.detect.neededWidth = -7;
        s.sheet.DrawCellOwn(0, 0, vRect<int>(0, 0, 40, 12), -2, kCellFixed, true);  // the corner has no text
        EXPECT_EQ(s.sheet.detect.neededWidth, -7);
        s.sheet.DrawCellOwn(1, 3, vRect<int>(0, 0, 40, 12), -2, 0, true);  // a row the grid lacks
        EXPECT_EQ(s.sheet.detect.neededWidth, -7);
    });
}

TEST(CellDrawing, MeasuringGrowsWithinTheLimitsAndShrinksRowsOnRequest) {
    SheetSurface s(200, 100, "colCount=2;rowCount=2;");
    s.Sizes(2, 30);
    s.sheet.SetValue(0, 0, qx(""));
    // 3000 wide letters pass the limit of 10000 pixels as soon as each takes 4 (3000 * 4 = 12000),
    // so the upper limit decides the width.
    s.sheet.SetValue(1, 0, qx(std::string(3000, 'W').c_str()));
    s.InCycle([&] {
        const vRect<int> limits(5, 5, 10000, 10000);
        s.sheet.MeasureCellValue(0, 0, true, false, limits, -2);
        EXPECT_EQ(s.sheet.colWidths.Get(0), 5);  // needs 4: the minimum is 5
        // The column grew from 2 to 5, but without the fourth argument the row keeps its 30
        // pixels.
        EXPECT_EQ(s.sheet.rowHeights.Get(0), 30);
        // Kept from the first call, so that the shrunken row can be compared with a height
        // measured before it changed.
        const int needed = s.sheet.detect.neededHeight;
        s.sheet.MeasureCellValue(0, 0, true, true, limits, -2);
        EXPECT_EQ(s.sheet.rowHeights.Get(0), needed);
        s.sheet.MeasureCellValue(1, 0, true, false, limits, -2);
        EXPECT_EQ(s.sheet.colWidths.Get(1), 10000);
    });
}

TEST(CellDrawing, AutocorrectedColumnsTakeTheirWidestCell) {
    SheetSurface s(300, 100, "colCount=2;rowCount=3;");
    s.Sizes(100, 15);
    s.sheet.SetValue(0, 0, qx("ab"));
    s.sheet.SetValue(0, 2, qx("abcdef"));
    s.sheet.SetValue(1, 1, qx("a"));
    // The range covers both columns and rows 0 to 2. Columns start 100 wide and must shrink:
    // column 0 to "abcdef" in row 2, not to "ab" in row 0.
    s.sheet.AutocorrectCellsSizeInRange(vRect<int>(0, 0, 1, 2), true, false);
    int w6 = 0, w1 = 0, h = 0;
    s.InCycle([&] {
        s.driver.ActivateFont(1);
        s.driver.TextExtent(qx("abcdef"), w6, h, -1);
        s.driver.TextExtent(qx("a"), w1, h, -1);
    });
    EXPECT_EQ(s.sheet.colWidths.Get(0), w6 + 4);
    // A single letter may need less than the minimum width of 5, so the larger of the two is
    // expected.
    EXPECT_EQ(s.sheet.colWidths.Get(1), std::max(5, w1 + 4));
}

TEST(CellDrawing, TheSortHeadPointsDownOrUp) {
    // The head points down after an ascending sort (order 1) only.
    for (int order : {1, 2, 0}) {
        const bool down = order == 1;
        SheetSurface s(100, 40, "colCount=2;rowCount=2;fixYCount=1;");
        s.Sizes(40, 16);
        s.sheet.sortState = static_cast<uint8_t>(order);
        // Ties the arrow to the header cell (0, 0), where the pixels are read.
        s.sheet.hotPoints[1] = vPoint<int>(0, 0);
        s.Paint();
        // The arrow spans x 31..38 and y 4..11 in the header cell (0, 0), in a pen 3 pixels
        // wide: its wide side is at the top when it points down.
        const COLORREF top = s.Pixel(37, 5), bottom = s.Pixel(37, 10);
        // x = 37 is near the right end of the arrow, which only its wide side reaches. Order 1
        // therefore colours y = 5 and leaves y = 10, and orders 2 and 0 do the reverse.
        EXPECT_EQ(down ? top : bottom, 0x008000u) << down;
        EXPECT_NE(down ? bottom : top, 0x008000u) << down;
    }
}

// A source whose only picture is "pic", 6 × 4, drawn in red.
class ButtonPictureSource : public vCustomNamedImageSource<TCanvas> {
public:
    // The size is reported before the early return, so a measuring call learns 6 by 4 without
    // drawing. An unknown name reports 0 by 0 and draws nothing.
    void DrawHDC(HDC dc, int x, int y, const AnsiString& name, bool measureOnly) override {
        const bool found = name == "pic";
        lastWidth = found ? 6 : 0;
        lastHeight = found ? 4 : 0;
        if (!found || measureOnly) return;
        // COLORREF keeps red in its lowest byte, so 0x0000FF is red. The brush belongs to this
        // method and is deleted after the fill.
        HBRUSH red = CreateSolidBrush(0x0000FF);
        RECT r{x, y, x + 6, y + 4};
        ::FillRect(dc, &r, red);
        DeleteObject(red);
    }
};

TEST(CellDrawing, ButtonsLookRaisedOrPressedAndCarryTheirPicture) {
    for (bool pressed : {false, true}) {
        SheetSurface s(100, 40, "colCount=2;rowCount=2;xPos=1;yPos=1;");
        s.Sizes(40, 16);
        ButtonPictureSource pictures;
        s.driver.SetImagesSource(&pictures);
        s.sheet.CreateButtonCell(0, 0, "b", qx(""), 0, "pic");
        s.sheet.objects[0]->SetPressed(pressed);
        s.Paint();
        // Raised: light top-left, dark bottom-right, picture at (1, 1). Pressed: dark
        // top-left, light bottom-right, picture at (2, 2).
        EXPECT_EQ(s.Pixel(0, 5), pressed ? 0x000000u : 0xFFFFF0u) << pressed;
        EXPECT_EQ(s.Pixel(5, 16), pressed ? 0xFFFFF0u : 0x000000u) << pressed;
        EXPECT_EQ(s.Pixel(pressed ? 2 : 1, pressed ? 2 : 1), 0x0000FFu) << pressed;
        EXPECT_EQ(s.Pixel(7, 0), pressed ? 0x000000u : 0xFFFFF0u) << pressed;
    }
}

TEST(CellDrawing, ArrayViewsDarkenTheirPaperOnSelectedCells) {
    SheetSurface s(100, 40, "colCount=2;rowCount=2;xPos=1;yPos=1;");
    s.Sizes(40, 16);
    s.sheet.CreateCrArrayObject("a", "UINT16", 0x30C0F0, "", nullptr);
    ASSERT_EQ(s.sheet.objects.GetCount(), 1);
    // The view covers cells (0, 0) and (1, 0) but only the second is selected, so one painting
    // shows both colours. The cursor at (1, 1) stays out of that row.
    s.sheet.objects[0]->rect.Set(0, 0, 1, 0);
    s.sheet.selections.Add(vRect<int>(1, 0, 1, 0));
    // A space leaves no glyph on the pixels that are read.
    s.sheet.SetValue(0, 0, qx(" "));
    s.sheet.SetValue(1, 0, qx(" "));
    s.Paint();
    EXPECT_EQ(s.Pixel(4, 4), 0x30C0F0u);
    // Each colour byte falls to two thirds: 0x30 to 0x20, 0xC0 to 0x80 and 0xF0 to 0xA0. x = 45
    // lies in the second column, as the first is 40 wide.
    EXPECT_EQ(s.Pixel(45, 4), 0x2080A0u);
}

}  // namespace
