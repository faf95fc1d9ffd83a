/*
 * Runs the bundled host with the plug-in in a child process and acts as its user over a connection
 * of its own to the X server. The parent finds the host's window, sends pointer and key events at
 * points given by the scene, and polls screen pixels until each step shows its colour. It then
 * closes the window, which also yields a picture of it, waits for the child, and only afterwards
 * asserts on the flags it gathered and on the picture.
 */
#include <gtest/gtest.h>

#include "engine/host_interface/sampler_fixture.h"
#include "list_browser_scene.h"
#include "editor/x11_window_drags.h"
#include "support/child_exit.h"
#include "support/temp_dir.h"
#include "support/x11_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
// The picture's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
struct Picture {
    explicit Picture(const std::string& png) {
        cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
        if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(shot);
            width = cairo_image_surface_get_width(shot);
            height = cairo_image_surface_get_height(shot);
            for (int y = 0; y < height; ++y) {
                // Cairo may pad a row, so each row starts at y times the stride, not y times the
                // width; the top byte of a pixel, alpha or unused, is masked off below.
                const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                                    static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(shot));
                for (int x = 0; x < width; ++x) pixels.push_back(row[x] & 0xFFFFFF);
            }
        }
        cairo_surface_destroy(shot);
    }
    // A point outside the picture gives 0xFFFFFFFF, which no stored pixel can equal, as those are
    // masked to 24 bits. An unreadable picture, with width and height 0, therefore matches no
    // 24-bit colour.
    unsigned long At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[static_cast<size_t>(y) * width + x] : 0xFFFFFFFF;
    }
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
};

// The plug-in's editor in the bundled host with a list named by the saved editor state: the
// browser's button shows the browser, an XTest click on a group shows its entries, and XTest
// typing in the search edit filters them. The last picture stays in the build folder.
TEST(X11ListBrowser, ShownByItsButtonAClickedGroupShowsItsEntriesAndTypingFiltersThem) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no XTest extension";
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    const ListBrowserScene scene = PrepareListBrowserScene(files.file("x11.QDiList"));
    using Point = ListBrowserScene::Point;

    const std::string png = std::string(BROVANTA_BUILD_DIR) + "/editor-list-browser.png";
    // A picture left by an earlier run would otherwise be read as this run's if none were saved
    // now.
    std::remove(png.c_str());
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--editor", static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the copy of the test process without running
        // its exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    const Window window = WaitForDrawnWindow(display, "vsthost: Brovanta");
    const bool shown = window != 0;
    int ox = 0, oy = 0;
    Window child = 0;
    // XTest and the screen reads work in root coordinates, so the window's origin is added to each
    // scene point.
    if (shown) XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &ox, &oy, &child);
    auto pixel = [&](Point p) { return ScreenPixel(display, ox + p.x, oy + p.y); };
    auto click = [&](Point p) {
        XTestFakeMotionEvent(display, -1, ox + p.x, oy + p.y, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(150ms);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(150ms);
    };
    auto type = [&](KeySym key) {
        // XTest sends key codes, not symbols, and no modifier is held, so only keys that need no
        // Shift can be typed this way.
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(120ms);
    };
    // Each step runs only if the one before succeeded, and the last two waits on row3 look for the
    // opposite of what was just seen there, so an unchanged screen cannot pass for a result.
    bool browserShown = false, oneEntry = false, fiveEntries = false, filtered = false;
    if (shown) {
        click(scene.loader);
        browserShown = WaitFor([&] { return pixel(scene.sidePanel) == scene.sideColor; });
        oneEntry = browserShown && WaitFor([&] { return pixel(scene.row3) == scene.outsideColor; });
        if (oneEntry) {
            click(scene.group1);
            fiveEntries = WaitFor([&] { return pixel(scene.row3) != scene.outsideColor; });
        }
        if (fiveEntries) {
            click(scene.entry1);
            type(XK_space);
            type(XK_e);
            type(XK_3);
            filtered = WaitFor([&] { return pixel(scene.row3) == scene.outsideColor; });
        }
    }
    const bool closed = shown && x11_drags::CloseWindow("vsthost: Brovanta", png) == x11_drags::Outcome::Done;
    int status = 0;
    const bool ended = ChildEnds(host, status);
    XCloseDisplay(display);
    // ASSERT leaves the test at once, so these come after the wait for the child and the closing
    // of the connection.
    ASSERT_TRUE(shown) << "the host's window did not appear, or the editor drew nothing in it";
    ASSERT_TRUE(closed && ended) << "the host's window did not close";
    EXPECT_TRUE(browserShown) << "the browser's button did not show it";
    EXPECT_TRUE(oneEntry) << "the saved list's first group was not shown";
    EXPECT_TRUE(fiveEntries) << "the clicked group's entries were not shown";
    EXPECT_TRUE(filtered) << "typing in the search edit did not filter the entries";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Picture picture(png);
    EXPECT_EQ(picture.At(scene.sidePanel.x, scene.sidePanel.y), scene.sideColor);
    EXPECT_EQ(picture.At(scene.row3.x, scene.row3.y), scene.outsideColor);
    // The entry found ("g0e3.wav", selected) shows its name in light letters.
    int light = 0;
    for (int y = scene.entry1Min.y; y <= scene.entry1Max.y; ++y)
        for (int x = scene.entry1Min.x; x <= scene.entry1Max.x; ++x) {
            // A pixel counts when all three channels exceed 0xB0: 0xC0C0C0 does, 0xC0C0A0 does
            // not.
            const unsigned long p = picture.At(x, y);
            light += (p >> 16 & 0xFF) > 0xB0 && (p >> 8 & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0;
        }
    EXPECT_GT(light, 10) << "no entry matched the typed text";
}

}  // namespace
