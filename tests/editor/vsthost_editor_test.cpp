#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/veditor.h"
#include <X11/extensions/XTest.h>
#include <cstdio>
#include <thread>
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/x11_screen.h"

namespace {

int RunVsthost(const std::string& arguments, const std::string& environment = {}) {
    const std::string command = environment + " " + VSTHOST_EXECUTABLE + " " + arguments + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VsthostEditorOptions, ABadWaitIsAUsageError) {
    EXPECT_EQ(RunVsthost(std::string(BROVANTA_MODULE) + " --screenshot x.png --after soon"), 2);
    EXPECT_EQ(RunVsthost(std::string(BROVANTA_MODULE) + " --screenshot"), 2);
    EXPECT_EQ(RunVsthost(std::string(BROVANTA_MODULE) + " --record"), 2);
}

// SIGTERM closes the editor as its window's close button does: the host ends normally and the
// recording of what the plug-in played (nothing, here) is written, as long as the editor ran.
TEST(X11VsthostEditor, SigtermEndsTheEditorAndWritesTheRecording) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; this test runs under xvfb-run";
    testing_support::TempDir dir;
    const std::string wav = dir.file("heard.wav");
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--quiet", "--record", wav.c_str(), "--channels",
              "1", "--format", "16", static_cast<char*>(nullptr));
        _exit(127);
    }
    EXPECT_TRUE(WaitFor([&] { return FindTopLevelWindow(display, "vsthost: Brovanta") != 0; }));
    XCloseDisplay(display);
    const auto shown = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(host, SIGTERM);
    int status = 0;
    waitpid(host, &status, 0);
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string bytes = FileBytes(wav);
    ASSERT_GE(bytes.size(), 44u);
    uint32_t dataBytes = 0;
    std::memcpy(&dataBytes, &bytes[40], 4);
    EXPECT_EQ(bytes.size(), 44u + dataBytes);
    EXPECT_GE(dataBytes / 2, static_cast<uint32_t>(0.9 * 44100)) << "at least the second the window was shown";
    EXPECT_LT(dataBytes / 2, static_cast<uint32_t>((ran + 10.0) * 44100)) << "played at the pace of the sample rate";
    bool silent = true;
    for (size_t i = 44; i < bytes.size(); ++i) silent = silent && bytes[i] == 0;
    EXPECT_TRUE(silent);
}

// The plug-in's main form in the bundled host, read back from the X server: the editor's
// size, and a picture with the form's panels and lists in it. The picture stays in the build
// folder for a person to look at.
TEST(X11VsthostEditor, TheMainFormIsShownAtTheEditorsSize) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; this test runs under xvfb-run";
    XCloseDisplay(display);
    const std::string png = std::string(BROVANTA_BUILD_DIR) + "/editor-main-form.png";
    std::remove(png.c_str());
    ASSERT_EQ(RunVsthost(std::string(BROVANTA_MODULE) + " --screenshot " + png + " --after 500"), 0);

    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(shot), vEditor::kWidth);
    EXPECT_EQ(cairo_image_surface_get_height(shot), vEditor::kHeight);
    cairo_surface_flush(shot);
    const unsigned char* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x] & 0xFFFFFF;
    };
    // The instrument list's cells (right, top) and the wave list's (right, bottom) show their
    // colours somewhere in their columns.
    auto columnHolds = [&](int x, int y0, int y1, uint32_t bgr) {
        const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        for (int y = y0; y < y1; ++y)
            if (pixel(x, y) == rgb) return true;
        return false;
    };
    EXPECT_TRUE(columnHolds(760, 30, 380, 14344935)) << "the instrument list";
    EXPECT_TRUE(columnHolds(760, 400, 600, 15327448)) << "the wave list";
    cairo_surface_destroy(shot);
}

