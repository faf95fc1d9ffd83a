/*
 * Tests axis scrolling end to end, with the plug-in's editor running in a separate host process.
 * An identical chart built in the test supplies the positions to press and the place where a red
 * band should end up. The test then starts the host, waits for its window and the band, performs
 * the drag through XTest, and waits for the host to exit. Finally it looks for the band in the
 * screenshot the host wrote.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "controls_module/test_chart.h"
#include "support/temp_dir.h"
#include "support/x11_screen.h"

namespace {

using namespace std::chrono_literals;

// The first column of a row of the PNG in the band's colour, or -1.
int BandLeft(const std::string& png, int y) {
    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
    int left = -1;
    // Cairo hands back an error surface instead of null for an unreadable file, so the status is
    // tested and the destroy below is valid either way.
    if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS && y < cairo_image_surface_get_height(shot)) {
        cairo_surface_flush(shot);
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                            static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(shot));
        // The loop ends at the first match. The mask drops the top byte, so only the colour itself
        // is compared.
        for (int x = 0; x < cairo_image_surface_get_width(shot) && left < 0; ++x)
            if ((row[x] & 0xFFFFFF) == 0xFF0000) left = x;
    }
    cairo_surface_destroy(shot);
    return left;
}

// The test plug-in's editor in the bundled host: an XTest drag on the chart's bottom axis
// scrolls it, and the host's screenshot shows the band moved with the pointer.
TEST(X11VsthostChart, ADraggedAxisScrollsTheChartInTheHostsWindow) {
    Display* display = XOpenDisplay(nullptr);
    // With this variable set, a missing display is a failure instead of a skip, so the test cannot
    // silently drop out.
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no XTest extension";
    }

    // The same chart here gives the places to press and the band's expected place.
    TChartExt chart(nullptr);
    chart_test::BuildChart(chart);
    chart.RecalcLayout();
    const TRect plot = chart.ChartRect();
    constexpr int kDrag = 40;
    const int x0 = plot.Left + 200, y0 = chart.BottomAxis()->PosAxis + 3, row = (plot.Top + plot.Bottom) / 2;
    const int bandBefore = chart.BottomAxis()->CalcXPosValue(chart_test::kBandStart);
    const double shift = double(kDrag) * 10 / chart.ChartWidth();
    // Applies the drag's expected effect to the local chart: 40 pixels to the left raise both ends
    // by 40 * 10 / width. bandBefore has to be taken ahead of this.
    chart.BottomAxis()->SetMinMax(shift, 10 + shift);
    const int bandAfter = chart.BottomAxis()->CalcXPosValue(chart_test::kBandStart);

    testing_support::TempDir dir;
    const std::string png = dir.file("chart.png");
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, CHART_EXT_PLUGIN, "--screenshot", png.c_str(), "--after", "6000",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the parent's exit handlers in
        // the child, and 127 makes the status check below fail.
        _exit(127);
    }
    Window window = 0;
    // Failures are kept in shown and drawn until the child has been waited for and the display
    // closed; asserting here would skip both.
    const bool shown = WaitFor([&] { return (window = FindTopLevelWindow(display, "vsthost: ChartExtTest")) != 0; });
    int originX = 0, originY = 0;
    Window child = 0;
    // Finds the window's origin on the root window, since pointer events and pixel reads use root
    // coordinates.
    if (shown) XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY, &child);
    const bool drawn = shown && WaitFor([&] {
        // Looks 2 pixels inside the band, so a small rounding difference at its edge does not
        // matter.
        return ScreenPixel(display, originX + bandBefore + 2, originY + row) == 0xFF0000;
    });
    if (drawn) {
        auto move = [&](int x) {
            XTestFakeMotionEvent(display, -1, originX + x, originY + y0, CurrentTime);
            XFlush(display);
            // The pause gives the host time to handle each step before the next one arrives.
            std::this_thread::sleep_for(150ms);
        };
        auto button = [&](bool down) {
            XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(150ms);
        };
        move(x0);
        button(true);
        move(x0 - kDrag / 2);
        move(x0 - kDrag);
        button(false);
    }
    int status = 0;
    // Nothing ends the host from here; the test relies on it exiting by itself after the
    // screenshot.
    waitpid(host, &status, 0);
    XCloseDisplay(display);
    ASSERT_TRUE(shown) << "the host's window did not appear";
    ASSERT_TRUE(drawn) << "the chart was not drawn";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const int left = BandLeft(png, row);
    // One pixel is allowed for rounding. The check after it demands a shift of more than 20
    // pixels, so an unmoved band cannot pass.
    EXPECT_NEAR(left, bandAfter, 1) << "before the drag the band began at " << bandBefore;
    EXPECT_LT(left, bandBefore - kDrag / 2);
}

}  // namespace
