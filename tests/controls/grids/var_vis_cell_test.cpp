/*
 * Calls DrawVarVisCell directly for single cells of a TStringGrid and reads the result back pixel
 * by pixel. The fixture binds the grid's canvas to its window's device context, so drawing and
 * reading go through the same surface. Tests typically paint an area in a marker colour, draw the
 * cell over it and count colours, which separates filled, untouched and text pixels.
 */
#include <gtest/gtest.h>

#include "controls/grids/var_vis_cell.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Differs from the backgrounds the tests expect, so pixels that the drawing left alone can be
// recognised.
constexpr TColor kMarker = 0x0000FF;
constexpr TColor kOwnOdd = 0x00FF00;
constexpr TColor kOwnText = 0xFF0000;
constexpr TColor kOwnSelectedText = 0x00FFFF;

// Repeats the level in all three channels, for example 129 gives 0x818181. The level has to stay
// within 0 to 255, or it would carry into the next channel.
TColor Grey(int level) { return level * 0x010101; }

// A grid whose canvas draws straight on its window, read back pixel by pixel.
class VarVisCell : public ::testing::Test {
protected:
    VarVisCell() : form(nullptr), style(1) {
        form.SetBounds(0, 0, 300, 200);
        grid = new TStringGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 300, 200);
        dc = GetDC(grid->Handle());
        grid->Canvas()->SetHandle(dc);
    }
    ~VarVisCell() override {
        // The canvas lets go of the context before it is released, and both steps come while the
        // form, and with it the grid's window, still exists.
        grid->Canvas()->SetHandle(nullptr);
        ReleaseDC(grid->Handle(), dc);
        HeadlessBackend::Instance().Reset();
    }
    void Mark(const TRect& r) {
        // An earlier draw may have left another brush behind, so style and colour are both set
        // before the fill.
        grid->Canvas()->Brush.Style = bsSolid;
        grid->Canvas()->Brush.Color = kMarker;
        grid->Canvas()->FillRect(r);
    }
    TColor At(int x, int y) { return grid->Canvas()->Pixel(x, y); }
    // How many pixels of r have the colour.
    int Count(const TRect& r, TColor colour) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += At(x, y) == colour;
        return n;
    }
    // How many pixels of r are darker than any grey of the gradients.
    int Dark(const TRect& r) {
        int n = 0;
        // Reading the low byte alone is enough for greys, whose channels are equal; the darkest
        // gradient grey tested is 129, above the limit of 0x60.
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += (At(x, y) & 0xFF) < 0x60;
        return n;
    }
    void Draw(int col, int row, TGridDrawState state, const AnsiString* text = nullptr) {
        // The rectangle is the same for any column and row; those two choose colours, flags and
        // text, not the place on the canvas.
        DrawVarVisCell(grid, col, row, cell, state, &style, text);
    }

    TForm form;
    TStringGrid* grid;
    HDC dc;
    VARVISSTRUCT style;
    // Right and bottom are exclusive, so the cell is 64 x 24 pixels, the total used in the
    // full-area counts.
    const TRect cell{10, 20, 74, 44};
};

TEST_F(VarVisCell, HeaderRowFadesFromWhiteToGreyOverTheRowHeightWithoutFill) {
    grid->SetRowHeights(0, 64);
    const TRect header{10, 0, 74, 64};
    Mark(header);
    DrawVarVisCell(grid, 1, 0, header, gdFixed, &style, nullptr);
    EXPECT_EQ(At(10, 0), Grey(255));
    EXPECT_EQ(At(73, 1), Grey(253));
    EXPECT_EQ(At(40, 63), Grey(129));

    // The line count comes from the grid's row height, not from the rectangle passed in, so height
    // 0 draws nothing although the rectangle is unchanged.
    grid->SetRowHeights(0, 0);
    Mark(header);
    DrawVarVisCell(grid, 1, 0, header, gdFixed, &style, nullptr);
    EXPECT_EQ(Count(header, kMarker), 64 * 64) << "no line, no fill";
}