// Any Linux VST 2 plug-in's editor can be looked at: Debian's amsynth draws its own.
TEST(X11VsthostEditor, AForeignPluginsEditorIsShownAtItsSize) {
    constexpr const char* kAmsynth = "/usr/lib/vst/amsynth_vst.so";
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; this test runs under xvfb-run";
    XCloseDisplay(display);
    if (access(kAmsynth, R_OK) != 0) GTEST_SKIP() << kAmsynth << " is missing: install the Debian package amsynth";
    testing_support::TempDir dir;
    const std::string png = dir.file("amsynth.png");
    // Its toolkit keeps memory for the life of the process; that is not ours to report.
    ASSERT_EQ(RunVsthost(std::string(kAmsynth) + " --screenshot " + png + " --after 1500", "LSAN_OPTIONS=detect_leaks=0"), 0);
    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(shot), height = cairo_image_surface_get_height(shot);
    EXPECT_GT(width, 100);
    EXPECT_GT(height, 100);
    cairo_surface_flush(shot);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot));
    const int stridePixels = cairo_image_surface_get_stride(shot) / 4;
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) differing += (pixels[y * stridePixels + x] & 0xFFFFFF) != (pixels[0] & 0xFFFFFF);
    cairo_surface_destroy(shot);
    EXPECT_GT(differing, width * height / 10) << "the editor drew something";
}

// The picture's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
std::vector<uint32_t> ReadPng(const std::string& path, int& width) {
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    std::vector<uint32_t> pixels;
    width = 0;
    if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(shot);
        width = cairo_image_surface_get_width(shot);
        const int height = cairo_image_surface_get_height(shot), stride = cairo_image_surface_get_stride(shot);
        const unsigned char* data = cairo_image_surface_get_data(shot);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x] &
                                 0xFFFFFF);
    }
    cairo_surface_destroy(shot);
    return pixels;
}

// A click through XTest on the tool bar's wave button opens the wave panel over the wave
// view. The picture with the panel open stays in the build folder.
TEST(X11VsthostEditor, AClickOnTheWaveButtonShowsTheWavePanel) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; this test runs under xvfb-run";
    const std::string closed = std::string(BROVANTA_BUILD_DIR) + "/editor-wave-panel-closed.png";
    const std::string open = std::string(BROVANTA_BUILD_DIR) + "/editor-wave-panel.png";
    std::remove(closed.c_str());
    std::remove(open.c_str());
    ASSERT_EQ(RunVsthost(std::string(BROVANTA_MODULE) + " --screenshot " + closed + " --after 500"), 0);
    int width = 0, openWidth = 0;
    const std::vector<uint32_t> before = ReadPng(closed, width);
    ASSERT_EQ(width, vEditor::kWidth);

    int status = -1;
    std::thread host([&] { status = RunVsthost(std::string(BROVANTA_MODULE) + " --screenshot " + open + " --after 5000"); });
    Window window = 0;
    EXPECT_TRUE(WaitFor([&] { return (window = FindTopLevelWindow(display, "vsthost: Brovanta")) != 0; }));
    if (window) {
        // The form's sbWaveProp: the tool bar at the form's left, the button at (2, 132), 27 x 27.
        // It is clicked once the form shows it as the closed picture does (a busy host paints late).
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 15, 145, &x, &y, &child);
        EXPECT_TRUE(WaitFor([&] { return ScreenPixel(display, x, y) == before[145 * width + 15]; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }
    host.join();
    XCloseDisplay(display);
    ASSERT_EQ(status, 0);

    const std::vector<uint32_t> after = ReadPng(open, openWidth);
    ASSERT_EQ(before.size(), after.size());
    // The panel stands at (0, 128) of the area right of the 31-pixel tool bar, 300 x 220.
    int changed = 0;
    for (int py = 128; py < 348; ++py)
        for (int px = 31; px < 331; ++px) changed += before[py * width + px] != after[py * width + px];
    EXPECT_GT(changed, 300 * 220 / 4) << "the wave panel covers its place";
    int outside = 0;
    for (int py = 400; py < 600; ++py)
        for (int px = 0; px < 600; ++px) outside += before[py * width + px] != after[py * width + px];
    EXPECT_LT(outside, 600 * 200 / 20) << "the rest of the form stays";
}

}  // namespace
