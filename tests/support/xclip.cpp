#include "xclip.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Starts xclip on the CLIPBOARD selection with one end of a pipe as its stdin (input) or stdout
// (output); returns its process id (-1 on failure) and our end of the pipe.
pid_t StartXclip(bool input, int* ourEnd) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input ? ends[0] : ends[1], input ? 0 : 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    char* argv[] = {const_cast<char*>("xclip"), const_cast<char*>("-selection"), const_cast<char*>("clipboard"),
                    const_cast<char*>(input ? "-i" : "-o"), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xclip", &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input ? ends[0] : ends[1]);
    *ourEnd = input ? ends[1] : ends[0];
    return pid;
}

}  // namespace

bool XclipPresent() {
    for (const char* dirs = std::getenv("PATH"); dirs && *dirs;) {
        const char* end = std::strchr(dirs, ':');
        std::string dir(dirs, end ? end - dirs : std::strlen(dirs));
        if (access((dir + "/xclip").c_str(), X_OK) == 0) return true;
        dirs = end ? end + 1 : nullptr;
    }
    return false;
}

std::optional<std::string> XclipRead(const std::function<void()>& serve, std::chrono::milliseconds patience) {
    int out = -1;
    const pid_t xclip = StartXclip(false, &out);
    if (xclip <= 0) {
        close(out);
        return std::nullopt;
    }
    std::string got;
    bool open = true;
    for (const auto deadline = Clock::now() + patience; open && Clock::now() < deadline;) {
        serve();  // xclip's request waits for this
        pollfd ready{out, POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0) continue;
        char chunk[1 << 16];
        const ssize_t n = ::read(out, chunk, sizeof chunk);
        if (n > 0) got.append(chunk, static_cast<size_t>(n));
        else open = false;
    }
    close(out);
    if (open) kill(xclip, SIGTERM);
    int status = 0;
    waitpid(xclip, &status, 0);
    if (open) return std::nullopt;
    return got;
}

bool XclipWrite(const std::string& utf8) {
    // xclip's server takes the selection a moment after xclip itself has ended: the owner it
    // replaces is noted first, and the selection watched until it changes hands.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window before = XGetSelectionOwner(display, clipboard);
    int in = -1;
    const pid_t xclip = StartXclip(true, &in);
    bool written = xclip > 0 && write(in, utf8.data(), utf8.size()) == static_cast<ssize_t>(utf8.size());
    close(in);
    int status = 0;
    if (xclip > 0) waitpid(xclip, &status, 0);
    written = written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    bool taken = false;
    for (const auto deadline = Clock::now() + std::chrono::minutes(1); written && !taken && Clock::now() < deadline;) {
        const Window owner = XGetSelectionOwner(display, clipboard);
        taken = owner != None && owner != before;
        if (!taken) poll(nullptr, 0, 10);
    }
    XCloseDisplay(display);
    return taken;
}

}  // namespace testing_support
