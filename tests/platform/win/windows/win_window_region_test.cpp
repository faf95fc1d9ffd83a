/*
 * Checks region arithmetic and windows that have a shape. The plain tests build regions and read
 * them back as an ordered list of rectangles, or pixel by pixel through PtInRegion. The
 * ShapedChild tests make a form with two overlapping children that fill themselves with their own
 * colours, pump so that they paint, and read the form's pixels back as characters. They rely on
 * arrow lying above below and on the colours being stored before the first pump.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/input/input_delivery.h"
#include "platform/win/windows/redraw_window.h"
#include "platform/win/windows/window_region.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Asks for the size first and then fills a buffer of exactly that size. The call that is one byte
// short must return 0 and leave the buffer alone, because the rectangles are read after it. The
// result is a copy, so it outlives the buffer.
std::vector<RECT> Rects(HRGN region) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    EXPECT_EQ(GetRegionData(region, size, data), size);
    EXPECT_EQ(GetRegionData(region, size - 1, data), 0u);
    const auto* first = reinterpret_cast<const RECT*>(data->Buffer);
    return {first, first + data->rdh.nCount};
}

// Turns the rectangles into one string, so that a single comparison checks their number, order and
// edges; an empty region gives "".
std::string Text(const std::vector<RECT>& rects) {
    std::string text;
    for (const RECT& r : rects)
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + ")";
    return text;
}

// Rows of '#' for the pixels of a region inside width x height.
std::string Mask(HRGN region, int width, int height) {
    std::string mask;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) mask += PtInRegion(region, x, y) ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

TEST(Regions, CombinedRegionsAreCanonicalBands) {
    struct Case {
        int mode;
        const char* rects;
    };
    // The squares (0,0)-(4,4) and (2,2)-(6,6) cut the rows into bands at 0, 2, 4 and 6. In the
    // middle band RGN_OR joins 0..4 and 2..6 into one rectangle 0..6, while RGN_XOR leaves 0..2
    // and 4..6 apart.
    const Case cases[] = {
        {RGN_OR, "(0,0,4,2)(0,2,6,4)(2,4,6,6)"},
        {RGN_AND, "(2,2,4,4)"},
        {RGN_DIFF, "(0,0,4,2)(0,2,2,4)"},
        {RGN_XOR, "(0,0,4,2)(0,2,2,4)(4,2,6,4)(2,4,6,6)"},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 4, 4);
        HRGN b = CreateRectRgn(2, 2, 6, 6);
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.mode == RGN_AND ? SIMPLEREGION : COMPLEXREGION);
        EXPECT_EQ(Text(Rects(result)), c.rects) << "mode " << c.mode;
        for (HRGN r : {a, b, result}) DeleteObject(r);
    }
    HRGN hole = CreateRectRgn(0, 0, 10, 10);
    HRGN inner = CreateRectRgn(3, 3, 6, 6);
    // The destination is also a source here, so the result must not overwrite the input while it
    // is still being read.
    EXPECT_EQ(CombineRgn(hole, hole, inner, RGN_DIFF), COMPLEXREGION);
    // Rows 3 to 6 hold two rectangles, one on each side of the hole; the bands above and below it
    // stay whole.
    EXPECT_EQ(Text(Rects(hole)), "(0,0,10,3)(0,3,3,6)(6,3,10,6)(0,6,10,10)");
    EXPECT_EQ(CombineRgn(hole, inner, inner, RGN_DIFF), NULLREGION);
    // An empty region has no rectangles, so a bare header is a large enough buffer and its size is
    // what the call returns.
    RGNDATAHEADER header{};
    ASSERT_EQ(GetRegionData(hole, sizeof header, reinterpret_cast<RGNDATA*>(&header)), sizeof header);
    EXPECT_EQ(header.nCount, 0u);
    DeleteObject(hole);
    DeleteObject(inner);
}

TEST(Regions, PolygonFillsByWindingOrAlternate) {
    // A square traced twice round: winding counts 2 inside, alternate cancels to nothing.
    const POINT twice[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}};
    HRGN winding = CreatePolygonRgn(twice, 8, WINDING);
    HRGN alternate = CreatePolygonRgn(twice, 8, ALTERNATE);
    EXPECT_EQ(Text(Rects(winding)), "(0,0,4,4)");
    EXPECT_EQ(Text(Rects(alternate)), "");

    const POINT triangle[] = {{0, 0}, {8, 0}, {0, 8}};
    // The slanted edge is x + y = 8. Pixel (7, 0) has its centre at (7.5, 0.5), exactly on it, so
    // row 0 holds eight pixels and each later row one fewer.
    HRGN slope = CreatePolygonRgn(triangle, 3, WINDING);
    // A pixel centre on the slanted edge is inside, as Polygon fills it.
    EXPECT_EQ(Mask(slope, 8, 8),
              "########\n#######.\n######..\n#####...\n####....\n###.....\n##......\n#.......\n");
    RECT box{};
    EXPECT_EQ(GetRgnBox(slope, &box), COMPLEXREGION);
    EXPECT_EQ(Text({box}), "(0,0,8,8)");

    // Two points, a fill mode of 0 and a polygon 1 << 20 rows tall each give a null region.
    EXPECT_EQ(CreatePolygonRgn(triangle, 2, WINDING), nullptr);
    EXPECT_EQ(CreatePolygonRgn(triangle, 3, 0), nullptr);
    const POINT huge[] = {{0, 0}, {1, 0}, {0, 1 << 20}};
    EXPECT_EQ(CreatePolygonRgn(huge, 3, WINDING), nullptr);
    for (HRGN r : {winding, alternate, slope}) DeleteObject(r);
}

TEST(Regions, PolygonRegionCoversThePixelsPolygonFills) {
    // Slanted edges of every kind, among them the outline of a rotated arrow.
    const std::vector<std::vector<POINT>> shapes = {
        {{1, 1}, {30, 4}, {12, 27}},
        {{3, 20}, {9, 2}, {28, 9}, {25, 28}},
        {{5, 8}, {10, 3}, {12, 5}, {20, 1}, {29, 10}, {27, 12}, {31, 16}, {17, 30}, {14, 27}, {9, 29}, {2, 21}},
    };
    for (const auto& shape : shapes) {
        const int count = static_cast<int>(shape.size());
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 34, 34);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // Without a pen Polygon draws no outline; an outline would add pixels along the edges that
        // the region does not hold.
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Polygon(dc, shape.data(), count);
        // ALTERNATE is the fill mode a new DC starts with, so both sides use the same rule.
        HRGN region = CreatePolygonRgn(shape.data(), count, ALTERNATE);
        std::string filled, covered;
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 34; ++x) {
                filled += GetPixel(dc, x, y) == RGB(255, 255, 255) ? '#' : '.';
                covered += PtInRegion(region, x, y) ? '#' : '.';
            }
        EXPECT_EQ(covered, filled) << "shape of " << count;
        DeleteObject(region);
        // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap
        // that is still selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

// Fills the window with the colour kept in its user data, so one class serves all three windows.
// BeginPaint and EndPaint also validate the update; without them the window would go on asking for
// paint.
LRESULT FillingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Larger than any window made here, so what limits the fill is the window's own bounds and
    // shape.
    RECT all{0, 0, 100, 100};
    const auto colour = static_cast<COLORREF>(GetWindowLongPtrA(window, GWLP_USERDATA));
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    EndPaint(window, &ps);
    return 0;
}

// A 12 x 8 form in white with a grey child underneath a black child (8 x 4 at (2, 2)) whose
// region leaves out its left half.
class ShapedChild : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered once per process: a second registration of the same class name would fail,
        // and SetUp runs before each test.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = FillingProcedure;
            wc.lpszClassName = "RegionTestWindow";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        form = Make(nullptr, 0, 0, 12, 8, RGB(255, 255, 255));
        below = Make(form, 0, 0, 6, 8, RGB(128, 128, 128));
        arrow = Make(form, 2, 2, 8, 4, RGB(0, 0, 0));
        SetWindowPos(arrow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        InvalidateRect(nullptr, nullptr, TRUE);
        // The region is in the window's own coordinates: its columns 4 to 7 are the form's columns
        // 6 to 9, as arrow starts at x = 2. After a successful call the window owns the region, so
        // it is not deleted here.
        EXPECT_EQ(SetWindowRgn(arrow, CreateRectRgn(4, 0, 8, 4), TRUE), 1);
        PumpWindowMessages();
    }
    void TearDown() override {
        DestroyWindow(form);
        ResetInputDelivery();
    }
    HWND Make(HWND parent, int x, int y, int w, int h, COLORREF colour) {
        HWND window = CreateWindowExA(0, "RegionTestWindow", "", (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, x, y,
                                      w, h, parent, nullptr, nullptr, nullptr);
        // Stored after creation, which is early enough because WM_PAINT comes from the pump and
        // SetUp pumps once all three windows exist.
        SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
        return window;
    }
    // Reads the form's pixels row by row, 12 characters and a newline each, so row n starts at n *
    // 13. A '?' marks a colour that none of the three windows paints.
    std::string Pixels() {
        HDC dc = GetDC(form);
        std::string mask;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                mask += c == 0 ? '#' : c == RGB(128, 128, 128) ? 'g' : c == RGB(255, 255, 255) ? '.' : '?';
            }
            mask += '\n';
        }
        ReleaseDC(form, dc);
        return mask;
    }
    HWND form = nullptr, below = nullptr, arrow = nullptr;
};

TEST_F(ShapedChild, PaintsOnlyInsideItsRegion) {
    EXPECT_EQ(Pixels(),
              "gggggg......\n"
              "gggggg......\n"
              "gggggg####..\n"
              "gggggg####..\n"
              "gggggg####..\n"
              "gggggg####..\n"
              "gggggg......\n"
              "gggggg......\n");
    // Drawing outside the region is cut off whatever the clip says.
    HDC dc = GetDC(arrow);
    RECT all{0, 0, 8, 4};
    HRGN clip = CreateRectRgnIndirect(&all);
    SelectClipRgn(dc, clip);
    // SelectClipRgn works on a copy, so the region can go at once.
    DeleteObject(clip);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Pixel (1, 1) of arrow is (3, 3) on the form, in the half its shape leaves out, so the grey
    // of below stays. Pixel (5, 1) lies inside the shape and turns white.
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(dc, 5, 1), RGB(255, 255, 255));
    ReleaseDC(arrow, dc);
}

// A window that clips its siblings draws around the shapes of those above it.
TEST_F(ShapedChild, AWindowClippingItsSiblingsLeavesThoseAboveAlone) {
    SetWindowLongPtrA(below, GWL_STYLE, GetWindowLongPtrA(below, GWL_STYLE) | WS_CLIPSIBLINGS);
    HDC dc = GetDC(below);
    // Wider than below, whose own edge stops the fill after column 5. Columns 2 to 5 turn white as
    // well: arrow's rectangle covers them, but its shape does not.
    RECT all{0, 0, 12, 8};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(below, dc);
    EXPECT_EQ(Pixels(),
              "............\n"
              "............\n"
              "......####..\n"
              "......####..\n"
              "......####..\n"
              "......####..\n"
              "............\n"
              "............\n");
}

TEST_F(ShapedChild, PointsOutsideTheRegionReachWhatLiesBelow) {
    POINT local{};
    // Form point (7, 3) less arrow's origin (2, 2) is (5, 1), inside the shape. Point (3, 3)
    // becomes (1, 1) and falls through to below, while (6, 2) becomes (4, 0), the first pixel the
    // shape includes.
    EXPECT_EQ(WindowUnderPoint(form, {7, 3}, &local), arrow);
    EXPECT_EQ(local.x, 5);
    EXPECT_EQ(WindowUnderPoint(form, {3, 3}, &local), below);
    EXPECT_EQ(WindowUnderPoint(form, {6, 2}, &local), arrow);
    // An empty region leaves the window no pixel at all, unlike a null one, which removes the
    // shape. The point x = 8 is also past the right edge of below, so the form itself is hit.
    SetWindowRgn(arrow, CreateRectRgn(0, 0, 0, 0), TRUE);
    EXPECT_EQ(WindowUnderPoint(form, {8, 3}, &local), form);
}

TEST_F(ShapedChild, MovingKeepsTheOrderAndRepaintsBothPlaces) {
    // SWP_NOZORDER makes the null second argument count for nothing. The shape travels with the
    // window: from (0, 4) it covers columns 4 to 7, and the place it left must turn white again.
    SetWindowPos(arrow, nullptr, 0, 4, 8, 4, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    EXPECT_EQ(GetWindow(form, GW_CHILD), arrow);
    PumpWindowMessages();
    EXPECT_EQ(Pixels(),
              "gggggg......\n"
              "gggggg......\n"
              "gggggg......\n"
              "gggggg......\n"
              "gggg####....\n"
              "gggg####....\n"
              "gggg####....\n"
              "gggg####....\n");
    // Taking the region off shows the whole window again.
    SetWindowRgn(arrow, nullptr, TRUE);
    PumpWindowMessages();
    EXPECT_EQ(Pixels().substr(4 * 13, 13), "########....\n");
}

}  // namespace
