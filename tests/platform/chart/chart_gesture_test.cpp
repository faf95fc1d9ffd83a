/*
 * Drives a chart with mouse messages sent to its window and checks zooming, panning, clicks, the
 * colour line and drag point tools, and held repaints. The fixture draws a straight line of eleven
 * points, keeps the plot rectangle that results, and logs zoom, undo and scroll events in one
 * list. Tests take their pixel positions from that rectangle or from the axes and series, act
 * through the window handle, then compare axis ranges, values and the order of events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/chart/chart_tools.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

class ChartGestures : public ::testing::Test {
protected:
    // The points run from (0, 0) to (10, 100), which gives the automatic ranges 0 to 10 and 0 to
    // 100 that the tests expect. The plot rectangle is read after the draw, with bounds, title and
    // data already in place.
    void SetUp() override {
        UseTestFont(true);
        chart.SetBounds(0, 0, 300, 200);
        chart.Title.Visible = false;
        line->SetParentChart(&chart);
        for (int i = 0; i <= 10; ++i) line->AddXY(i, i * 10);
        chart.Draw();
        r = chart.ChartRect();
        chart.OnZoom = [this](TObject*) { events.push_back("zoom"); };
        chart.OnUndoZoom = [this](TObject*) { events.push_back("undo"); };
        chart.OnScroll = [this](TObject*) { events.push_back("scroll"); };
    }
    void TearDown() override { UseTestFont(false); }
    // Sends a press, a move to the midpoint, a move to the end and a release there. SendMessageA
    // returns only after the message is handled, so the results can be checked right after the
    // call. Tests rely on there being exactly two moves: a pan logs two scrolls and a dragged line
    // two drags.
    void Drag(UINT down, UINT up, int x0, int y0, int x1, int y1) {
        HWND h = chart.Handle();
        SendMessageA(h, down, 0, At(x0, y0));
        SendMessageA(h, WM_MOUSEMOVE, 0, At((x0 + x1) / 2, (y0 + y1) / 2));
        SendMessageA(h, WM_MOUSEMOVE, 0, At(x1, y1));
        SendMessageA(h, up, 0, At(x1, y1));
    }
    TChart chart{nullptr};
    // Declared after the chart because the series is constructed with the chart as its owner,
    // which must exist by then.
    TLineSeries* line = new TLineSeries(&chart);
    TRect r;
    std::vector<std::string> events;
};

TEST_F(ChartGestures, ALeftDragZoomsToItsRectangleAndUpLeftUndoes) {
    TChartAxis* b = chart.BottomAxis();
    TChartAxis* l = chart.LeftAxis();
    const int x0 = r.Left + 20, x1 = r.Left + 80, y0 = r.Top + 10, y1 = r.Top + 70;
    // Converted before the drag, since zooming changes what value a pixel stands for. Pixels grow
    // downwards and values upwards, so the lower edge y1 gives the left axis its minimum and the
    // upper edge y0 its maximum.
    const double bx0 = b->CalcPosPoint(x0), bx1 = b->CalcPosPoint(x1), ly0 = l->CalcPosPoint(y1), ly1 = l->CalcPosPoint(y0);
    WindowPixels before{};
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, x0, y0, x1, y1);
    EXPECT_TRUE(chart.Zoomed());
    EXPECT_DOUBLE_EQ(b->Minimum(), bx0);
    EXPECT_DOUBLE_EQ(b->Maximum(), bx1);
    EXPECT_DOUBLE_EQ(l->Minimum(), ly0);
    EXPECT_DOUBLE_EQ(l->Maximum(), ly1);
    EXPECT_FALSE(b->Automatic);

    // The same rectangle dragged from its lower right to its upper left corner undoes the zoom.
    // The bottom axis becomes automatic again and returns to the data range, 0 to 10.
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, x1, y1, x0, y0);  // up-left
    EXPECT_FALSE(chart.Zoomed());
    EXPECT_TRUE(b->Automatic);
    EXPECT_EQ(b->Minimum(), 0);
    EXPECT_EQ(b->Maximum(), 10);
    EXPECT_EQ(events, (std::vector<std::string>{"zoom", "undo"}));
    (void)before;
}

TEST_F(ChartGestures, ShortDragsCancelledGesturesAndSuppressedZoomsChangeNothing) {
    // A height of 40 px does not make up for a width of 3 px: one short side is enough to prevent
    // the zoom.
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, r.Left + 20, r.Top + 20, r.Left + 23, r.Top + 60);  // 3 px wide
    chart.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { chart.CancelMouse = true; };
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, r.Left + 20, r.Top + 20, r.Left + 90, r.Top + 90);
    // This handler switches the zoom off during the press, so the moves and the release that
    // follow have no active zoom to carry on.
    chart.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { chart.Zoom.Active = false; };
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, r.Left + 20, r.Top + 20, r.Left + 90, r.Top + 90);
    chart.OnMouseDown = nullptr;
    chart.Zoom.Suppressed = true;
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, r.Left + 20, r.Top + 20, r.Left + 90, r.Top + 90);
    chart.Zoom.Suppressed = false;
    // The veto goes back through the reference parameter. Like the attempts before it, this one
    // must leave the axes alone and also fire no zoom event.
    chart.OnBeforeZoom = [](TObject*, bool& allow) { allow = false; };
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, r.Left + 20, r.Top + 20, r.Left + 90, r.Top + 90);
    EXPECT_FALSE(chart.Zoomed());
    EXPECT_TRUE(events.empty());
}

TEST_F(ChartGestures, TheZoomRectangleIsDrawnNotXorAndLeavesTheWindowAsItWas) {
    HWND h = chart.Handle();
    chart.Draw();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(h, &p));
    // A copy is needed because p.data points at the window's own pixels, which the next messages
    // change. The stride is in bytes and a pixel takes four, hence the division by 4.
    const std::vector<uint32_t> before(p.data, p.data + p.height * p.strideBytes / 4);
    SendMessageA(h, WM_LBUTTONDOWN, 0, At(r.Left + 10, r.Top + 10));
    SendMessageA(h, WM_MOUSEMOVE, 0, At(r.Left + 50, r.Top + 40));
    ASSERT_TRUE(GetWindowSurfacePixels(h, &p));
    EXPECT_NE(std::vector<uint32_t>(p.data, p.data + p.height * p.strideBytes / 4), before);
    // The far corner moves from (50, 40) to (60, 30), so the rectangle gets wider and flatter, and
    // its former edges have to vanish from the picture.
    SendMessageA(h, WM_MOUSEMOVE, 0, At(r.Left + 60, r.Top + 30));
    chart.Zoom.Allow = true;
    // The release is at the height of the press, so the rectangle has no height. With no zoom to
    // redraw the chart at another range, the pixels must equal the first copy exactly.
    SendMessageA(h, WM_LBUTTONUP, 0, At(r.Left + 60, r.Top + 10));  // flat: no zoom
    ASSERT_TRUE(GetWindowSurfacePixels(h, &p));
    EXPECT_EQ(std::vector<uint32_t>(p.data, p.data + p.height * p.strideBytes / 4), before);
}

TEST_F(ChartGestures, ARightDragPansTheAxesWithThePointerUnlessVetoed) {
    TChartAxis* b = chart.BottomAxis();
    TChartAxis* l = chart.LeftAxis();
    const double width = b->Maximum() - b->Minimum();
    // Axis units per pixel, taken before the pan; a pan shifts both ends of the range and keeps
    // this ratio.
    const double perPixel = width / (b->IEndPos - b->IStartPos);
    std::vector<std::string> asked;
    chart.OnAllowScroll = [&](TChartAxis* axis, double&, double&, bool& allow) {
        asked.push_back(axis == l ? "left" : axis == b ? "bottom" : "other");
        allow = axis != l;  // the vertical axis stays
    };
    // The pointer goes 20 px right, so the plot follows it and both ends of the bottom axis drop
    // by 20 pixels' worth of value. The 10 px downwards would shift the left axis too, but the
    // handler refuses that.
    Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, r.Left + 50, r.Top + 50, r.Left + 70, r.Top + 60);
    EXPECT_NEAR(b->Minimum(), -20 * perPixel, 1e-9);
    EXPECT_NEAR(b->Maximum(), 10 - 20 * perPixel, 1e-9);
    EXPECT_EQ(l->Minimum(), 0);
    EXPECT_EQ(l->Maximum(), 100);
    // One scroll event for each of the two moves, although one axis was refused; the handler is
    // asked about both axes on each move, left first.
    EXPECT_EQ(events, (std::vector<std::string>{"scroll", "scroll"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"left", "bottom", "left", "bottom"})) << "only the axes in use";

    // With panning off, 40 px more leave the minimum where the first pan put it. UndoZoom then
    // takes back that pan, although no zoom was made.
    chart.AllowPanning = pmNone;
    Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, r.Left + 50, r.Top + 50, r.Left + 90, r.Top + 60);
    EXPECT_NEAR(b->Minimum(), -20 * perPixel, 1e-9);
    chart.UndoZoom();
    EXPECT_EQ(b->Minimum(), 0);
    EXPECT_EQ(b->Maximum(), 10);
}

TEST_F(ChartGestures, ClickedPartsAndTheirEvents) {
    std::vector<std::string> clicks;
    chart.OnClickAxis = [&](TObject*, TChartAxis* a, TMouseButton, TShiftState, int, int) {
        clicks.push_back(a == chart.LeftAxis() ? "left axis" : "axis");
    };
    chart.OnClickSeries = [&](TObject*, TChartSeries*, int index, TMouseButton, TShiftState, int, int) {
        clicks.push_back("point " + std::to_string(index));
    };
    chart.OnClickBackground = [&](TObject*, TMouseButton, TShiftState, int, int) { clicks.push_back("background"); };
    // Keeps the left presses below from starting a zoom, so they act as clicks only.
    chart.Zoom.Allow = false;
    HWND h = chart.Handle();
    const int x3 = line->CalcXPos(3), y3 = line->CalcYPos(3);
    // Three places in turn: 5 px left of the plot, on the left axis; exactly on point 3; and above
    // that point near the top edge, far from the line, whose value there is only 30.
    for (auto [x, y] : {std::pair{r.Left - 5, (r.Top + r.Bottom) / 2}, std::pair{x3, y3}, std::pair{x3, r.Top + 5}}) {
        SendMessageA(h, WM_LBUTTONDOWN, 0, At(x, y));
        SendMessageA(h, WM_LBUTTONUP, 0, At(x, y));
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"left axis", "point 3", "background"}));
    // The line starts at (0, 0), so the lower left corner of the plot hits the series. At the
    // lower right the line is up at 100 and only the plot area is left to hit.
    EXPECT_EQ(chart.CalcClickedPart(r.Left + 1, r.Bottom - 1).Part, cpSeries);
    EXPECT_EQ(chart.CalcClickedPart(r.Right - 2, r.Bottom - 2).Part, cpChartRect);
}

TEST_F(ChartGestures, AColourLineDragsWithinItsAxisAndReportsTheEnd) {
    auto* tool = new TColorLineTool(&chart);
    tool->SetParentChart(&chart);
    tool->Axis = chart.BottomAxis();
    tool->Value = 5;
    std::vector<std::string> log;
    tool->OnDragLine = [&](TObject*) { log.push_back("drag"); };
    tool->OnEndDragLine = [&](TObject*) { log.push_back("end"); };
    chart.Draw();
    const int p = chart.BottomAxis()->CalcPosValue(5);
    // The press lands 2 px beside the line and still grabs it. The pointer ends 40 px beyond the
    // plot, yet the value stops at the axis maximum, 10.
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, p + 2, r.Top + 20, r.Right + 40, r.Top + 20);
    EXPECT_EQ(tool->Value, 10) << "limited to the axis";
    EXPECT_EQ(log, (std::vector<std::string>{"drag", "drag", "end"}));
    EXPECT_FALSE(chart.Zoomed()) << "the drag is the tool's, not a zoom";
    // Without the limit the same movement follows the pointer past the axis end, so the value
    // becomes whatever the axis computes for a pixel outside the plot.
    tool->NoLimitDrag = true;
    const int q = chart.BottomAxis()->CalcPosValue(10);
    Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, q, r.Top + 20, r.Right + 40, r.Top + 20);
    EXPECT_DOUBLE_EQ(tool->Value, chart.BottomAxis()->CalcPosPoint(r.Right + 40));
}

TEST_F(ChartGestures, ADragPointToolMovesAddsAndDeletesAsAllowed) {
    auto* tool = new TDragPointTool(&chart);
    tool->SetParentChart(&chart);
    tool->Series = line;
    tool->DragStyle = dsY;
    line->Pointer.Visible = true;
    HWND h = chart.Handle();
    // Starts at a value no point index has, so the 4 checked later can only come from the handler.
    int asked = -1;
    // The handler receives y by reference, and what it writes replaces the value under the
    // pointer: the point ends at 55 wherever the mouse went.
    tool->OnDragPoint = [&](TDragPointTool*, int index, bool&, TChartSeries*, double& y, double&) {
        asked = index;
        y = 55;
    };
    const int x4 = line->CalcXPos(4), y4 = line->CalcYPos(4);
    SendMessageA(h, WM_LBUTTONDOWN, 0, At(x4, y4));
    SendMessageA(h, WM_MOUSEMOVE, 0, At(x4 + 30, y4 - 30));
    SendMessageA(h, WM_LBUTTONUP, 0, At(x4 + 30, y4 - 30));
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(line->GetxValue(4), 4) << "dragged in Y only";
    EXPECT_EQ(line->GetyValue(4), 55);

    // A press with Ctrl on a point asks to delete it. Refused, the count stays at 11; without a
    // handler the same press deletes the point and leaves 10.
    tool->OnDeletePoint = [](TDragPointTool*, int, bool& allow, TChartSeries*) { allow = false; };
    SendMessageA(h, WM_LBUTTONDOWN, MK_CONTROL, At(line->CalcXPos(2), line->CalcYPos(2)));
    EXPECT_EQ(line->Count(), 11);
    tool->OnDeletePoint = nullptr;
    SendMessageA(h, WM_LBUTTONDOWN, MK_CONTROL, At(line->CalcXPos(2), line->CalcYPos(2)));
    EXPECT_EQ(line->Count(), 10);
    tool->OnAddPoint = [](TDragPointTool*, double& x, bool&, TChartSeries*, double& y) {
        x = 2.5;
        y = 1;
    };
    // Here Ctrl is pressed away from the line, which adds a point with the values the handler
    // sets. The x values now begin 0, 1, 3, so 2.5 goes in at index 2.
    SendMessageA(h, WM_LBUTTONDOWN, MK_CONTROL, At(r.Left + 60, r.Top + 5));
    ASSERT_EQ(line->Count(), 11);
    EXPECT_EQ(line->GetxValue(2), 2.5) << "inserted in X order";
    EXPECT_EQ(line->GetyValue(2), 1);
    EXPECT_FALSE(chart.Zoomed());
}

}  // namespace

namespace {

// With a null rectangle GetUpdateRect only tells whether a repaint is pending; it does not
// validate the window, so asking twice gives the same answer.
bool HasUpdate(HWND h) { return GetUpdateRect(h, nullptr, FALSE) != FALSE; }

TEST_F(ChartGestures, HeldRepaintsComeOnceTheLastHoldEnds) {
    HWND h = chart.Handle();
    // Clears what the fixture's own set-up left pending, so an update region found later comes
    // from the calls in this test.
    ValidateRect(h, nullptr);
    chart.BeginUpdate();
    chart.BeginUpdate();
    line->AddXY(11, 5);
    chart.Repaint();
    EXPECT_FALSE(HasUpdate(h));
    chart.EndUpdate();
    EXPECT_FALSE(HasUpdate(h)) << "one hold is left";
    chart.EndUpdate();
    EXPECT_TRUE(HasUpdate(h));
    // An unmatched end changes nothing; repaints go through again.
    ValidateRect(h, nullptr);
    chart.EndUpdate();
    EXPECT_FALSE(HasUpdate(h));
    chart.Repaint();
    EXPECT_TRUE(HasUpdate(h));
}

}  // namespace
