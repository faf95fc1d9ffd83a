// vsthost --editor asked to end (SIGTERM) while the editor runs a modal loop: the loop ends, the
// editor closes without further questions and the recording is written.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/child_exit.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/x11_screen.h"

namespace {

TEST(X11VsthostModalSignal, SigtermWithAPopupMenuOpenEndsTheHostAndWritesTheRecording) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) GTEST_SKIP() << "no XTest";
    testing_support::TempDir dir;
    const std::string wav = dir.file("heard.wav");
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--quiet", "--record", wav.c_str(), "--channels",
              "1", "--format", "16", static_cast<char*>(nullptr));
        _exit(127);
    }
    Window shown = 0;
    ASSERT_TRUE(WaitFor([&] { return (shown = FindTopLevelWindow(display, "vsthost: Brovanta")) != 0; }))
        << "the editor's window did not appear";
    ASSERT_TRUE(WaitFor([&] { return ShowsDrawing(display, shown); })) << "the editor drew nothing";
    // A right click on the instrument list opens its popup menu.
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, shown, DefaultRootWindow(display), 760, 100, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    XSync(display, False);
    const bool opened = WaitFor([&] { return FindPopupWindow(display) != 0; });
    EXPECT_TRUE(opened) << "no popup menu";

    // The host plays two seconds with the menu open, then is asked to end: a menu that waited
    // for the user would keep it running.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(host, SIGTERM);
    int status = 0;
    ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running a minute after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(WaitFor([&] { return FindPopupWindow(display) == 0; })) << "the menu stayed";
    XCloseDisplay(display);

    const std::string bytes = FileBytes(wav);
    ASSERT_GE(bytes.size(), 44u) << "the recording was written";
    uint32_t dataBytes = 0;
    std::memcpy(&dataBytes, &bytes[40], 4);
    EXPECT_EQ(bytes.size(), 44u + dataBytes);
    EXPECT_GE(dataBytes / 2, static_cast<uint32_t>(2 * 44100)) << "the seconds the window was shown";
}

}  // namespace