TEST_F(VarVisCell, EmptyRowHeaderTakesItsRowNumberAndShowsIt) {
    grid->SetColWidths(0, 64);
    Draw(0, 3, gdFixed);
    // Drawing has a side effect here: the row number is stored in the empty cell. A cell that
    // already has text, like the "x" below, keeps it.
    EXPECT_EQ(grid->GetCell(0, 3), "3");
    EXPECT_EQ(At(10, 43), Grey(255));
    // This fade runs from left to right: the last column is 63 steps of 2 from white, again 129.
    EXPECT_EQ(At(73, 21), Grey(255 - static_cast<int>(63 * 2.0f)));
    EXPECT_GT(Dark(cell), 0) << "the number is drawn in the grid's font colour";

    grid->SetCell(0, 4, "x");
    Draw(0, 4, gdFixed);
    EXPECT_EQ(grid->GetCell(0, 4), "x");
}

TEST_F(VarVisCell, BackgroundsFollowParitySelectionAndColumnColours) {
    // Fields are flags, text colour, selected text colour, then background for odd and for even
    // rows. Hiding the text leaves one flat colour to count. Selection overrides the column's own
    // background, as the case 6,3 shows.
    style.Columns[6] = {vvsOwnBackColors | vvsHideText, 0, 0, kOwnOdd, 0x123456};
    style.Columns[7] = {vvsHideText, 0, 0, 0, 0};
    struct Case {
        int col, row;
        TGridDrawState state;
        TColor back;
    } const cases[] = {
        {7, 1, 0, 0xFFFFFF},         {7, 2, 0, 0xE9E9E9},         {7, 1, gdSelected, 0x800040},
        {7, 0, gdSelected, 0x6A0035}, {6, 3, 0, kOwnOdd},          {6, 4, 0, 0x123456},
        {6, 3, gdSelected, 0x800040}, {25, 3, 0, 0xFFFFFF},        {25, 2, gdSelected, 0x6A0035},
    };
    // Makes column 25 exist in the grid although the style has no entry for it; it falls back to
    // the default colours.
    grid->SetColCount(30);
    for (const Case& c : cases) {
        grid->SetCell(c.col, c.row, "WWWW");
        Mark(cell);
        Draw(c.col, c.row, c.state);
        EXPECT_EQ(Count(cell, c.back), 64 * 24) << "column " << c.col << " row " << c.row << ": no text";
    }
    const AnsiString text("WWWW");
    Mark(cell);
    Draw(25, 1, 0, &text);
    EXPECT_EQ(Count(cell, 0xFFFFFF), 64 * 24) << "no text past the record's columns, even given";
}

TEST_F(VarVisCell, TextColoursStylesAndHiddenColumns) {
    style.Columns[4] = {vvsOwnTextColors, kOwnText, kOwnSelectedText, 0, 0};
    const AnsiString text("WWWW");
    Draw(4, 1, 0, &text);
    EXPECT_GT(Count(cell, kOwnText), 0);
    Draw(4, 1, gdSelected, &text);
    EXPECT_GT(Count(cell, kOwnSelectedText), 0);
    Draw(5, 1, gdSelected, &text);
    EXPECT_GT(Count(cell, ColorToRGB(clWindow)), 0);

    style.SetDefaults2();
    for (int col : {1, 2, 3}) {
        Draw(col, 1, 0, &text);
        EXPECT_EQ(Count(cell, 0xFFFFFF), 64 * 24) << "column " << col << " hidden";
    }
    style.SetNormal00();
    Draw(2, 1, 0, &text);
    const int plain = Count(cell, clBlack);
    style.Columns[2].Flags = vvsBold;
    // Italic is set beforehand so that the last check can tell a restored style from one that was
    // merely cleared after the bold text.
    grid->Canvas()->Font.Style = TFontStyles() << fsItalic;
    Draw(2, 1, 0, &text);
    EXPECT_GT(Count(cell, clBlack), plain) << "bold";
    EXPECT_EQ(grid->Canvas()->Font.Style.Get(), TFontStyles() << fsItalic) << "the style is put back";
}

TEST_F(VarVisCell, NullStyleDrawsNothing) {
    Mark(cell);
    DrawVarVisCell(grid, 1, 1, cell, 0, nullptr, nullptr);
    EXPECT_EQ(Count(cell, kMarker), 64 * 24);
}

}  // namespace
