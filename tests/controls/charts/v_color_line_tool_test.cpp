/*
 * Exercises a vertical line tool on a chart: where it can be grabbed, how it shades the range to a
 * partner line, how a drag draws and cleans up, and which cursors and texts it shows. The fixture
 * lays out a chart of fixed size with a bottom axis from 0 to 100 and puts two lines on it, one at
 * 50 and a partner. Tests change the line's fields, redraw or send mouse events, then compare
 * pixels. Some pixels come from the chart's internal canvas, while the drag test reads the window
 * surface.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/charts/v_color_line_tool.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_axis.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_surface.h"

namespace {

class ColorLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        chart.SetBounds(0, 0, 400, 300);
        chart.Title.Visible = false;
        chart.Legend.Visible = false;
        chart.BottomAxis()->SetMinMax(0, 100);
        chart.LeftAxis()->SetMinMax(0, 1);
        for (vColorLineTool* l : {&line, &partner}) {
            l->SetParentChart(&chart);
            l->Axis = chart.BottomAxis();
        }
        line.Value = 50;
        partner.shade = false;
        partner.Active = false;
        chart.Draw();
        // Read after Draw, so that the rectangle belongs to the layout the tests measure against.
        r = chart.ChartRect();
    }
    // Detaches both lines while the chart still exists, and undoes the font switch made in SetUp
    // so later tests are not affected.
    void TearDown() override {
        line.SetParentChart(nullptr);
        partner.SetParentChart(nullptr);
        UseTestFont(false);
    }
    int X(double value) { return chart.BottomAxis()->CalcPosValue(value); }
    TColor At(int x, int y) { return chart.GetInternalCanvas()->Pixel(x, y); }
    // Returns a copy, so an image taken before a drag stays unchanged while the window is drawn
    // on. A row takes strideBytes / 4 entries, which can be more than the visible width, so index
    // with the stride.
    std::vector<uint32_t> Window() {
        WindowPixels p{};
        EXPECT_TRUE(GetWindowSurfacePixels(chart.Handle(), &p));
        return std::vector<uint32_t>(p.data, p.data + p.height * p.strideBytes / 4);
    }
    TChart chart{nullptr};
    vColorLineTool line{nullptr};
    vColorLineTool partner{nullptr};
    TRect r;
};

TEST_F(ColorLineTest, WhereALineCanBeGrabbed) {
    TBitmap picture;
    picture.SetSize(21, 21);
    // The strip lies just below the plot; 10 pixels down is still inside it and 16 is past it.
    const int x = X(50), inside = (r.Top + r.Bottom) / 2, strip = r.Bottom + 10, past = r.Bottom + 16;
    // The line reacts up to 2 pixels aside. A dimmed line is grabbed only in the strip, a plain
    // one only in the plot, and one with a bottom picture in both.
    struct Case {
        const char* what;
        bool dimmed;
        TGraphic* bottom;
        int dx, y;
        bool hit;
    } cases[] = {
        {"on the line", false, nullptr, 2, inside, true},     {"3 px aside", false, nullptr, 3, inside, false},
        {"plain, in the strip", false, nullptr, 0, strip, false}, {"dimmed, in the area", true, nullptr, 0, inside, false},
        {"dimmed, in the strip", true, nullptr, 0, strip, true}, {"dimmed, below the strip", true, nullptr, 0, past, false},
        {"picture, on the line", false, &picture, 0, inside, true}, {"picture, below", false, &picture, 0, strip, true},
    };
    for (const Case& c : cases) {
        line.dimmed = c.dimmed;
        line.bottomPicture = c.bottom;
        EXPECT_EQ(line.Clicked(x + c.dx, c.y), c.hit) << c.what;
    }
    // The line belongs to the fixture and outlives the local bitmap, so the pointer must be
    // cleared before the bitmap goes away.
    line.bottomPicture = nullptr;
}

TEST_F(ColorLineTest, TheRangeUpToThePartnerIsShaded) {
    const int y = (r.Top + r.Bottom) / 2;
    // Reference colours, read before the partner is assigned. With the partner at 20 and the line
    // at 50, 35 falls inside the shaded range and 75 outside.
    const TColor background = At(X(35), y), right = At(X(75), y);
    partner.Value = 20;
    line.partner = &partner;
    chart.Draw();
    EXPECT_NE(At(X(35), y), background);
    EXPECT_EQ(At(X(75), y), right);

    // A partner outside the area: the shade stops at the area's edge.
    partner.NoLimitDrag = true;
    partner.Value = -50;
    line.NoLimitDrag = true;
    chart.Draw();
    // The partner at -50 is left of the axis start, so shading must reach the plot's left edge and
    // the pixels just outside must look different.
    EXPECT_NE(At(r.Left + 2, y), background);
    EXPECT_NE(At(r.Left - 3, y), At(r.Left + 2, y));

    // A dimmed line shades nothing.
    line.dimmed = true;
    chart.Draw();
    EXPECT_EQ(At(X(35), y), background);
}

TEST_F(ColorLineTest, ANotXorDragRestoresThePixels) {
    // Asks for the handle first, so that there is a window to draw on and to read back.
    chart.Handle();
    chart.Draw();
    const std::vector<uint32_t> before = Window();
    const int y = (r.Top + r.Bottom) / 2;
    // Drawing the same inverted line twice restores what was beneath it. The move to 70 draws
    // there, and the move back to 50 must erase it before drawing anew.
    line.ChartMouseEvent(cmeDown, mbLeft, TShiftState(), X(50), y);
    ASSERT_TRUE(line.Dragging());
    line.ChartMouseEvent(cmeMove, mbLeft, TShiftState(), X(70), y);
    EXPECT_NE(Window(), before);
    line.ChartMouseEvent(cmeMove, mbLeft, TShiftState(), X(50), y);
    // The line at 70 is gone; the one drawn at 50 inverts the plotted line there.
    const std::vector<uint32_t> back = Window();
    WindowPixels p{};
    GetWindowSurfacePixels(chart.Handle(), &p);
    const int stride = p.strideBytes / 4;
    // Compares just column 70, at every fifth row, because the column at 50 holds the line of the
    // drag still in progress.
    for (int row = r.Top; row < r.Bottom; row += 5) EXPECT_EQ(back[row * stride + X(70)], before[row * stride + X(70)]);
    line.ChartMouseEvent(cmeUp, mbLeft, TShiftState(), X(50), y);
    EXPECT_FALSE(line.Dragging());
    // The value comes back from a whole pixel column, so it may differ slightly from 50; the same
    // conversion is used for the expected value.
    EXPECT_DOUBLE_EQ(line.Value, chart.BottomAxis()->CalcPosPoint(X(50)));
}

TEST_F(ColorLineTest, HoverCursorsAndTheLabelText) {
    const int x = X(50);
    line.ChartMouseEvent(cmeMove, mbLeft, TShiftState(), x, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(chart.Cursor, crHSplit);
    TBitmap picture;
    picture.SetSize(21, 21);
    line.bottomPicture = &picture;
    line.ChartMouseEvent(cmeMove, mbLeft, TShiftState(), x, r.Bottom + 5);
    EXPECT_EQ(chart.Cursor, crHandPoint);
    line.bottomPicture = nullptr;

    // A caption without a label text is not drawn; with one, both are, right of the line
    // inside the range up to the partner.
    partner.Value = 90;
    line.partner = &partner;
    line.caption = "Loop";
    line.shade = false;
    chart.Draw();
    // Counts dark pixels in a box 28 wide and 8 high, starting 2 pixels right of the line, as a
    // sign that text was drawn there.
    const auto Dark = [&](int top) {
        int n = 0;
        for (int yy = top; yy < top + 8; ++yy)
            for (int xx = x + 2; xx < x + 30; ++xx) n += (static_cast<uint32_t>(At(xx, yy)) & 0xFFFFFF) < 0x404040;
        return n;
    };
    EXPECT_EQ(Dark(r.Top + 1), 0);
    line.label = "Zone 1";
    chart.Draw();
    EXPECT_GT(Dark(r.Top + 1), 0);
    EXPECT_GT(Dark(r.Bottom - 12), 0);
}

}  // namespace
