/*
 * Runs a chart inside the editor host on a real X server and drives it with simulated pointer
 * input. Input goes out on the test's own connection, and the host picks it up when its Idle is
 * called, so a test sends an event and then serves the host until the effect shows. One test drags
 * the bottom axis and checks the scrolled range; the other checks on the screen that the cross
 * follows the pointer without the chart being drawn again.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "controls/charts/chart_ext.h"
#include "platform/win/input/user_input.h"
#include "platform/x11/x11_editor_host.h"
#include "support/x11_test_display.h"

namespace {

// A chart on a form that the editor host shows on a real X server; the test's own connection
// moves the pointer and presses buttons through XTest.
class X11ChartExt : public ::testing::Test {
protected:
    void SetUp() override {
        OPEN_XTEST_DISPLAY(display_);
        form_.SetBounds(0, 0, 400, 300);
        chart_ = new TChartExt(&form_);
        chart_->BeginLoading();
        chart_->SetBounds(0, 0, 400, 300);
        chart_->Title.Visible = false;
        auto* line = new TLineSeries(chart_);
        line->SetParentChart(chart_);
        line->AddXY(0, 20);
        line->AddXY(10, 80);
        chart_->BottomAxis()->SetMinMax(0, 10);
        chart_->LeftAxis()->SetMinMax(0, 100);
        chart_->EndLoading();
        // Connected before the host opens, so the first drawing is counted as well.
        chart_->OnAfterDraw = [this](TObject*) { ++draws_; };
        std::string error;
        host_ = X11EditorHost::Open(0, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        host_->Idle();
        plot_ = chart_->ChartRect();
    }
    // Closes the host while the form it shows still exists. The display can be null when SetUp
    // ended early.
    void TearDown() override {
        host_.reset();
        if (display_) XCloseDisplay(display_);
    }
    // XTest and the root window work in screen coordinates, so chart positions are converted here
    // first.
    POINT Screen(int x, int y) {
        POINT p{x, y};
        ClientToScreen(chart_->Handle(), &p);
        return p;
    }
    void MoveTo(int x, int y) {
        const POINT p = Screen(x, y);
        // A screen number of -1 means the screen the pointer is on. The last argument is a delay,
        // and CurrentTime is 0, so the event is sent at once.
        XTestFakeMotionEvent(display_, -1, p.x, p.y, CurrentTime);
        // Xlib buffers requests; without the flush the event could stay in this connection while
        // the host is being polled.
        XFlush(display_);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XFlush(display_);
    }
    // Serves the editor until done holds, for at most two seconds.
    bool ServeUntil(const std::function<bool()>& done) {
        // The host runs on this same thread, so it must be given Idle before each check; sleeping
        // alone would leave its events unhandled.
        for (int i = 0; i < 200; ++i) {
            host_->Idle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The screen's pixel at a point of the chart.
    unsigned long ShownPixel(int x, int y) {
        const POINT p = Screen(x, y);
        // Reads from the root window to see what really reached the screen, not what the chart
        // holds in memory. A failed read returns 0, which looks the same as black.
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    Display* display_ = nullptr;
    TWinControl form_{nullptr};
    TChartExt* chart_ = nullptr;  // owned by the form
    std::unique_ptr<X11EditorHost> host_;
    TRect plot_;
    int draws_ = 0;
};

TEST_F(X11ChartExt, ADragOnTheBottomAxisScrollsIt) {
    const int x0 = plot_.Left + 200, y0 = plot_.Bottom + 4;
    // Taken before the drag, because the axis range changes with it.
    const double pressed = chart_->BottomAxis()->CalcPosPoint(x0);
    MoveTo(x0, y0);
    Button(true);
    ASSERT_TRUE(ServeUntil([&] { return chart_->DraggedAxis() == chart_->BottomAxis(); })) << "the press took the axis";
    MoveTo(x0 - 40, y0);
    // Dragging left raises both ends of the axis. On a plot 320 pixels wide, 40 pixels would be
    // 1.25, moving 0 to 10 on to 1.25 to 11.25.
    const double expected = 40.0 * 10 / chart_->ChartWidth();
    // The outcome is stored and checked later, so that the button is released even if the axis did
    // not scroll.
    const bool scrolled = ServeUntil([&] { return chart_->BottomAxis()->Minimum() == expected; });
    Button(false);
    ServeUntil([&] { return chart_->DraggedAxis() == nullptr; });
    EXPECT_TRUE(scrolled) << "minimum " << chart_->BottomAxis()->Minimum() << ", expected " << expected;
    EXPECT_DOUBLE_EQ(chart_->BottomAxis()->Maximum(), 10 + expected);
    EXPECT_NEAR(chart_->BottomAxis()->CalcPosPoint(x0 - 40), pressed, 1e-9) << "the pressed value stays under the pointer";
}

// The cross is drawn as ticks at the plot's edges: one on the top edge above the pointer.
TEST_F(X11ChartExt, TheCrossFollowsThePointerWithoutARepaint) {
    const int x = plot_.Left + 120, y = plot_.Top + 90, top = plot_.Top + 3;
    // Waits for a first drawing; otherwise the reference pixels could be taken from a window that
    // is still empty.
    ASSERT_TRUE(ServeUntil([&] { return draws_ > 0; }));
    const unsigned long before = ShownPixel(x, top), beforeNext = ShownPixel(x + 30, top);
    const int drawsBefore = draws_;
    MoveTo(x, y);
    // CrossShown tells the chart's own state, the pixel tells what the server displays; both must
    // hold.
    ASSERT_TRUE(ServeUntil([&] { return chart_->CrossShown() && ShownPixel(x, top) != before; }))
        << "the cross reached the screen";
    EXPECT_EQ(chart_->CrossPosition().x, x);
    EXPECT_EQ(chart_->CrossPosition().y, y);
    MoveTo(x + 30, y + 20);
    // The old tick must vanish with its former pixel restored, and a new one must appear 30 pixels
    // to the right.
    EXPECT_TRUE(ServeUntil([&] { return ShownPixel(x, top) == before && ShownPixel(x + 30, top) != beforeNext; }))
        << "the cross moved with the pointer on the screen";
    EXPECT_EQ(chart_->CrossPosition().x, x + 30);
    EXPECT_EQ(draws_, drawsBefore) << "the chart was not drawn again";
}

}  // namespace
