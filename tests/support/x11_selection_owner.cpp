/*
 * Forks a child process that holds the CLIPBOARD selection on its own X connection and is steered
 * by the test over one socket pair. The child's loop in Run waits on both the X connection and the
 * socket: selection requests go to Answer, property deletions to SendPiece, and test commands to
 * TakeCommand. Reports come back on the same socket: the window id first, then "A" for a command
 * carried out and "D" for a text transfer finished. Both kinds can arrive mixed, so the test side
 * reads them in one place, AwaitReport, which counts each "D" even while it waits for "A".
 */
#include "x11_selection_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/x11/x11_selection_reply.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace testing_support {
namespace {

constexpr int kMinuteMs = 60000;

// Loops because a stream socket may hand over fewer bytes than asked. False on an error or when
// the other end has closed; size 0 succeeds without reading, as for an empty text.
bool ReadAll(int fd, void* into, size_t size) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* from, size_t size) {
    const auto* bytes = static_cast<const char*>(from);
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to an ended process into a false return; a SIGPIPE would kill
        // the test.
        const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool Readable(int fd, int ms) {
    pollfd ready{fd, POLLIN, 0};
    // Also true when the other end has hung up: the read that follows then returns at once and
    // tells so.
    return poll(&ready, 1, ms) > 0;
}

// The child: owns the selection with one window until the test closes its end of the socket.
class Owner {
public:
    Owner(const X11SelectionOwner::Setup& setup, int test) : setup_(setup), test_(test), text_(setup.text) {}

    // Leaves only through _exit, so the forked copy never unwinds into the test's code or runs its
    // exit handlers.
    [[noreturn]] void Run() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) _exit(3);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a requestor may go
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        targets_ = XInternAtom(display_, "TARGETS", False);
        incr_ = XInternAtom(display_, "INCR", False);
        for (const std::string& name : setup_.targets) offered_.push_back(XInternAtom(display_, name.c_str(), False));
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        // The server has handled the claim before the id goes out, so a test that has read the id
        // can rely on the order.
        XSync(display_, False);
        const uint64_t id = window_;
        WriteAll(test_, &id, sizeof id);
        for (;;) {
            // Events may already sit in Xlib's queue, read in by an earlier XSync. Polling the
            // socket would then sleep although there is work.
            if (!XPending(display_)) {
                pollfd ready[2] = {{ConnectionNumber(display_), POLLIN, 0}, {test_, POLLIN, 0}};
                poll(ready, 2, -1);
                if (ready[1].revents) TakeCommand();
            }
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest) Answer(event.xselectionrequest);
                else if (event.type == PropertyNotify) SendPiece(event.xproperty);
            }
        }
    }

private:
    // A command is one code byte, an 8-byte length and the text: 'T' with "ab" is 11 bytes. Both
    // codes replace the text, but only 'C' claims the selection again. The "A" follows an XSync,
    // so the server has seen the claim when the test goes on.
    void TakeCommand() {
        char code = 0;
        uint64_t length = 0;
        if (!ReadAll(test_, &code, 1) || !ReadAll(test_, &length, sizeof length)) _exit(0);  // the test ended it
        std::string text(length, '\0');
        if (!ReadAll(test_, text.data(), length)) _exit(0);
        text_ = text;
        if (code == 'C') XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
        WriteAll(test_, "A", 1);
    }

    // A target that is neither TARGETS (when listed) nor offered gets the reply as RefusalTo made
    // it. Only text sent whole reports "D" here; a TARGETS answer reports nothing, and an
    // incremental transfer reports from SendPiece.
    void Answer(const XSelectionRequestEvent& request) {
        if (setup_.manner == X11SelectionOwner::Manner::kSilent) return;
        if (setup_.manner == X11SelectionOwner::Manner::kVanishes) _exit(0);
        XSelectionEvent reply = RefusalTo(request);
        const Atom property = PropertyFor(request);
        bool whole = false;
        if (request.target == targets_ && setup_.listsTargets) {
            std::vector<Atom> listed{targets_};
            listed.insert(listed.end(), offered_.begin(), offered_.end());
            XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(listed.data()), static_cast<int>(listed.size()));
            reply.property = property;
        } else if (std::find(offered_.begin(), offered_.end(), request.target) != offered_.end()) {
            // With piece 4, a text of 4 bytes goes whole and one of 5 goes incrementally.
            if (setup_.piece && text_.size() > setup_.piece) {
                // The size first; each piece once the requestor deleted the one before.
                const long size = static_cast<long>(text_.size());
                // Selected before the reply is sent: the requestor may delete the property as soon
                // as it hears of it, and that deletion is what starts the first piece.
                XSelectInput(display_, request.requestor, PropertyChangeMask);
                XChangeProperty(display_, request.requestor, property, incr_, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                // Keeps a copy of the text, so a command that arrives between two pieces does not
                // change the transfer under way.
                piecewise_ = {request.requestor, property, request.target, text_, 0};
            } else {
                XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
                whole = true;
            }
            reply.property = property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XSync(display_, False);
        if (whole) WriteAll(test_, "D", 1);
    }

    // Each deletion by the requestor draws one piece. A text of 10 bytes with piece 4 goes as 4,
    // 4, 2 and then 0 bytes; the empty one ends the transfer and sends "D". Writing a piece raises
    // a PropertyNotify too, with another state, which the check on PropertyDelete drops.
    void SendPiece(const XPropertyEvent& event) {
        if (!piecewise_.requestor || event.window != piecewise_.requestor || event.atom != piecewise_.property ||
            event.state != PropertyDelete)
            return;
        const size_t n = std::min(setup_.piece, piecewise_.text.size() - piecewise_.sent);
        XChangeProperty(display_, piecewise_.requestor, piecewise_.property, piecewise_.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(piecewise_.text.data() + piecewise_.sent),
                        static_cast<int>(n));
        piecewise_.sent += n;
        if (n == 0) XSelectInput(display_, piecewise_.requestor, NoEventMask);
        XSync(display_, False);
        if (n > 0) return;
        piecewise_ = {};
        WriteAll(test_, "D", 1);
    }

    const X11SelectionOwner::Setup& setup_;
    int test_;
    // Starts as the setup's text and follows the commands; setup_.text keeps the first one.
    std::string text_;
    Display* display_ = nullptr;
    Window window_ = 0;
    Atom clipboard_ = 0, targets_ = 0, incr_ = 0;
    std::vector<Atom> offered_;
    // The incremental transfer under way; requestor 0 means there is none.
    struct Piecewise {
        Window requestor = 0;
        Atom property = 0, type = 0;
        std::string text;
        size_t sent = 0;
    } piecewise_;
};

}  // namespace

