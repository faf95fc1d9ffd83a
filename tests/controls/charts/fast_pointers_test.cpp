/*
 * Checks the small pictures that the redrawer lays over a finished chart and takes away again
 * without a full repaint. A test registers a pointer with a position callback, shows it, changes
 * the variables the callback reads and shows it again. The pixels are then compared with clean, a
 * copy of the buffer taken before any test pointer existed, and in places with the window itself.
 * The last two tests cover the cursor signs that follow the mouse and the black-and-white call
 * passed on to chart tools.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/charts/v_chart_tool.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

class FastPointers : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        red.SetSize(6, 6);
        red.Canvas()->Brush.Color = clRed;
        red.Canvas()->FillRect({0, 0, 6, 6});
        blue.SetSize(6, 6);
        blue.Canvas()->Brush.Color = clNavy;
        blue.Canvas()->FillRect({0, 0, 6, 6});
        // The settings are made while the chart is loading. The window must then exist and be
        // drawn once before the clean copy is taken, or later comparisons would have no finished
        // picture to match.
        chart.BeginLoading();
        chart.SetBounds(0, 0, 200, 150);
        chart.UnloadCpuTime = 0;
        chart.EndLoading();
        chart.Handle();
        chart.Draw();
        clean = Buffer();
    }
    void TearDown() override { UseTestFont(false); }
    std::vector<TColor> Buffer() {
        std::vector<TColor> out;
        // Row by row, so pixel (x, y) is found at y * 200 + x.
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) out.push_back(chart.GetInternalCanvas()->Pixel(x, y));
        return out;
    }
    std::vector<uint32_t> Window() {
        WindowPixels p{};
        EXPECT_TRUE(GetWindowSurfacePixels(chart.Handle(), &p));
        std::vector<uint32_t> out(p.data, p.data + p.height * p.strideBytes / 4);
        return out;
    }
    // A pointer placed by the test through its position callback.
    int Add(TBitmap* image, int* x, int* y, int* w = nullptr) {
        // The lambda copies the addresses, not the values: changing the test's x or y moves the
        // pointer at the next show, and those variables must outlive the calls. The result counts
        // the built-in pointers too. ShowPointer and HidePointer take it without them, so callers
        // subtract BuiltInCount and add it back for the index operator.
        return chart.Redrawer->CreatePointer(image, 9, [=](TObject*, int, int* px, int* py, int, int, int* nw, int*) {
            *px = *x;
            *py = *y;
            if (w) *nw = *w;
            return true;
        }, nullptr);
    }
    // Declared before the chart, so the pictures are destroyed after the chart that uses them.
    TBitmap red, blue;
    TChartExt chart{nullptr};
    std::vector<TColor> clean;
};

TEST_F(FastPointers, AMovedPointerGivesTheBufferBackAndReachesTheWindow) {
    int x = 20, y = 30;
    const int index = Add(&red, &x, &y) - chart.Redrawer->BuiltInCount;
    EXPECT_EQ(index, 0) << "the first pointer after the built-in ones";
    chart.Redrawer->ShowPointer(index);
    TOneFastPtr* p = (*chart.Redrawer)[index + chart.Redrawer->BuiltInCount];
    EXPECT_TRUE(p->Visible);
    // The picture covers 20 to 25 across and 30 to 35 down, so (22, 32) is well inside it.
    EXPECT_EQ(chart.GetInternalCanvas()->Pixel(22, 32), clRed);
    WindowPixels wp{};
    GetWindowSurfacePixels(chart.Handle(), &wp);
    // Window pixels carry red in the high colour byte, unlike TColor, and the stride is in bytes,
    // hence the division by 4.
    EXPECT_EQ(wp.data[32 * wp.strideBytes / 4 + 22], 0xFF0000u);
    x = 100;
    chart.Redrawer->ShowPointer(index);
    EXPECT_EQ(chart.GetInternalCanvas()->Pixel(22, 32), clean[32 * 200 + 22]);
    EXPECT_EQ(chart.GetInternalCanvas()->Pixel(102, 32), clRed);
    chart.Redrawer->HidePointer(index);
    EXPECT_FALSE(p->Visible);
    EXPECT_EQ(Buffer(), clean);
}

TEST_F(FastPointers, OverlappingPointersStayWhole) {
    // Red covers (20, 20) to (25, 25) and blue (23, 22) to (28, 27), so they share columns 23 to
    // 25 and rows 22 to 25.
    int ax = 20, ay = 20, bx = 23, by = 22;
    const int a = Add(&red, &ax, &ay) - chart.Redrawer->BuiltInCount;
    const int b = Add(&blue, &bx, &by) - chart.Redrawer->BuiltInCount;
    chart.Redrawer->ShowPointer(a);
    chart.Redrawer->ShowPointer(b);
    EXPECT_EQ(chart.GetInternalCanvas()->Pixel(24, 23), clNavy) << "the later one on top";
    ax = 60;
    // Putting back what lay under red must not tear a hole in blue, which was drawn over it later.
    chart.Redrawer->ShowPointer(a);  // moved away
    for (int y = 22; y < 28; ++y)
        for (int x = 23; x < 29; ++x) EXPECT_EQ(chart.GetInternalCanvas()->Pixel(x, y), clNavy) << x << "," << y;
    EXPECT_EQ(chart.GetInternalCanvas()->Pixel(21, 21), clean[21 * 200 + 21]);
    chart.Redrawer->HidePointer(b);
    chart.Redrawer->HidePointer(a);
    EXPECT_EQ(Buffer(), clean);
}

TEST_F(FastPointers, OddSizesMissingPicturesAndUndrawnPointers) {
    int x = 10, y = 10, w = 3000;
    const int wide = Add(&red, &x, &y, &w) - chart.Redrawer->BuiltInCount;
    chart.Draw();  // a repaint places every pointer at its callback's answer
    TOneFastPtr* p = (*chart.Redrawer)[wide + chart.Redrawer->BuiltInCount];
    EXPECT_TRUE(p->Visible) << "too wide to draw, but shown";
    EXPECT_EQ(Buffer(), clean);
    w = 6;

    // Without a picture the pointer falls back to 3 by 3 and showing it draws nothing.
    const int none = Add(nullptr, &x, &y) - chart.Redrawer->BuiltInCount;
    TOneFastPtr* q = (*chart.Redrawer)[none + chart.Redrawer->BuiltInCount];
    EXPECT_EQ(q->W(), 3);
    EXPECT_EQ(q->H(), 3);
    chart.Redrawer->ShowPointer(none);
    EXPECT_FALSE(q->Drawn());
    // Visible is forced on by hand to prove that Hide leaves even this flag alone when nothing is
    // drawn.
    q->Visible = true;
    q->Hide();  // not drawn: nothing changes
    EXPECT_TRUE(q->Visible);
    chart.Redrawer->ShowPointer(-1);  // the keyboard input cursor: no place yet
    EXPECT_FALSE((*chart.Redrawer)[4]->Drawn());
}

TEST_F(FastPointers, TheFastCursorSignsFollowTheCross) {
    chart.FastCursorImageVert = &red;
    chart.FastCursorImageHorz = &blue;
    TChartExt loaded(nullptr);
    loaded.BeginLoading();
    loaded.SetBounds(0, 0, 200, 150);
    loaded.UnloadCpuTime = 0;
    loaded.FastCursorImageVert = &red;
    loaded.FastCursorImageHorz = &blue;
    loaded.EndLoading();
    loaded.Handle();
    loaded.Draw();
    const TRect r = loaded.ChartRect();
    std::vector<TColor> before;
    for (int x = 0; x < 200; ++x) before.push_back(loaded.GetInternalCanvas()->Pixel(x, r.Top + 1));
    SendMessageA(loaded.Handle(), WM_MOUSEMOVE, 0, At(r.Left + 50, r.Top + 40));
    // One sign sits at the left edge on the mouse's row, the other at the top edge on its column;
    // both are probed one pixel inside.
    EXPECT_EQ(loaded.GetInternalCanvas()->Pixel(r.Left + 1, r.Top + 41), clRed);
    EXPECT_EQ(loaded.GetInternalCanvas()->Pixel(r.Left + 51, r.Top + 1), clNavy);
    SendMessageA(loaded.Handle(), WM_MOUSEMOVE, 0, At(r.Right + 30, r.Top + 40));  // leaves the plot
    EXPECT_FALSE(loaded.CrossShown());
    std::vector<TColor> after;
    for (int x = 0; x < 200; ++x) after.push_back(loaded.GetInternalCanvas()->Pixel(x, r.Top + 1));
    EXPECT_EQ(after, before);
    // Cross and signs are gone from the window too: it shows the buffer exactly.
    WindowPixels wp{};
    ASSERT_TRUE(GetWindowSurfacePixels(loaded.Handle(), &wp));
    int differing = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF c = ColorToRGB(loaded.GetInternalCanvas()->Pixel(x, y));
            // Swaps red and blue to the window's order: clRed, 0x0000FF, becomes 0xFF0000.
            // Differences are counted, so a bad picture gives one failure instead of thousands.
            const uint32_t want = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
            differing += wp.data[y * wp.strideBytes / 4 + x] != want;
        }
    EXPECT_EQ(differing, 0);
    loaded.Draw();
    EXPECT_EQ((*loaded.Redrawer)[2]->Drawn(), false);
}

TEST_F(FastPointers, BlackAndWhiteReachesTheChartToolsOnly) {
    struct Tool : TVChartTool {
        using TVChartTool::TVChartTool;
        int calls = 0;
        void CreateBWColors(bool) override { ++calls; }
    };
    Tool tool(nullptr);
    TComponent plain(nullptr);
    // The plain component has no such method and must be passed over, while the tool is called
    // exactly once.
    chart.ChartTools = {&plain, &tool};
    CreateBWColors(&chart, true);
    EXPECT_EQ(tool.calls, 1);
}

}  // namespace
