/*
 * Requests the CLIPBOARD text over its own X connection and reads it from a property on its own
 * window. Ask sends the request and reads the first value through Take; if that announces an
 * incremental transfer, NextPiece and Rest read the pieces from the same property. Take deletes
 * what it reads, and that deletion asks the owner for the next piece. The waits call serve on
 * every turn, because the owner answers only from there.
 */
#include "x11_selection_requestor.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMostWait = std::chrono::minutes(1);
// A piece is at most what one request carries; asked for as 32-bit units.
constexpr long kMostUnits = (64L << 20) / 4;

// Waits briefly for the connection, so that a loop calling serve does not spin.
void Pause(Display* display) {
    pollfd ready{ConnectionNumber(display), POLLIN, 0};
    // At most 10 ms, so serve runs again soon even when no event comes.
    poll(&ready, 1, 10);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

}  // namespace

// Without a server window_ stays 0; the other calls need Opened() to be true, save the destructor.
X11SelectionRequestor::X11SelectionRequestor() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, window_, PropertyChangeMask);  // wakes the waits for a piece
    property_ = XInternAtom(display_, "TEST_REQUESTOR_TEXT", False);
    XSync(display_, False);
}

X11SelectionRequestor::~X11SelectionRequestor() {
    if (!display_) return;
    Leave();
    XCloseDisplay(display_);
}

std::optional<X11SelectionRequestor::Answer> X11SelectionRequestor::Ask(const std::function<void()>& serve) {
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    XConvertSelection(display_, clipboard, utf8, property_, window_, CurrentTime);
    // Sends the request out before the first serve, which would otherwise find nothing to answer.
    XFlush(display_);
    for (const auto deadline = Clock::now() + kMostWait; Clock::now() < deadline;) {
        serve();
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != SelectionNotify || event.xselection.requestor != window_) continue;
            // None is how an owner refuses.
            if (event.xselection.property == None) return std::nullopt;
            Atom type = None;
            std::optional<std::string> value = Take(&type);
            if (!value) return std::nullopt;
            Answer answer;
            // The announced size is one 32-bit item, which Take returns as a long. For a text of
            // 10 bytes, size is 10 and text stays empty.
            answer.incremental = type == XInternAtom(display_, "INCR", False);
            if (answer.incremental && value->size() == sizeof(long))
                answer.size = static_cast<size_t>(*reinterpret_cast<const long*>(value->data()));
            else answer.text = std::move(*value);
            return answer;
        }
        Pause(display_);
    }
    return std::nullopt;
}

std::optional<std::string> X11SelectionRequestor::NextPiece(const std::function<void()>& serve) {
    for (const auto deadline = Clock::now() + kMostWait; Clock::now() < deadline;) {
        serve();
        Atom type = None;
        // An empty piece still counts as a value; only a missing property keeps the loop waiting.
        if (std::optional<std::string> piece = Take(&type)) return piece;
        Pause(display_);
    }
    return std::nullopt;
}

std::optional<std::string> X11SelectionRequestor::Rest(const std::function<void()>& serve) {
    std::string whole;
    for (;;) {
        const std::optional<std::string> piece = NextPiece(serve);
        if (!piece) return std::nullopt;
        // The pieces "abcd", "ef" and "" give "abcdef".
        if (piece->empty()) return whole;
        whole += *piece;
    }
}

bool X11SelectionRequestor::PieceWaiting() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for length 0 and no deletion: this fetches only the type, and the owner is not prompted
    // to send more.
    XGetWindowProperty(display_, window_, property_, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    if (data) XFree(data);
    return type != None;
}

void X11SelectionRequestor::Leave() {
    if (!window_) return;
    XDestroyWindow(display_, window_);
    XSync(display_, False);
    // Makes a second call, such as the destructor's, do nothing.
    window_ = 0;
}

std::optional<std::string> X11SelectionRequestor::Take(unsigned long* type) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The server deletes the property only when the read reaches its end, so a piece must fit in
    // kMostUnits, 64 MiB.
    if (XGetWindowProperty(display_, window_, property_, 0, kMostUnits, True, AnyPropertyType, type, &format,
                           &count, &after, &data) != Success ||
        *type == None) {
        if (data) XFree(data);
        return std::nullopt;
    }
    // Xlib hands 32-bit items as longs.
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    std::string value = data ? std::string(reinterpret_cast<const char*>(data), count * unit) : std::string();
    if (data) XFree(data);
    return value;
}

}  // namespace testing_support
