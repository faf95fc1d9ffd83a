#pragma once
// Catches the X errors of the calls made while it lives, then puts the previous handler back.
// The error handler is process-wide and the host shares it, so a trap is only installed
// around our own calls, never kept.
//
// Threads: the UI thread; the handler it installs answers for every thread while it lives.
#include <X11/Xlib.h>

#include <atomic>

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        failed_ = false;
        previous_ = XSetErrorHandler(&X11ErrorTrap::Handle);
    }
    // Waits for the answers to the calls made so far, so that their errors land here.
    ~X11ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server's answers to the calls made so far; true when one failed.
    bool Failed() {
        XSync(display_, False);
        return failed_;
    }

private:
    static int Handle(Display*, XErrorEvent*) {
        failed_ = true;
        return 0;
    }
    static inline bool failed_ = false;
    Display* display_;
    XErrorHandler previous_;
};

// A connection whose X server went away must not end the host's process: Xlib's default is
// exit() from whichever thread made the failing call. This handler, set on one connection
// only (the process-wide ones stay the host's), raises lost (may be null) and returns, after
// which the connection's calls fail. It takes effect when the host's process-wide I/O error
// handler returns; Xlib's own does not.
inline void SurviveConnectionLoss(Display* display, std::atomic<bool>* lost) {
    XSetIOErrorExitHandler(
        display,
        [](Display*, void* flag) {
            if (flag) static_cast<std::atomic<bool>*>(flag)->store(true);
        },
        lost);
}
