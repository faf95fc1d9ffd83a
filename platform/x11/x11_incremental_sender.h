#pragma once
// Sends a selection's text too large for one request to the program that asked for it, in
// pieces (incremental transfer, INCR, as the X11 conventions describe): the answer's property
// holds the type INCR and the text's size; each time the requestor deletes the property the
// next piece goes in, and an empty piece ends the transfer. Several requestors are served at
// once, each with the text it asked for, whatever this process copies or whoever takes the
// selection meanwhile. A requestor whose window goes is forgotten; one that takes no piece for
// kStalledMs of the UI clock is given up (DropStalled), so its text is not held for ever.
//
// It never waits: a piece goes out as the requestor's deletion is dispatched to it.
//
// Threads: the UI thread, inside the caller's X11ErrorTrap (a requestor may go at any time).
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/system/win_types.h"

class X11IncrementalSender {
public:
    // Generous: a requestor on a busy machine may be late by seconds.
    static constexpr DWORD kStalledMs = 30000;

    // Pieces of at most pieceBytes. others: the events the connection's other users need from
    // a window, kept when a transfer starts or stops listening to its requestor.
    X11IncrementalSender(Display* display, size_t pieceBytes, std::function<long(Window)> others);
    // Puts INCR in the requestor's property, before the caller's answer names it, and sends text
    // as type from then on; false when the requestor's window is gone. A transfer into the same
    // property already under way is given up.
    bool Start(Window requestor, Atom property, Atom type, std::shared_ptr<const std::string> text);
    // Sends the next piece where event is a requestor's deletion of its property; forgets the
    // transfers of a requestor whose window went.
    void Dispatch(const XEvent& event);
    // Gives up the transfers whose requestor took no piece for kStalledMs.
    void DropStalled();
    // The events the transfers need from window.
    long MaskFor(Window window) const;

private:
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        std::shared_ptr<const std::string> text;
        size_t sent;  // bytes in the pieces sent so far
        DWORD since;  // UI clock at the latest piece (or the start)
    };
    // Puts the next piece in; false once the requestor is gone or the empty piece went.
    bool SendNext(Transfer& transfer);
    // Stops listening to the windows of the transfers from first on, and forgets them.
    void End(std::vector<Transfer>::iterator first);
    void Listen(Window window);

    Display* display_;
    size_t pieceBytes_;
    std::function<long(Window)> others_;
    Atom incr_;
    std::vector<Transfer> transfers_;
};
