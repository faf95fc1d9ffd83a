/*
 * Checks where drawing through a window's DC lands on the surface of its top-level window. The
 * tests build nested windows, draw through their DCs and read the pixels back through the top
 * window's DC or straight from the surface. Nothing here pumps messages, so each pixel comes from
 * a test's own drawing calls, and their order matters.
 */
#include <gtest/gtest.h>

#include "platform/win/windows/window_surface.h"

namespace {

HWND MakeWindow(HWND parent, int x, int y, int w, int h) {
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SurfaceTestWindow";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "SurfaceTestWindow", "", (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, x, y, w, h, parent,
                           nullptr, nullptr, nullptr);
}

TEST(WindowSurface, AChildDrawsAtItsOffsetAndInsideItsAncestors) {
    HWND top = MakeWindow(nullptr, 100, 100, 20, 12);
    HWND child = MakeWindow(top, 10, 4, 8, 6);
    HWND grandchild = MakeWindow(child, 5, 3, 10, 10);  // reaches past the child

    int callsBefore = GetDCCallCount();
    HDC topDc = GetDC(top);
    HDC childDc = GetDC(child);
    HDC innerDc = GetDC(grandchild);
    EXPECT_EQ(GetDCCallCount(), callsBefore + 3);
    // Reaches past the windows on all sides, so each fill shows where clipping stops it.
    RECT everything{-50, -50, 100, 100};
    // The order counts: the top window's DC covers its children too, so filling white last would
    // wipe out the rest.
    FillRect(topDc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(childDc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The grandchild's origin on the top window is (10 + 5, 4 + 3) = (15, 7), where the 'r' is
    // expected. The next pixel would land on (18, 10), past the child's last column 17 and last
    // row 9.
    SetPixel(innerDc, 0, 0, RGB(255, 0, 0));
    SetPixel(innerDc, 3, 3, RGB(255, 0, 0));  // outside the child: not drawn

    std::string mask;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            COLORREF c = GetPixel(topDc, x, y);
            mask += c == RGB(255, 0, 0) ? 'r' : c == 0 ? '#' : '.';
        }
        mask += '\n';
    }
    EXPECT_EQ(mask,
              "....................\n....................\n....................\n....................\n"
              "..........########..\n..........########..\n..........########..\n"
              "..........#####r##..\n..........########..\n..........########..\n"
              "....................\n....................\n");
    EXPECT_EQ(GetPixel(childDc, 5, 3), RGB(255, 0, 0)) << "reading goes through the same origin";

    WindowPixels pixels{};
    ASSERT_TRUE(GetWindowSurfacePixels(top, &pixels));
    EXPECT_EQ(pixels.width, 20);
    // A surface pixel is a 32-bit value with red in the high colour byte, unlike a COLORREF, which
    // has red in the lowest. The stride is in bytes, hence the division by 4.
    EXPECT_EQ(pixels.data[7 * pixels.strideBytes / 4 + 15], 0xFF0000u);

    EXPECT_FALSE(DeleteDC(childDc)) << "a window's DC goes back through ReleaseDC";
    // Releasing with the wrong window returns 0 and leaves the DC held, so the next line can still
    // release it properly.
    EXPECT_EQ(ReleaseDC(top, childDc), 0);
    EXPECT_EQ(ReleaseDC(child, childDc), 1);
    EXPECT_EQ(ReleaseDC(grandchild, innerDc), 1);
    EXPECT_EQ(ReleaseDC(top, topDc), 1);
    DestroyWindow(top);
    EXPECT_EQ(GetDC(top), nullptr);
}

// A hidden window, or one inside a hidden window, draws nothing on its shown top-level window;
// a hidden top-level window draws on its own surface, which shows nowhere.
TEST(WindowSurface, AHiddenWindowDrawsNothingOnAShownOne) {
    HWND top = MakeWindow(nullptr, 0, 0, 20, 10);
    HWND panel = MakeWindow(top, 0, 0, 20, 10);
    HWND knob = MakeWindow(panel, 2, 2, 6, 6);
    HDC topDc = GetDC(top);
    RECT all{0, 0, 20, 10};
    FillRect(topDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Paints the knob black and returns the top window's pixel (4, 4), which lies inside the knob
    // at 2..7. The first two calls must leave it white, so the background needs no refilling
    // before the third.
    auto paintKnob = [&] {
        HDC dc = GetDC(knob);
        RECT face{0, 0, 6, 6};
        FillRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(knob, dc);
        return GetPixel(topDc, 4, 4);
    };
    ShowWindow(panel, SW_HIDE);
    EXPECT_EQ(paintKnob(), RGB(255, 255, 255)) << "its parent is hidden";
    ShowWindow(panel, SW_SHOW);
    ShowWindow(knob, SW_HIDE);
    EXPECT_EQ(paintKnob(), RGB(255, 255, 255)) << "it is hidden";
    ShowWindow(knob, SW_SHOW);
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(paintKnob(), RGB(0, 0, 0)) << "the hidden top-level window's own surface";
    ReleaseDC(top, topDc);
    DestroyWindow(top);
}

}  // namespace
