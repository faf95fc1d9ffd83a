/*
 * Drives the extended chart as a user would, with mouse messages sent to its window, and checks
 * what follows: axis drags, the cursor cross, point moves, double clicks and the extra menu. The
 * fixture loads a chart with one flat series and fixed axis ranges and draws it, so positions can
 * be worked out from the plot rectangle r. Results are read from the axes, from events or from
 * copies of the window's pixels. The cursor and the menu record belong to a headless backend,
 * which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/charts/chart_series_functions.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

class ChartExtFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        // Setting the chart up between BeginLoading and EndLoading makes it go through Loaded,
        // which installs the axis click handler that the drags rely on.
        chart.BeginLoading();
        chart.SetBounds(0, 0, 300, 200);
        chart.Title.Visible = false;
        chart.UnloadCpuTime = 0;
        line->SetParentChart(&chart);
        line->Title = "Gain,dB";
        // Both points have the value 0.5, so the series reads 0.50 at whatever x the cursor tests
        // pick.
        line->AddXY(0, 0.5);
        line->AddXY(10, 0.5);
        chart.BottomAxis()->SetMinMax(0, 10);
        chart.LeftAxis()->SetMinMax(0, 100);
        chart.EndLoading();
        chart.Handle();
        chart.Draw();
        // The plot rectangle is settled by drawing, so it is read after Draw. A test that resizes
        // the chart must read it again.
        r = chart.ChartRect();
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
    }
    HWND H() { return chart.Handle(); }
    std::vector<uint32_t> Window() {
        WindowPixels p{};
        EXPECT_TRUE(GetWindowSurfacePixels(H(), &p));
        return std::vector<uint32_t>(p.data, p.data + p.height * p.strideBytes / 4);
    }
    // The chart has to be declared before the line, whose initialiser passes it as owner. The
    // chart also frees the line, so the fixture never deletes it.
    TChartExt chart{nullptr};
    TLineSeries* line = new TLineSeries(&chart);
    TRect r;
};

// The field right means the right mouse button, not a direction; dx and dy are the distance
// dragged in pixels.
struct DragCase {
    const char* name;
    bool horizontal, inverted, right;
    int dx, dy;
};

TEST_F(ChartExtFixture, AxisDragsScrollWithTheLeftButtonAndZoomWithTheRight) {
    const DragCase cases[] = {
        {"left drag along the bottom axis", true, false, false, -30, 0},
        {"right drag along the bottom axis", true, false, true, 30, 0},
        {"left drag along the left axis", false, false, false, 0, -20},
        {"left drag along an inverted left axis", false, true, false, 0, -20},
        {"right drag along the left axis", false, false, true, 0, -20},
    };
    for (const DragCase& c : cases) {
        TChartAxis* axis = c.horizontal ? chart.BottomAxis() : chart.LeftAxis();
        const double min0 = c.horizontal ? 0 : 0, max0 = c.horizontal ? 10 : 100;
        axis->SetMinMax(min0, max0);
        axis->Inverted = c.inverted;
        chart.Draw();
        // The press lands 4 pixels outside the plot, below it or to its left, where the chart
        // takes it as a click on the axis.
        const int x0 = c.horizontal ? r.Left + 100 : r.Left - 4, y0 = c.horizontal ? r.Bottom + 4 : r.Top + 80;
        // Taken before the drag, because the zoom changes the scale that turns pixels into values.
        const double pressed = axis->CalcPosPoint(x0);
        const WPARAM held = c.right ? MK_RBUTTON : MK_LBUTTON;
        SendMessageA(H(), c.right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, held, At(x0, y0));
        ASSERT_EQ(chart.DraggedAxis(), axis) << c.name;
        SendMessageA(H(), WM_MOUSEMOVE, held, At(x0 + c.dx, y0 + c.dy));
        SendMessageA(H(), c.right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, At(x0 + c.dx, y0 + c.dy));
        EXPECT_EQ(chart.DraggedAxis(), nullptr);
        const int size = c.horizontal ? chart.ChartWidth() : chart.ChartHeight();
        double range = max0 - min0;
        if (c.inverted && !c.right) range = -range;
        // For a plot 200 pixels high, dragging 20 pixels up on 0 to 100 gives a delta of 20 * 100
        // / 200 = 10. The left button then scrolls the axis to -10 to 90, or to 10 to 110 when it
        // is inverted, because the negative range flips the sign.
        const double delta = (c.horizontal ? -c.dx : -c.dy) * range / size;
        if (!c.right) {
            // Both ends move by the dragged distance in axis units.
            const double sign = c.horizontal ? 1 : -1;
            EXPECT_NEAR(axis->Minimum(), min0 + sign * delta, 1e-9) << c.name;
            EXPECT_NEAR(axis->Maximum(), max0 + sign * delta, 1e-9) << c.name;
        } else if (c.horizontal) {
            // Narrower, with the pressed value still under the press pixel.
            EXPECT_LT(axis->Maximum() - axis->Minimum(), max0 - min0) << c.name;
            // Works out the value at the press pixel from the new range and compares it with the
            // one noted before the drag.
            EXPECT_NEAR(axis->Minimum() + (x0 - r.Left) * (axis->Maximum() - axis->Minimum()) / size, pressed, 1e-9);
        } else {
            // Both ends move inwards by the same amount, so the middle stays. In the example above
            // the range becomes 10 to 90.
            EXPECT_NEAR(axis->Minimum(), min0 + delta, 1e-9) << c.name;  // dragging up narrows
            EXPECT_NEAR(axis->Maximum(), max0 - delta, 1e-9) << c.name;
        }
        axis->Inverted = false;
    }
}

// Three ways for a drag to have no effect: the scroll event refuses the new range, the
// manipulation event forbids scrolling, or the plot has no height.
TEST_F(ChartExtFixture, AVetoedOrSizelessDragLeavesTheAxis) {
    chart.OnAllowScroll = [](TChartAxis*, double&, double&, bool& allow) { allow = false; };
    SendMessageA(H(), WM_LBUTTONDOWN, MK_LBUTTON, At(r.Left + 50, r.Bottom + 4));
    SendMessageA(H(), WM_MOUSEMOVE, MK_LBUTTON, At(r.Left + 10, r.Bottom + 4));
    SendMessageA(H(), WM_LBUTTONUP, 0, At(r.Left + 10, r.Bottom + 4));
    EXPECT_EQ(chart.BottomAxis()->Minimum(), 0);
    // Removed again so that the next veto is tested alone.
    chart.OnAllowScroll = nullptr;

    chart.OnAllowManipulateAxis = [](TObject*, TChartAxis*, bool& scroll, bool&) { scroll = false; };
    SendMessageA(H(), WM_LBUTTONDOWN, MK_LBUTTON, At(r.Left + 50, r.Bottom + 4));
    SendMessageA(H(), WM_MOUSEMOVE, MK_LBUTTON, At(r.Left + 10, r.Bottom + 4));
    SendMessageA(H(), WM_LBUTTONUP, 0, At(r.Left + 10, r.Bottom + 4));
    EXPECT_EQ(chart.BottomAxis()->Minimum(), 0) << "scrolling not allowed";
    chart.OnAllowManipulateAxis = nullptr;

    chart.SetBounds(0, 0, 300, 12);  // no room for a plot
    chart.Draw();
    const TRect flat = chart.ChartRect();
    // A drag distance divided by the plot height has no meaning at zero, so the range must stay
    // untouched.
    ASSERT_EQ(chart.ChartHeight(), 0);
    SendMessageA(H(), WM_LBUTTONDOWN, MK_LBUTTON, At(flat.Left - 2, flat.Top));
    SendMessageA(H(), WM_MOUSEMOVE, MK_LBUTTON, At(flat.Left - 2, flat.Top + 30));
    SendMessageA(H(), WM_LBUTTONUP, 0, At(flat.Left - 2, flat.Top + 30));
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 0);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 100);
}

// At the top screen row the pointer can't go any higher, so the chart moves it down to row 5 and
// shifts the start of the drag by the same 5 pixels. Without that shift the push would undo part
// of the scroll.
TEST_F(ChartExtFixture, APointerAtTheTopRowIsPushedBackAndTheDragGoesOn) {
    const int x0 = r.Left - 4, y0 = r.Top + 80;
    SendMessageA(H(), WM_LBUTTONDOWN, MK_LBUTTON, At(x0, y0));
    SetCursorPos(100, 0);
    SendMessageA(H(), WM_MOUSEMOVE, MK_LBUTTON, At(x0, y0));
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 5);
    // The origin moved down by 5: the same mouse row now counts as 5 pixels up.
    EXPECT_NEAR(chart.LeftAxis()->Minimum(), -5.0 * 100 / chart.ChartHeight(), 1e-9);
    SendMessageA(H(), WM_LBUTTONUP, 0, At(x0, y0));
}

// A drag that leaves the chart upward goes on counting pixels above it, with either button.
TEST_F(ChartExtFixture, ADragOffTheTopOfTheChartGoesOnWithTheAxis) {
    // The three moves must add up to one distance, from y0 to -200, which is y0 + 200 pixels. With
    // the left button both ends go down by delta; with the right one the minimum goes up and the
    // maximum down.
    for (const bool right : {false, true}) {
        chart.LeftAxis()->SetMinMax(0, 100);
        chart.Draw();
        SetCursorPos(100, 100);   // away from the screen's edges: nothing is pushed back
        const int x0 = r.Left - 4, y0 = r.Top + 80;
        const WPARAM held = right ? MK_RBUTTON : MK_LBUTTON;
        SendMessageA(H(), right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, held, At(x0, y0));
        for (const int y : {y0 - 10, -30, -200}) SendMessageA(H(), WM_MOUSEMOVE, held, At(x0, y));
        SendMessageA(H(), right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, At(x0, -200));
        const double delta = (y0 + 200) * 100.0 / chart.ChartHeight();
        EXPECT_NEAR(chart.LeftAxis()->Minimum(), right ? delta : -delta, 1e-9) << (right ? "right" : "left");
        EXPECT_NEAR(chart.LeftAxis()->Maximum(), 100 - delta, 1e-9) << (right ? "right" : "left");
    }
}

// A title is split at its comma into a name and a unit, so "Gain,dB" gives "Gain=0.50 dB". Without
// a unit the space after the number remains, as in "Pan=0.50 ". Series are joined with a tab, and
// one without points is left out.
TEST_F(ChartExtFixture, CursorInfoNamesEachSeriesValue) {
    auto* pan = new TLineSeries(&chart);
    pan->SetParentChart(&chart);
    pan->Title = "Pan";
    pan->AddXY(0, 0.5);
    auto* empty = new TLineSeries(&chart);
    empty->SetParentChart(&chart);
    empty->Title = "Empty";
    const int x = r.Left + 40;
    EXPECT_EQ(std::string(chart.CursorInfo(x).c_str()), "");
    chart.InfoSeries = {line};
    EXPECT_EQ(std::string(chart.CursorInfo(x).c_str()), "Gain=0.50 dB");
    chart.InfoSeries = {pan};
    EXPECT_EQ(std::string(chart.CursorInfo(x).c_str()), "Pan=0.50 ");
    chart.InfoSeries = {line, empty, pan};
    EXPECT_EQ(std::string(chart.CursorInfo(x).c_str()), "Gain=0.50 dB\tPan=0.50 ");
    pan->Title = "'a,b',c";
    chart.InfoSeries = {pan};
    EXPECT_EQ(std::string(chart.CursorInfo(x).c_str()), "'a,b'=0.50 c") << "quoted commas stay";
    std::vector<std::string> infos;
    chart.OnCursorInfo = [&](TObject*, const AnsiString& info) { infos.push_back(info.c_str()); };
    SendMessageA(H(), WM_MOUSEMOVE, 0, At(x, r.Top + 10));
    // This move must not raise the event, so the list below holds just the text from the move
    // inside the plot.
    SendMessageA(H(), WM_MOUSEMOVE, 0, At(r.Left - 4, r.Top + 10));  // over the axis
    EXPECT_EQ(infos, (std::vector<std::string>{"'a,b'=0.50 c"}));
}

// The cross must be taken away without a trace, so the pixels are compared with a copy made before
// the first move.
TEST_F(ChartExtFixture, TheCrossFollowsTheMouseAndSurvivesARepaint) {
    const std::vector<uint32_t> plain = Window();
    SendMessageA(H(), WM_MOUSEMOVE, 0, At(r.Left + 40, r.Top + 30));
    EXPECT_TRUE(chart.CrossShown());
    const std::vector<uint32_t> withCross = Window();
    EXPECT_NE(withCross, plain);
    chart.Invalidate();
    // Invalidate just marks the window; the painting happens when its messages are handled.
    PumpWindowMessages();
    EXPECT_EQ(Window(), withCross) << "repainted with the cross put back";
    SendMessageA(H(), WM_MOUSEMOVE, 0, At(r.Left + 60, r.Top + 50));
    SendMessageA(H(), WM_MOUSEMOVE, 0, At(r.Right + 50, r.Top + 50));  // outside the plot
    EXPECT_FALSE(chart.CrossShown());
    EXPECT_EQ(Window(), plain);
    chart.NeedFastLineCursor = false;
    SendMessageA(H(), WM_MOUSEMOVE, 0, At(r.Left + 40, r.Top + 30));
    EXPECT_EQ(Window(), plain);
}

TEST_F(ChartExtFixture, PaintLockKeepsTheWindowAsItIs) {
    const std::vector<uint32_t> before = Window();
    // The new colour makes a repaint visible. Without it, equal pixels would not prove that
    // painting was held back.
    line->SetSeriesColor(clNavy);
    chart.PaintLock = 1;
    chart.Invalidate();
    PumpWindowMessages();
    EXPECT_EQ(Window(), before);
    chart.PaintLock = 0;
    chart.Invalidate();
    PumpWindowMessages();
    EXPECT_NE(Window(), before);
}

// Dragging with Shift and the left button moves a point of the active series. The handler gets
// prev as -1 on the first move and sets it to the point's index, 1, which must come back on the
// second so that the drag stays with the same point.
TEST_F(ChartExtFixture, MovingPointsDoubleClicksAndTheKeptAxisHandler) {
    chart.ActiveSeries = line;
    int calls = 0, changed = 0;
    chart.OnMovePoint = [&](TObject* s, TChartSeries* series, int x, int y, bool& processed, int& prev) {
        EXPECT_EQ(prev, calls == 0 ? -1 : 1);
        ++calls;
        DoMovePoint(s, series, x, y, processed, prev);
    };
    chart.OnActiveSeriesChanged = [&](TObject*) { ++changed; };
    const int x = line->CalcXPos(1);
    SendMessageA(H(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(x, r.Top + 20));
    SendMessageA(H(), WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, At(x, r.Top + 20));
    SendMessageA(H(), WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, At(x, r.Top + 25));
    // Released well away from the press, which would span a zoom rectangle if one had been
    // started.
    SendMessageA(H(), WM_LBUTTONUP, 0, At(x + 60, r.Top + 80));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(changed, 2);
    EXPECT_FALSE(chart.Zoomed()) << "no zoom during a point move";
    // Row Top + 25 on an axis of 0 to 100 stands for a value far above 1, so the point stops at
    // the limit.
    EXPECT_EQ(line->GetyValue(1), 1.0) << "held to MovePointMax";

    std::vector<std::string> log;
    chart.OnDblClick = [&](TObject*) { log.push_back("standard"); };
    chart.OnDblClickChart = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
        log.push_back("chart " + std::to_string(X) + "," + std::to_string(Y));
    };
    // Windows reports a double click as press, release, double click, release. With both handlers
    // set, the chart's own one runs and the standard one stays silent.
    SendMessageA(H(), WM_LBUTTONDOWN, MK_LBUTTON, At(12, 34));
    SendMessageA(H(), WM_LBUTTONUP, 0, At(12, 34));
    SendMessageA(H(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(12, 34));
    SendMessageA(H(), WM_LBUTTONUP, 0, At(12, 34));
    EXPECT_EQ(log, (std::vector<std::string>{"chart 12,34"}));
}

// A handler assigned during loading is kept and still called once, while the chart also starts its
// own axis drag. A chart that never went through loading has no handler in OnClickAxis.
TEST(ChartExtLoading, LoadedKeepsTheAxisHandlerAndDragsTheAxis) {
    TChartExt chart(nullptr);
    chart.SetBounds(0, 0, 300, 200);
    int kept = 0;
    chart.BeginLoading();
    chart.OnClickAxis = [&](TObject*, TChartAxis*, TMouseButton, TShiftState, int, int) { ++kept; };
    chart.EndLoading();
    chart.Draw();
    const TRect r = chart.ChartRect();
    SendMessageA(chart.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(r.Left + 20, r.Bottom + 3));
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(chart.DraggedAxis(), chart.BottomAxis());
    SendMessageA(chart.Handle(), WM_LBUTTONUP, 0, At(r.Left + 20, r.Bottom + 3));
    TChartExt unloaded(nullptr);
    EXPECT_FALSE(unloaded.OnClickAxis) << "built in code without Loaded";
}

TEST_F(ChartExtFixture, OnlyAStillPlainRightClickOpensTheExtraMenu) {
    TPopupMenu menu(nullptr);
    chart.ExtraPopupMenu = &menu;
    struct ClickCase {
        const char* name;
        int moved;
        WPARAM keys;
        bool opens;
    };
    const ClickCase cases[] = {
        {"still", 0, 0, true},
        {"moved 2 pixels", 2, 0, true},
        {"moved 3 pixels", 3, 0, false},
        {"with Shift", 0, MK_SHIFT, false},
        {"with Ctrl", 0, MK_CONTROL, false},
    };
    const int x = r.Left + 40, y = r.Top + 30;
    for (const ClickCase& c : cases) {
        // A new script for each case starts with an empty list of shown menus.
        PopupMenuScript script;
        SetCursorPos(210, 120);
        SendMessageA(H(), WM_RBUTTONDOWN, MK_RBUTTON | c.keys, At(x, y));
        // The pointer goes out and comes back before the release, so comparing press and release
        // positions would find no movement. The chart has to remember that it strayed: 2 pixels
        // are still allowed, 3 are not.
        SendMessageA(H(), WM_MOUSEMOVE, MK_RBUTTON | c.keys, At(x + c.moved, y));
        SendMessageA(H(), WM_MOUSEMOVE, MK_RBUTTON | c.keys, At(x, y));
        SendMessageA(H(), WM_RBUTTONUP, c.keys, At(x, y));
        ASSERT_EQ(script.ShownMenus().size(), c.opens ? 1u : 0u) << c.name;
        if (!c.opens) continue;
        EXPECT_EQ(script.ShownMenus()[0].menu, &menu);
        EXPECT_EQ(script.ShownMenus()[0].at.X, 210) << "opened at the screen cursor";
        EXPECT_EQ(script.ShownMenus()[0].at.Y, 120);
        EXPECT_EQ(menu.PopupComponent, &chart);
    }
    PopupMenuScript script;
    SendMessageA(H(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageA(H(), WM_LBUTTONUP, 0, At(x, y));
    EXPECT_TRUE(script.ShownMenus().empty()) << "the left button opens nothing";
    // The menu is a local variable and the chart outlives it, so the pointer is cleared before the
    // menu is destroyed.
    chart.ExtraPopupMenu = nullptr;
}

}  // namespace
