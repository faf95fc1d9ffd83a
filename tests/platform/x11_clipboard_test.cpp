/*
 * Passes text both ways between the Windows-style clipboard calls and the X server's CLIPBOARD
 * selection, with xclip as a separate process at the far end. One test copies here and reads
 * xclip's output, the other feeds xclip and pastes here, so the change between Windows-1251 and
 * UTF-8 is checked in each direction. The waiting loops call the bridge's Serve themselves,
 * because nothing else in the test does. Without a display or xclip the tests are skipped.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/text/codepage.h"
#include "platform/win/clipboard.h"
#include "platform/x11/x11_clipboard_bridge.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// The upper limit of a waiting loop; a loop ends sooner once its text has arrived.
constexpr auto kPatience = std::chrono::seconds(5);

// Starts xclip on the CLIPBOARD selection with one end of a pipe as its stdin (input) or stdout
// (output); returns its process id and our end of the pipe.
pid_t StartXclip(bool input, int* ourEnd) {
    // A pipe's ends[0] is read and ends[1] is written. For input the child gets ends[0] as
    // descriptor 0 and we keep ends[1]; for output it gets ends[1] as descriptor 1 and we keep
    // ends[0].
    int ends[2];
    if (pipe(ends) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input ? ends[0] : ends[1], input ? 0 : 1);
    // The child must not keep the originals: an xclip holding the write end of its own stdin would
    // never see end of file.
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    char* argv[] = {const_cast<char*>("xclip"), const_cast<char*>("-selection"), const_cast<char*>("clipboard"),
                    const_cast<char*>(input ? "-i" : "-o"), nullptr};
    pid_t pid = -1;
    // A spawn failure becomes -1, which the callers' ASSERT_GT(xclip, 0) catches.
    if (posix_spawnp(&pid, "xclip", &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent lets go of the child's end, or reading xclip's output would never reach end of
    // file.
    close(input ? ends[0] : ends[1]);
    *ourEnd = input ? ends[1] : ends[0];
    return pid;
}

bool XclipPresent() {
    for (const char* dirs = std::getenv("PATH"); dirs && *dirs;) {
        const char* end = std::strchr(dirs, ':');
        std::string dir(dirs, end ? end - dirs : std::strlen(dirs));
        if (access((dir + "/xclip").c_str(), X_OK) == 0) return true;
        dirs = end ? end + 1 : nullptr;
    }
    return false;
}

// Another program and our bridge sharing the X server's clipboard, with xclip as the other.
class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        Display* display = XOpenDisplay(nullptr);
        // Where the variable promises a display, its absence fails the test, so such a run cannot
        // pass by skipping everything.
        if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        if (!display) GTEST_SKIP() << "no X display; these tests run under xvfb-run";
        XCloseDisplay(display);
        if (!XclipPresent()) GTEST_SKIP() << "xclip is not installed";
        ResetClipboardForTests();
        bridge_ = X11ClipboardBridge::Acquire();
        ASSERT_TRUE(bridge_);
        bridge_->Serve();
    }
    void TearDown() override { ResetClipboardForTests(); }

    static void Copy(const std::string& windows1251) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // The extra byte carries the terminating zero that CF_TEXT needs. After SetClipboardData
        // the block belongs to the clipboard, so it is not freed here.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, windows1251.size() + 1);
        std::memcpy(GlobalLock(block), windows1251.c_str(), windows1251.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }

    std::shared_ptr<X11ClipboardBridge> bridge_;
};

const std::string kUtf8Table = "Привет\tмир\r\nä\tb\r\n";

TEST_F(X11Clipboard, CopiedTextIsReadByAnotherProgramAsUtf8) {
    Copy(cp1251::FromUtf8(kUtf8Table));
    int out = -1;
    const pid_t xclip = StartXclip(false, &out);
    ASSERT_GT(xclip, 0);
    std::string got;
    const auto deadline = Clock::now() + kPatience;
    for (bool open = true; open && Clock::now() < deadline;) {
        bridge_->Serve();  // xclip's request waits for this
        pollfd ready{out, POLLIN, 0};
        // The short wait brings the loop back to Serve often; end of file or a read error ends it.
        if (poll(&ready, 1, 10) <= 0) continue;
        char chunk[256];
        const ssize_t n = ::read(out, chunk, sizeof chunk);
        if (n > 0) got.append(chunk, n); else open = false;
    }
    close(out);
    int status = 0;
    waitpid(xclip, &status, 0);
    EXPECT_EQ(got, "Привет\tмир\r\n?\tb\r\n");  // ä has no Windows-1251 byte
}

TEST_F(X11Clipboard, TextSetByAnotherProgramPastesAsWindows1251) {
    const std::string utf8 = "Ёлка\tdrum\r\n";
    int in = -1;
    const pid_t xclip = StartXclip(true, &in);
    ASSERT_GT(xclip, 0);
    ASSERT_EQ(write(in, utf8.data(), utf8.size()), static_cast<ssize_t>(utf8.size()));
    close(in);
    int status = 0;
    waitpid(xclip, &status, 0);  // xclip goes on serving from a child of its own
    std::optional<std::string> pasted;
    for (const auto deadline = Clock::now() + kPatience; Clock::now() < deadline && pasted != cp1251::FromUtf8(utf8);) {
        bridge_->Serve();
        poll(nullptr, 0, 10);
        pasted = ClipboardText();
    }
    EXPECT_EQ(pasted, cp1251::FromUtf8(utf8));
    // Copying here takes the selection back, which ends xclip's server.
    Copy("x");
    bridge_->Serve();
}

}  // namespace
