#pragma once
// Asks the program that holds a selection for its text and waits for the answer, as a paste
// needs it at once. The owner is asked what it offers (TARGETS) and then for the first of
// UTF8_STRING, text/plain;charset=utf-8 and STRING (Latin-1) it lists; an owner that does not
// list its targets is asked for UTF8_STRING, then STRING. Requests carry a time stamp of the
// server's, so that a late answer to an earlier request is never taken for this one's.
//
// Bounds: a text larger than kMaxTextBytes is refused; an incremental (INCR) transfer of one
// is still taken to its end and thrown away, so the owner is not left waiting. The owner may
// stay silent for kPatienceMs at a time and the whole read lasts at most kMostMs; an owner
// whose window goes meanwhile ends the read at once. A read also ends at once, with no text
// and no reason to show, when the thread's modal loops are asked to end (ModalLoopsEnd: the
// editor is closed from another thread, or the program ends).
//
// While it waits, every other event of the connection goes to the serve function given, so
// that requests for a selection this process holds are answered meanwhile; the events the
// connection's other users need from the owner's window (others) are kept selected.
//
// Threads: the thread that owns the connection (the UI thread).
#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class X11SelectionReader {
public:
    static constexpr size_t kMaxTextBytes = size_t{32} << 20;
    static constexpr int kPatienceMs = 5000;
    static constexpr int kMostMs = 30000;

    // The text in Windows-1251, or why none came (a phrase to follow "Nothing was pasted: ";
    // empty for a read that was cancelled).
    struct Text {
        std::optional<std::string> windows1251;
        std::string fault;
    };

    // Reads selection for window, a window of display's own that selects PropertyChangeMask.
    X11SelectionReader(Display* display, Window window, Atom selection, std::function<void(const XEvent&)> serve,
                       std::function<long(Window)> others);
    Text Read(Window holder);
    // The events a read under way needs from window.
    long MaskFor(Window window) const;

private:
    enum class Outcome { kText, kRefused, kSilent, kGone, kTooLarge, kUnreadable };
    struct Reply {
        Outcome outcome = Outcome::kRefused;
        Atom type = None;
        int format = 0;
        std::string bytes;        // 8- and 16-bit items
        std::vector<Atom> atoms;  // 32-bit items
        static Reply Of(Outcome outcome) {
            Reply reply;
            reply.outcome = outcome;
            return reply;
        }
    };
    Text Choose();
    Reply Convert(Atom target);
    Reply TakeProperty(Atom property);
    Reply TakeIncrementally(Atom property);
    // The property's value, deleted; kTooLarge beyond the bound (deleted too).
    Reply ReadProperty(Atom property);
    Time ServerTime();
    // Serves events until take accepts one (true); false once the owner is silent too long,
    // the read's time is up or the owner's window went.
    bool Await(const std::function<bool(const XEvent&)>& take, XEvent* taken);
    Text Decoded(const Reply& reply) const;

    Display* display_;
    Window window_;
    Atom selection_;
    std::function<void(const XEvent&)> serve_;
    std::function<long(Window)> others_;
    Atom targets_, utf8_, plainUtf8_, incr_, incoming_, stamp_;
    Window holder_ = 0;  // while a read is under way
    Time requestTime_ = 0;
    bool gone_ = false;
    bool cancelled_ = false;  // the thread's modal loops were asked to end
    long deadline_ = 0;  // milliseconds of the monotonic clock
};
