/*
 * Feeds large texts to X clients piece by piece, driven by their property deletions. Start records
 * a transfer and announces it, Dispatch answers each deletion through SendNext, and every way out
 * (done, window gone, stalled, replaced) moves the transfers to drop to the back of transfers_ and
 * calls End.
 */
#include "x11_incremental_sender.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/win/windows/windows_model.h"
#include "x11_error_trap.h"

X11IncrementalSender::X11IncrementalSender(Display* display, size_t pieceBytes, std::function<long(Window)> others)
    : display_(display), pieceBytes_(pieceBytes), others_(std::move(others)) {
    incr_ = XInternAtom(display, "INCR", False);
}

bool X11IncrementalSender::Start(Window requestor, Atom property, Atom type, std::shared_ptr<const std::string> text) {
    End(std::partition(transfers_.begin(), transfers_.end(), [&](const Transfer& transfer) {
        return transfer.requestor != requestor || transfer.property != property;
    }));
    // Xlib takes 32-bit property data as an array of long, even where long has 64 bits; the cap
    // keeps the value within 32.
    const long size = static_cast<long>(std::min<size_t>(text->size(), UINT32_MAX));  // a lower bound
    transfers_.push_back({requestor, property, type, std::move(text), 0, GetTickCount()});
    X11ErrorTrap trap(display_);
    Listen(requestor);  // first: the requestor deletes the property as soon as it sees the answer
    XChangeProperty(display_, requestor, property, incr_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    if (!trap.Failed()) return true;
    // The new transfer is the last one, so this drops it alone.
    End(transfers_.end() - 1);
    return false;
}

void X11IncrementalSender::Dispatch(const XEvent& event) {
    if (event.type == DestroyNotify) {
        const Window gone = event.xdestroywindow.window;
        End(std::partition(transfers_.begin(), transfers_.end(),
                           [&](const Transfer& transfer) { return transfer.requestor != gone; }));
        return;
    }
    // Our own writes to the property raise PropertyNewValue, which must not count as a deletion.
    if (event.type != PropertyNotify || event.xproperty.state != PropertyDelete) return;
    const auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& transfer) {
        return transfer.requestor == event.xproperty.window && transfer.property == event.xproperty.atom;
    });
    if (it == transfers_.end() || SendNext(*it)) return;
    // End drops a tail, so the finished transfer is swapped there; the order of transfers does not
    // matter.
    std::iter_swap(it, transfers_.end() - 1);
    End(transfers_.end() - 1);
}

void X11IncrementalSender::DropStalled() {
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the clock wraps: since 0xFFFFFFF0 and now 0x10 give
    // 32 ms.
    End(std::partition(transfers_.begin(), transfers_.end(),
                       [&](const Transfer& transfer) { return now - transfer.since < kStalledMs; }));
}

long X11IncrementalSender::MaskFor(Window window) const {
    const bool listening = std::any_of(transfers_.begin(), transfers_.end(),
                                       [&](const Transfer& transfer) { return transfer.requestor == window; });
    // Deletions of the property, and the window's end.
    return listening ? PropertyChangeMask | StructureNotifyMask : NoEventMask;
}

// With pieces of 100 bytes, a text of 250 goes as 100, 100, 50 and 0; the empty piece returns
// false.
bool X11IncrementalSender::SendNext(Transfer& transfer) {
    const size_t size = std::min(pieceBytes_, transfer.text->size() - transfer.sent);
    X11ErrorTrap trap(display_);
    XChangeProperty(display_, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(transfer.text->data() + transfer.sent),
                    static_cast<int>(size));
    if (trap.Failed()) return false;
    transfer.sent += size;
    transfer.since = GetTickCount();
    return size > 0;
}

void X11IncrementalSender::End(std::vector<Transfer>::iterator first) {
    std::vector<Window> windows;
    for (auto it = first; it != transfers_.end(); ++it) windows.push_back(it->requestor);
    // Erased before Listen, whose mask counts the transfers still there: a window with another one
    // under way stays listened to.
    transfers_.erase(first, transfers_.end());
    for (Window window : windows) Listen(window);  // a window that went fails here, harmlessly
}

// XSelectInput replaces this client's whole mask for the window, so the other users' events are
// added.
void X11IncrementalSender::Listen(Window window) { XSelectInput(display_, window, MaskFor(window) | others_(window)); }
