/*
 * Runs the test plug-in in the real host process on an X server and drives it with synthetic mouse
 * input. The expected marker positions are worked out first, by building the same form in this
 * process on the headless backend. The test then forks the host, waits until its window is drawn,
 * drags, and picks a preset. Once the host has exited, the screenshot it wrote is compared with
 * those positions. Polling the screen paces the steps, because the two processes share no other
 * signal.
 */
#include <gtest/gtest.h>

// The form's headers before Xlib's, whose macros clash with the platform's names.
#include "controls_module/test_periphery_form.h"
#include "platform/win/windows/display_backend.h"
#include "support/temp_dir.h"
#include "support/x11_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Returns the colour as 0xRRGGBB, or 0xFFFFFFFF when the file cannot be read or the point lies
// past the right or bottom edge. No masked pixel can have that value, so a comparison for equality
// with a colour then fails.
unsigned long PngPixel(const std::string& png, int x, int y) {
    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
    unsigned long pixel = 0xFFFFFFFF;
    if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(shot) &&
        y < cairo_image_surface_get_height(shot)) {
        // Cairo requires a flush before the pixel memory is read directly.
        cairo_surface_flush(shot);
        // The stride counts bytes, so the row offset is added to the byte pointer before the cast
        // to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                            static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(shot));
        pixel = row[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(shot);
    return pixel;
}

// The marker's top-left corner on the form after the scroll box is scrolled to (sx, sy).
TPoint MarkerAt(int sx, int sy) {
    TWinControl root(nullptr);
    root.SetBounds(0, 0, periphery_test::kWidth, periphery_test::kHeight);
    periphery_test::Form form = periphery_test::Build(root, "");
    form.box->HorzScrollBar()->SetPosition(sx);
    form.box->VertScrollBar()->SetPosition(sy);
    // Subtracting the root's own screen origin makes the result relative to the form, so it can be
    // added to wherever the host's window turns up.
    const TPoint marker = form.marker->ClientToScreen({0, 0}), origin = root.ClientToScreen({0, 0});
    HeadlessBackend::Instance().Reset();
    return {marker.X - origin.X, marker.Y - origin.Y};
}

// The test plug-in's form in the bundled host: an XTest drag on the flexible panel scrolls its
// scroll box, and the preset combo box opens its list as a popup from which an XTest click
// chooses the preset that paints the indicator green.
TEST(X11VsthostPeriphery, DragScrollsTheFlexPanelAndAClickChoosesAPreset) {
    Display* display = XOpenDisplay(nullptr);
    // With this variable set, a missing X server is a failure and not a skip, so a broken setup
    // cannot pass unnoticed.
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no XTest extension";
    }
    constexpr int kDragX = 40, kDragY = 30;
    const TPoint before = MarkerAt(0, 0), after = MarkerAt(kDragX, kDragY);

    testing_support::TempDir dir;
    const std::filesystem::path presets = dir.path() / "presets";
    std::filesystem::create_directory(presets);
    // The presets must exist before the fork, as the host is given their folder through its
    // environment.
    std::ofstream(presets / "a.txt") << "r";
    std::ofstream(presets / "b.txt") << "g";
    const std::string png = dir.file("shot.png");
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    // If execl fails, _exit ends the child without running the test program's exit handlers or the
    // rest of the test. Status 127 then fails the exit check below.
    if (host == 0) {
        setenv("BROVANTA_PERIPHERY_PRESETS", presets.c_str(), 1);
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, PERIPHERY_PLUGIN, "--screenshot", png.c_str(), "--after", "6000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    Window window = 0;
    const bool shown = WaitFor([&] { return (window = FindTopLevelWindow(display, "vsthost: PeripheryTest")) != 0; });
    int ox = 0, oy = 0;
    Window child = 0;
    // Fake motion uses root window coordinates, so the window's origin is added to each form
    // position.
    if (shown) XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &ox, &oy, &child);
    // A red pixel 5 inside the marker shows that the form has been painted and that input can
    // start.
    const bool drawn = shown && WaitFor([&] { return ScreenPixel(display, ox + before.X + 5, oy + before.Y + 5) == 0xFF0000; });
    bool listShown = false;
    const TRect combo = periphery_test::kCombo;
    // One row height is skipped, so the point falls in the second row, which is b.txt.
    const int rowX = combo.Left + 30, row1Y = combo.Bottom + 2 + periphery_test::kRowHeight + 8;
    if (drawn) {
        auto move = [&](int x, int y) {
            XTestFakeMotionEvent(display, -1, ox + x, oy + y, CurrentTime);
            // Without the flush the request could stay in Xlib's buffer during the sleep.
            XFlush(display);
            std::this_thread::sleep_for(150ms);
        };
        auto button = [&](bool down) {
            XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(150ms);
        };
        move(100, 60);
        button(true);
        // The drag goes in two steps, x 100, 80, 60 and y 60, 45, 30, which is 40 by 30 in total,
        // as in the call that computed the expected position.
        move(100 - kDragX / 2, 60 - kDragY / 2);
        move(100 - kDragX, 60 - kDragY);
        button(false);

        move(combo.Right - 8, (combo.Top + combo.Bottom) / 2);
        button(true);
        button(false);
        listShown = WaitFor([&] { return ScreenPixel(display, ox + rowX, oy + row1Y) != 0xC0C0C0; });
        move(rowX, row1Y);
        button(true);
        button(false);
    }
    int status = 0;
    // The screenshot is read after the host has ended. The assertions also wait until here, so
    // that an early return leaves neither a running child nor an open display.
    waitpid(host, &status, 0);
    XCloseDisplay(display);
    ASSERT_TRUE(shown) << "the host's window did not appear";
    ASSERT_TRUE(drawn) << "the marker was not drawn";
    EXPECT_TRUE(listShown) << "the preset list did not open";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(PngPixel(png, after.X + 5, after.Y + 5), 0xFF0000u) << "the marker did not follow the drag";
    EXPECT_NE(PngPixel(png, before.X + 5, before.Y + 5), 0xFF0000u);
    const TRect indicator = periphery_test::kIndicator;
    EXPECT_EQ(PngPixel(png, indicator.Left + 5, indicator.Top + 5), 0x00FF00u) << "preset b was not chosen";
}

}  // namespace
