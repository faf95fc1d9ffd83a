/*
 * Draws on small in-memory bitmaps and compares the result pixel by pixel, mostly as text
 * pictures. Canvas supplies the bitmap and its DC; Mask turns one colour into rows of '#' and '.',
 * and Pixels takes a snapshot for before-and-after checks. Beyond lines, fills, clipping, blits
 * and gradients, the tests pin down when deleted objects really go, how stale handles are
 * answered, and who owns a window region.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_gradient.h"
#include "platform/win/windows/window_region.h"
#include "platform/win/windows/windows_model.h"

namespace {

// A memory DC with a w x h bitmap filled with one colour.
struct Canvas {
    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bitmap);
        // FillRect takes the brush as an argument without selecting it, so it can be deleted right
        // after.
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        // The bitmap is deselected first, as deleting a selected object is put off.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::vector<COLORREF> Pixels() const {
        // Row by row from the top, so two snapshots of one canvas compare with ==.
        std::vector<COLORREF> p;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) p.push_back(GetPixel(dc, x, y));
        return p;
    }
    // One character per pixel: '#' where the pixel is c, '.' elsewhere.
    std::string Mask(COLORREF c) const {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) s += GetPixel(dc, x, y) == c ? '#' : '.';
            // The break after each row lets an expected string be read as a picture.
            s += '\n';
        }
        return s;
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = 0;

TEST(GdiLines, LineToLeavesOutTheEndPointAndFollowsBresenham) {
    // y is x / 2 with halves rounded up: x = 1 gives row 1, x = 2 row 1, x = 3 row 2. The end
    // point (4, 2) is not drawn but becomes the current position.
    Canvas c(6, 3);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 4, 2);  // ties at x = 1 and x = 3 step together with the major axis
    EXPECT_EQ(c.Mask(kBlack), "#.....\n.##...\n...#..\n");
    POINT p;
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 2);
}

TEST(GdiLines, XorAndNotXorLinesDrawnTwiceRestoreEveryPixel) {
    // Both modes undo themselves: p ^ pen ^ pen is p, and inverting the XOR each time cancels over
    // two passes. Pixels where edges meet are restored as well, since the second pass repeats the
    // same operations.
    for (int mode : {R2_XORPEN, R2_NOTXORPEN}) {
        for (int width : {1, 3}) {
            Canvas c(20, 20);
            // A varied background, so that a restored pixel is not right by chance. The largest
            // values, 19 * 12 = 228 and 31 * 8 = 248, still fit a byte.
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) SetPixel(c.dc, x, y, RGB(x * 12, y * 12, (x ^ y) * 8));
            auto before = c.Pixels();
            HPEN pen = CreatePen(PS_SOLID, width, RGB(0x35, 0xA7, 0x0F));
            HGDIOBJ oldPen = SelectObject(c.dc, pen);
            SetROP2(c.dc, mode);
            POINT figure[] = {{1, 1}, {18, 5}, {3, 17}, {1, 1}};
            Polyline(c.dc, figure, 4);
            // Guards against a figure that was never drawn, which would pass the check after it.
            EXPECT_NE(c.Pixels(), before);
            Polyline(c.dc, figure, 4);
            EXPECT_EQ(c.Pixels(), before) << "mode " << mode << " width " << width;
            SelectObject(c.dc, oldPen);
            EXPECT_TRUE(DeleteObject(pen));
        }
    }
}

TEST(GdiLines, NotXorOnWhiteDrawsThePenColour) {
    Canvas c(4, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(10, 20, 30));
    SelectObject(c.dc, pen);
    // White XOR the pen is the pen's complement, and inverting that gives the pen back: for red,
    // 255 ^ 10 is 245, inverted 10.
    SetROP2(c.dc, R2_NOTXORPEN);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 2, 0);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(c.dc, 2, 0), kWhite);
    // Deselected first, so that DeleteObject frees the pen at once.
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// From one pixel before the start to one pixel after the end.
TEST(GdiLines, WidthThreeCoversTheBandAroundAnAxisParallelLine) {
    Canvas c(10, 5);
    // The square cap adds half the pen's width at both ends, so 3 to 6 covers columns 2 to 7, end
    // point included.
    HPEN pen = CreatePen(PS_SOLID | PS_ENDCAP_SQUARE, 3, kBlack);
    SelectObject(c.dc, pen);
    MoveToEx(c.dc, 3, 2, nullptr);
    LineTo(c.dc, 6, 2);
    EXPECT_EQ(c.Mask(kBlack), "..........\n..######..\n..######..\n..######..\n..........\n");
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiLines, DottedPenAlternatesRunsOfThree) {
    Canvas c(14, 1);
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(c.dc, pen);
    // Leaves the gaps between dots unpainted instead of filling them with the background colour.
    SetBkMode(c.dc, TRANSPARENT);
    MoveToEx(c.dc, 0, 0, nullptr);
    // Runs start at 0, 6 and 12; the last is cut to two pixels by the line's end at 14.
    LineTo(c.dc, 14, 0);
    EXPECT_EQ(c.Mask(kBlack), "###...###...##\n");
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiFills, FillRectAndRectangleExcludeRightAndBottom) {
    Canvas c(6, 5);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Covers x 1 to 3 and y 1 to 2.
    RECT r{1, 1, 4, 3};
    FillRect(c.dc, &r, red);
    EXPECT_EQ(c.Mask(RGB(255, 0, 0)), "......\n.###..\n.###..\n......\n......\n");
    FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));  // draws nothing
    EXPECT_EQ(c.Mask(RGB(255, 0, 0)), "......\n.###..\n.###..\n......\n......\n");

    Canvas d(6, 5);
    SelectObject(d.dc, red);
    // The outline takes columns 0 and 4 and rows 0 and 3 in the default black pen. The brush gets
    // what lies between, the same pixels as the FillRect above.
    Rectangle(d.dc, 0, 0, 5, 4);
    EXPECT_EQ(d.Mask(kBlack), "#####.\n#...#.\n#...#.\n#####.\n......\n");
    EXPECT_EQ(d.Mask(RGB(255, 0, 0)), "......\n.###..\n.###..\n......\n......\n");
    SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(GdiFills, InvertAndFocusRectangleTwiceRestore) {
    Canvas c(8, 8, RGB(12, 200, 77));
    auto before = c.Pixels();
    RECT r{1, 1, 7, 6};
    InvertRect(c.dc, &r);
    // Each component becomes 255 minus itself: 12 gives 243, 200 gives 55, 77 gives 178.
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(243, 55, 178));
    // Back to the original colours, so the next comparison sees the focus rectangle alone.
    InvertRect(c.dc, &r);
    DrawFocusRect(c.dc, &r);
    EXPECT_NE(c.Pixels(), before);
    DrawFocusRect(c.dc, &r);
    EXPECT_EQ(c.Pixels(), before);
}

TEST(GdiRegions, ClipToAUnionOfTwoRectangles) {
    Canvas c(6, 4);
    HRGN a = CreateRectRgn(0, 0, 2, 2);
    HRGN b = CreateRectRgn(1, 1, 5, 3);  // overlaps a: XOR must still apply once per pixel
    // The result replaces a, which is also a source. The union holds x 0 to 1 in row 0, 0 to 4 in
    // row 1 and 1 to 4 in row 2.
    CombineRgn(a, a, b, RGN_OR);
    EXPECT_EQ(SelectClipRgn(c.dc, a), COMPLEXREGION);
    DeleteObject(a);  // the DC holds its own copy
    DeleteObject(b);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT all{0, 0, 6, 4};
    // Meant for the line below. FillRect does not follow this mode: black XORed onto white would
    // leave white, yet the mask shows black.
    SetROP2(c.dc, R2_XORPEN);
    FillRect(c.dc, &all, black);
    EXPECT_EQ(c.Mask(kBlack), "##....\n#####.\n.####.\n......\n");
    SelectObject(c.dc, GetStockObject(WHITE_PEN));
    // Row 1 is where the two rectangles overlap, at x = 1. Toggled once per rectangle, that pixel
    // would end up black again. x = 5 lies outside the clip and stays white.
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 6, 1);  // white XOR on black gives white back, on white gives black
    EXPECT_EQ(c.Mask(kBlack), "##....\n......\n.####.\n......\n");
    // A null region removes the clip, so the fill reaches the whole canvas.
    SelectClipRgn(c.dc, nullptr);
    FillRect(c.dc, &all, black);
    EXPECT_EQ(c.Mask(kBlack), "######\n######\n######\n######\n");
}

TEST(GdiBlits, CopyIsBitExactAndStretchRepeatsPixels) {
    Canvas src(2, 2), dst(6, 4, kBlack);
    SetPixel(src.dc, 0, 0, RGB(1, 2, 3));
    SetPixel(src.dc, 1, 0, RGB(4, 5, 6));
    SetPixel(src.dc, 0, 1, RGB(7, 8, 9));
    SetPixel(src.dc, 1, 1, RGB(250, 251, 252));
    EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dst.dc, 2, 2), RGB(250, 251, 252));
    EXPECT_EQ(GetPixel(dst.dc, 3, 1), kBlack);
    // Each source pixel becomes a 2 by 2 block: (1, 1) still comes from source (0, 0), while (2,
    // 1) comes from (1, 0).
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dst.dc, 2, 1), RGB(4, 5, 6));
    EXPECT_EQ(GetPixel(dst.dc, 3, 3), RGB(250, 251, 252));
    // A copy reaching past both surfaces touches only what exists.
    EXPECT_TRUE(BitBlt(dst.dc, 5, 3, 1000000, 1000000, src.dc, 1, 1, SRCCOPY));
    // This is the last pixel of dst, filled from the last pixel of src; one pixel is all that
    // remains of the million by million asked for.
    EXPECT_EQ(GetPixel(dst.dc, 5, 3), RGB(250, 251, 252));
}

TEST(GdiBlits, MergeCopyAndsTheSourceWithTheBrush) {
    Canvas src(1, 1, RGB(0xF0, 0x0F, 0xFF)), dst(1, 1);
    HBRUSH brush = CreateSolidBrush(RGB(0x3C, 0xFF, 0x00));
    SelectObject(dst.dc, brush);
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, MERGECOPY);
    // Component by component: 0xF0 & 0x3C is 0x30, 0x0F & 0xFF is 0x0F, 0xFF & 0x00 is 0.
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0x30, 0x0F, 0x00));
    SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiObjects, SelectionReadBackAndDeletion) {
    Canvas c(2, 2);
    LOGFONTA asked{};
    asked.lfHeight = -11;
    asked.lfWeight = FW_BOLD;
    std::strcpy(asked.lfFaceName, "Tahoma");
    HFONT font = CreateFontIndirectA(&asked);
    HGDIOBJ previous = SelectObject(c.dc, font);
    EXPECT_EQ(GetObjectType(previous), OBJ_FONT);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), font);
    LOGFONTA back{};
    // The return value is the number of bytes written, here a whole LOGFONTA: five 4-byte fields,
    // eight single bytes and a 32-byte face name.
    EXPECT_EQ(GetObject(GetCurrentObject(c.dc, OBJ_FONT), sizeof back, &back), 60);
    EXPECT_STREQ(back.lfFaceName, "Tahoma");
    EXPECT_EQ(back.lfHeight, -11);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(GetObjectType(font), OBJ_FONT) << "a selected object goes when it is deselected";
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), font);
    SIZE extent{};
    // The font was deleted above but is still selected, so text can still be measured with it.
    EXPECT_TRUE(GetTextExtentPoint32A(c.dc, "ab", 2, &extent));
    Canvas other(1, 1);
    EXPECT_EQ(SelectObject(other.dc, font), nullptr) << "a deleted object is not selected anew";
    // Replacing the font is what finally ends it; from here on its handle is refused by each call
    // that takes it.
    EXPECT_EQ(SelectObject(c.dc, previous), font);
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(SelectObject(c.dc, font), nullptr);
    // Stock objects are shared, and deleting one is refused.
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));

    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(GetStockObject(BLACK_BRUSH), sizeof lb, &lb), 12);
    EXPECT_EQ(GetObject(GetStockObject(BLACK_BRUSH), 4, &lb), 0) << "too small a buffer";
    // A zero width is refused, and so is one of 100000.
    EXPECT_EQ(CreateBitmap(0, 5, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(100000, 5, 1, 32, nullptr), nullptr);
    // Neither handle is valid: the context was never issued and the font is gone.
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(0x1), font), nullptr);
}

TEST(GdiObjects, ReleasedContextIsRefusedAndLetsGoOfItsDeletedObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
    SelectObject(dc, pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(dc));
    // Deleting the context was the last step the pen was waiting for.
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(LineTo(dc, 1, 1));
    // Zero is not a drawing mode, as these start at 1, so it can only mean failure.
    EXPECT_EQ(SetROP2(dc, R2_XORPEN), 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
}

TEST(GdiFills, RoundRectPolygonAndRoundRegion) {
    Canvas c(8, 6);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);
    // Without an outline the brush colours the whole shape, so the red mask shows its full extent.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    RoundRect(c.dc, 0, 0, 8, 6, 4, 4);
    EXPECT_EQ(c.Mask(RGB(255, 0, 0)), ".######.\n########\n########\n########\n########\n.######.\n");
    // The same shape as a region: row spans, right and bottom excluded.
    HRGN round = CreateRoundRectRgn(0, 0, 8, 6, 4, 4);
    RECT box{};
    EXPECT_EQ(GetRgnBox(round, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 6);
    // The rounding takes one pixel from each corner, as in the mask above: (0, 0) and (7, 5) are
    // out, their neighbours in.
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_TRUE(PtInRegion(round, 1, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 1));
    EXPECT_FALSE(PtInRegion(round, 7, 5));
    DeleteObject(round);

    Canvas p(6, 6);
    SelectObject(p.dc, red);
    POINT triangle[] = {{0, 0}, {5, 0}, {0, 5}};
    // The polygon closes itself from the third point to the first. The slanted edge runs along x +
    // y = 5, and the brush fills inside the black outline.
    EXPECT_TRUE(Polygon(p.dc, triangle, 3));
    EXPECT_EQ(p.Mask(kBlack), "######\n#...#.\n#..#..\n#.#...\n##....\n#.....\n");
    EXPECT_EQ(GetPixel(p.dc, 1, 1), RGB(255, 0, 0));
    // The brush is selected into both canvases, so both must let go of it before DeleteObject can
    // take effect at once.
    SelectObject(p.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(GdiGradients, EndColoursAreExactAndTheMiddleSitsAtTheBalance) {
    Canvas c(11, 3);
    GradientSpec g;
    // Both ends are pixel positions that take the exact end colours, so the rectangle stops at 10,
    // one past the last.
    g.from = {1, 0};
    g.to = {9, 0};
    g.start = RGB(10, 200, 30);
    g.end = RGB(250, 0, 130);
    g.useMiddle = true;
    g.middle = RGB(0, 0, 255);
    // 25 % of the 8 steps is 2, which puts the middle on the whole column 1 + 2 = 3, where it can
    // be compared exactly.
    g.balance = 25;
    RECT r{1, 0, 10, 3};
    ASSERT_TRUE(FillGradient(c.dc, &r, g));
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(GetPixel(c.dc, 1, y), g.start);
        EXPECT_EQ(GetPixel(c.dc, 9, y), g.end);
        EXPECT_EQ(GetPixel(c.dc, 3, y), g.middle) << "25 % of the way from 1 to 9";
        EXPECT_EQ(GetPixel(c.dc, 0, y), kWhite);
        EXPECT_EQ(GetPixel(c.dc, 10, y), kWhite);
    }
    // Radial: the start at the centre; and a blend keeps (100 - T) % of the colour.
    Canvas d(5, 5);
    RECT all{0, 0, 5, 5};
    GradientSpec radial;
    radial.shape = GradientShape::Radial;
    radial.start = RGB(0, 0, 0);
    radial.end = RGB(255, 255, 255);
    FillGradient(d.dc, &all, radial);
    EXPECT_EQ(GetPixel(d.dc, 2, 2), RGB(0, 0, 0));
    EXPECT_GT(GetRValue(GetPixel(d.dc, 0, 0)), 200);
    Canvas e(2, 1, RGB(0, 0, 0));
    RECT left{0, 0, 1, 1};
    // At 80, a fifth of the colour is left over black: 200 becomes 40 and 250 becomes 50, give or
    // take one for rounding. The second pixel lies outside the rectangle.
    BlendRect(e.dc, &left, RGB(200, 100, 250), 80);
    EXPECT_NEAR(GetRValue(GetPixel(e.dc, 0, 0)), 40, 1);
    EXPECT_NEAR(GetBValue(GetPixel(e.dc, 0, 0)), 50, 1);
    EXPECT_EQ(GetPixel(e.dc, 1, 0), kBlack);
}

TEST(GdiRegions, WindowRegionIsStoredAndReadBack) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "GdiRegionWindow";
    RegisterClassA(&windowClass);
    HWND w = CreateWindowExA(0, "GdiRegionWindow", "", 0, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // ERROR also stands for a window that has no region set, both here and after it is removed
    // below.
    EXPECT_EQ(GetWindowRgn(w, copy), ERROR);
    // On success the window takes ownership of the new region, so it is not deleted here.
    EXPECT_EQ(SetWindowRgn(w, CreateRoundRectRgn(0, 0, 50, 40, 10, 10), TRUE), 1);
    // GetWindowRgn writes into a region the caller made and still owns.
    EXPECT_EQ(GetWindowRgn(w, copy), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(copy, 25, 0));
    EXPECT_FALSE(PtInRegion(copy, 0, 0));
    EXPECT_EQ(SetWindowRgn(w, nullptr, TRUE), 1);
    EXPECT_EQ(GetWindowRgn(w, copy), ERROR);
    DestroyWindow(w);
    // The window is gone, so the call fails and ownership of copy stays here; it must still be
    // deleted.
    EXPECT_EQ(SetWindowRgn(w, copy, TRUE), 0);
    DeleteObject(copy);
}

TEST(GdiSystem, ClassicColoursAndMetrics) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    // An index outside the table gives 0, which cannot be told from black.
    EXPECT_EQ(GetSysColor(-3), 0u);
    EXPECT_EQ(GetSystemMetrics(SM_CYVTHUMB), 17);
}

}  // namespace