// If the socket pair, the fork or the child's X connection fails, window_ stays 0 and Started() is
// false.
X11SelectionOwner::X11SelectionOwner(Setup setup) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        // Each process closes the end it does not use. Otherwise the child would hold the test's
        // end open and never read its end of file, and the test would wait out the minute for a
        // child that has died.
        close(ends[0]);
        Owner(setup, ends[1]).Run();
    }
    close(ends[1]);
    commands_ = reports_ = ends[0];
    uint64_t id = 0;
    if (pid_ > 0 && Readable(reports_, kMinuteMs) && ReadAll(reports_, &id, sizeof id)) window_ = id;
}

X11SelectionOwner::~X11SelectionOwner() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaps the child, so no zombie stays behind. After a successful End pid_ is -1 and both
        // calls are skipped.
        waitpid(pid_, nullptr, 0);
    }
    if (commands_ >= 0) close(commands_);
}

bool X11SelectionOwner::CopyAgain(const std::string& text) { return Command('C', text); }

bool X11SelectionOwner::ChangeText(const std::string& text) { return Command('T', text); }

bool X11SelectionOwner::Command(char code, const std::string& text) {
    const uint64_t length = text.size();
    return WriteAll(commands_, &code, 1) && WriteAll(commands_, &length, sizeof length) &&
           WriteAll(commands_, text.data(), text.size()) && AwaitReport('A');
}

// The count runs from the start of the child, not from the last call: after Finished(1),
// Finished(2) waits for one more. A count already reached returns at once.
bool X11SelectionOwner::Finished(int count) {
    while (finished_ < count)
        if (!AwaitReport('D')) return false;
    return true;
}

bool X11SelectionOwner::AwaitReport(char wanted) {
    // Fixed once for the whole wait, so other reports coming in do not prolong it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMinuteMs);
    char report = 0;
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Readable(reports_, static_cast<int>(left.count())) || !ReadAll(reports_, &report, 1))
            return false;
        if (report == 'D') ++finished_;
    } while (report != wanted);
    return true;
}

bool X11SelectionOwner::End() {
    if (pid_ <= 0) return false;
    // The server frees its window (and the selection) a moment after the process ends: told
    // by a connection of ours, so that what comes next finds them gone.
    Display* watch = XOpenDisplay(nullptr);
    if (!watch) return false;
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Asked for and synced before the child is told to end, so its DestroyNotify cannot come too
    // early to be seen.
    XSelectInput(watch, window_, StructureNotifyMask);
    XSync(watch, False);
    // Closes only the sending direction: the child reads end of file in TakeCommand and exits,
    // while the descriptor stays valid for the destructor to close.
    shutdown(commands_, SHUT_WR);
    bool gone = false;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMinuteMs); !gone;) {
        while (!gone && XPending(watch)) {
            XEvent event;
            XNextEvent(watch, &event);
            gone = event.type == DestroyNotify && event.xdestroywindow.window == window_;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (gone || left.count() <= 0) break;
        Readable(ConnectionNumber(watch), static_cast<int>(left.count()));
    }
    XCloseDisplay(watch);
    // The handler is process-wide, so the earlier one returns only after the watching connection
    // is closed.
    XSetErrorHandler(before);
    // Otherwise pid_ stays set, and the destructor kills and reaps the child.
    if (gone) {
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    return gone;
}

}  // namespace testing_support
