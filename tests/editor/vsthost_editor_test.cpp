#include <gtest/gtest.h>

#include <X11/Xlib.h>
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
#include "support/child_exit.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/x11_screen.h"
#include "x11_window_drags.h"

namespace {

int RunVsthost(const std::string& arguments) {
    const std::string command = std::string(VSTHOST_EXECUTABLE) + " " + arguments + " > /dev/null 2>&1";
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
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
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
    ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running a minute after SIGTERM";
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

// vsthost --editor with the plug-in of the module as a child process.
pid_t StartEditor(const char* module, bool quietLeaks = false) {
    const pid_t host = fork();
    if (host == 0) {
        // A foreign plug-in's toolkit keeps memory for the life of the process; not ours to report.
        if (quietLeaks) setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, module, "--quiet", "--editor", static_cast<char*>(nullptr));
        _exit(127);
    }
    return host;
}

// What the window shows as 0xRRGGBB pixels, row by row, and its width; empty when it cannot be
// read.
std::vector<uint32_t> WindowPicture(Display* display, Window window, int& width) {
    X11ErrorTrap trap(display);
    std::vector<uint32_t> pixels;
    width = 0;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a)) return pixels;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return pixels;
    width = a.width;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

// Whether the main form shows its instrument list's cells (right, top) and its wave list's
// (right, bottom): their colours somewhere in their columns.
bool ShowsTheLists(const std::vector<uint32_t>& pixels, int width) {
    auto columnHolds = [&](int x, int y0, int y1, uint32_t bgr) {
        const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        for (int y = y0; y < y1; ++y)
            if (static_cast<size_t>(y * width + x) < pixels.size() && pixels[y * width + x] == rgb) return true;
        return false;
    };
    return columnHolds(760, 30, 380, 14344935) && columnHolds(760, 400, 600, 15327448);
}

// The plug-in's main form in the bundled host, read back from the X server: the editor's
// size, and a picture with the form's panels and lists in it. The picture stays in the build
// folder for a person to look at.
TEST(X11VsthostEditor, TheMainFormIsShownAtTheEditorsSize) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    const std::string png = std::string(BROVANTA_BUILD_DIR) + "/editor-main-form.png";
    std::remove(png.c_str());
    const pid_t host = StartEditor(BROVANTA_MODULE);
    const Window window = WaitForDrawnWindow(display, "vsthost: Brovanta");
    std::vector<uint32_t> pixels;
    int width = 0;
    const bool lists = window && WaitFor([&] { return ShowsTheLists(pixels = WindowPicture(display, window, width), width); });
    XCloseDisplay(display);
    const bool closed = x11_drags::CloseWindow("vsthost: Brovanta", png) == x11_drags::Outcome::Done;
    int status = 0;
    ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running";
    ASSERT_NE(window, 0u) << "the editor's window did not appear, or the editor drew nothing in it";
    EXPECT_TRUE(lists) << "the instrument list and the wave list";
    EXPECT_EQ(width, vEditor::kWidth);
    EXPECT_EQ(pixels.size(), static_cast<size_t>(vEditor::kWidth) * vEditor::kHeight);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Any Linux VST 2 plug-in's editor can be looked at: Debian's amsynth draws its own.
TEST(X11VsthostEditor, AForeignPluginsEditorIsShownAtItsSize) {
    constexpr const char* kAmsynth = "/usr/lib/vst/amsynth_vst.so";
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    if (access(kAmsynth, R_OK) != 0) {
        XCloseDisplay(display);
        GTEST_SKIP() << kAmsynth << " is missing: install the Debian package amsynth";
    }
    const pid_t host = StartEditor(kAmsynth, true);
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindTopLevelWindow(display, "vsthost: amsynth")) != 0; }))
        << "the editor's window did not appear";
    // The editor drew something: a tenth of its pixels differ from its first.
    std::vector<uint32_t> pixels;
    int width = 0;
    const bool drew = WaitFor([&] {
        pixels = WindowPicture(display, window, width);
        int differing = 0;
        for (uint32_t p : pixels) differing += p != pixels[0];
        return !pixels.empty() && differing > static_cast<int>(pixels.size() / 10);
    });
    XCloseDisplay(display);
    const bool closed = x11_drags::CloseWindow("vsthost: amsynth", "") == x11_drags::Outcome::Done;
    int status = 0;
    ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running";
    EXPECT_TRUE(drew) << "the editor drew nothing";
    EXPECT_GT(width, 100);
    EXPECT_GT(static_cast<int>(pixels.size()) / std::max(width, 1), 100);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A click through XTest on the tool bar's wave button opens the wave panel over the wave
// view. The picture with the panel open stays in the build folder.
TEST(X11VsthostEditor, AClickOnTheWaveButtonShowsTheWavePanel) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    const std::string png = std::string(BROVANTA_BUILD_DIR) + "/editor-wave-panel-clicked.png";
    std::remove(png.c_str());
    const pid_t host = StartEditor(BROVANTA_MODULE);
    const Window window = WaitForDrawnWindow(display, "vsthost: Brovanta");
    std::vector<uint32_t> before, after;
    int width = 0;
    bool shown = window && WaitFor([&] { return ShowsTheLists(before = WindowPicture(display, window, width), width); });
    // The panel stands at (0, 128) of the area right of the 31-pixel tool bar, 300 x 220.
    const auto changedIn = [&](int x0, int y0, int x1, int y1) {
        int changed = 0;
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) changed += before[py * width + px] != after[py * width + px];
        return changed;
    };
    bool opened = false;
    if (shown) {
        // The form's sbWaveProp: the tool bar at the form's left, the button at (2, 132), 27 x 27.
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 15, 145, &x, &y, &child);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        opened = WaitFor([&] {
            after = WindowPicture(display, window, width);
            return after.size() == before.size() && changedIn(31, 128, 331, 348) > 300 * 220 / 4;
        });
    }
    XCloseDisplay(display);
    const bool closed = x11_drags::CloseWindow("vsthost: Brovanta", png) == x11_drags::Outcome::Done;
    int status = 0;
    ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running";
    ASSERT_TRUE(shown) << "the editor's window did not appear, or did not show its lists";
    ASSERT_TRUE(opened) << "the wave panel did not cover its place";
    EXPECT_LT(changedIn(0, 400, 600, 600), 600 * 200 / 20) << "the rest of the form stays";
    EXPECT_TRUE(closed);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
