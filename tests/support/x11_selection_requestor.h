#pragma once
// A program of the test's own asking for the X server's CLIPBOARD selection as UTF8_STRING, with
// a connection and a window of its own, that takes an incremental (INCR) transfer one piece at
// a time as the test says: tests use it for what xclip cannot play, such as several transfers
// at once, a requestor that stops taking pieces or goes away midway. The selection's owner in
// this process answers only when served, so the waits take a function that serves it; each
// waits at most a minute.
#include <functional>
#include <optional>
#include <string>

struct _XDisplay;

namespace testing_support {

class X11SelectionRequestor {
public:
    struct Answer {
        bool incremental = false;
        size_t size = 0;   // the size announced for an incremental transfer
        std::string text;  // the text, when it came whole
    };

    X11SelectionRequestor();
    ~X11SelectionRequestor();
    X11SelectionRequestor(const X11SelectionRequestor&) = delete;
    X11SelectionRequestor& operator=(const X11SelectionRequestor&) = delete;

    bool Opened() const { return window_ != 0; }
    // Asks for the selection's text and takes the answer (nullopt when it is refused or none
    // comes). Taking an incremental answer asks for the first piece.
    std::optional<Answer> Ask(const std::function<void()>& serve);
    // Waits for the next piece and takes it, which asks for the one after; an empty piece is
    // the last.
    std::optional<std::string> NextPiece(const std::function<void()>& serve);
    // The pieces to the last, joined.
    std::optional<std::string> Rest(const std::function<void()>& serve);
    // True when a piece waits to be taken now, without waiting for one.
    bool PieceWaiting();
    // Destroys the window: the requestor goes away.
    void Leave();

private:
    // The property's value as it stands, deleted; nullopt when there is none.
    std::optional<std::string> Take(unsigned long* type);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long property_ = 0;
};

}  // namespace testing_support
