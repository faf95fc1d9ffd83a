// vsthost --editor on an X server of the test's own that dies under it: the editor closes as
// with its window, the recording is written whole, and the host ends with status 1 and the
// reason, through one orderly exit (no thread of it ends the process from inside Xlib).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/child_exit.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/x11_screen.h"

namespace {

// An Xvfb of its own on a free display number; killed when it goes, if still running. It does
// not reset when its last client leaves, so the host can connect whenever it comes to it.
class OwnServer {
public:
    OwnServer() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);  // it names every display it finds taken
            if (quiet >= 0) dup2(quiet, 2);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-noreset", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display number once it accepts connections (within a minute).
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&wait, 1, 60000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (!number.empty() && c == '\n') name_ = ":" + number;
    }
    ~OwnServer() { Kill(); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    const std::string& Name() const { return name_; }  // empty when it did not start
    // Stops it where it is: its clients' requests wait unanswered, their connections stay open.
    void Freeze() {
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Runs vsthost --editor --record on its own server and kills the server a second and a half
// after the editor drew. With sigterm set, the host gets SIGTERM at that moment, while the server
// is stopped: the stop the host begins cannot finish before the server is gone, so the closer's
// thread meets the dead server too. The status, what the host said and the recording's bytes.
struct Ending {
    int status = -1;
    std::string said, recorded;
};
Ending EndWithTheServer(bool sigterm) {
    Ending ending;
    OwnServer server;
    if (server.Name().empty()) return ending;
    testing_support::TempDir dir;
    const std::string wav = dir.file("heard.wav"), errors = dir.file("stderr.txt");
    const pid_t host = fork();
    if (host == 0) {
        setenv("DISPLAY", server.Name().c_str(), 1);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        execl(VSTHOST_EXECUTABLE, VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--quiet", "--record", wav.c_str(), "--channels",
              "1", "--format", "16", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The test's own connection goes before the server: on a dead server Xlib would end the test.
    // The editor has drawn once its own connection is open.
    Display* display = XOpenDisplay(server.Name().c_str());
    Window window = 0;
    const bool shown = display &&
                       WaitFor([&] { return (window = FindTopLevelWindow(display, "vsthost: Brovanta")) != 0; }) &&
                       WaitFor([&] { return ShowsDrawing(display, window); });
    if (display) XCloseDisplay(display);
    EXPECT_TRUE(shown) << "the editor's window did not appear, or the editor drew nothing in it";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (sigterm) {
        server.Freeze();
        kill(host, SIGTERM);
    }
    server.Kill();

    int status = 0;
    if (!ChildEnds(host, status)) ADD_FAILURE() << "the host kept running a minute after the server went";
    ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ending.said = FileBytes(errors);
    ending.recorded = FileBytes(wav);
    return ending;
}

TEST(X11VsthostServerLoss, AnXServerThatDiesEndsTheHostWithItsReasonAndTheRecordingWritten) {
    if (OwnServer().Name().empty()) {
        if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "no Xvfb of the test's own";
        GTEST_SKIP() << "Xvfb cannot be started";
    }
    for (bool sigterm : {false, true}) {
        const Ending ending = EndWithTheServer(sigterm);
        SCOPED_TRACE(sigterm ? "with SIGTERM" : "the server alone");
        EXPECT_EQ(ending.status, 1) << ending.said;
        EXPECT_NE(ending.said.find("the X server went away"), std::string::npos) << ending.said;
        EXPECT_EQ(ending.said.find("Sanitizer"), std::string::npos) << ending.said;
        EXPECT_EQ(ending.said.find("runtime error"), std::string::npos) << ending.said;
        ASSERT_GE(ending.recorded.size(), 44u) << "the recording was written";
        uint32_t dataBytes = 0;
        std::memcpy(&dataBytes, ending.recorded.data() + 40, 4);
        EXPECT_EQ(ending.recorded.size(), 44u + dataBytes);
        EXPECT_GE(dataBytes / 2, 44100u) << "the second the editor was shown";
    }
}

}  // namespace
