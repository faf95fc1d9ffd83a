/*
 * Fetches the text of an X selection synchronously, by sending conversion requests to its owner
 * and pumping the connection's events until the answers come. Read sets up the state of one read,
 * takes a server time stamp and lets Choose pick the targets; each request goes through Convert,
 * which waits in Await and then collects the property, in pieces if the owner sends it so.
 * Failures travel back as an outcome in the reply, and Decoded turns the last reply into text or a
 * reason. The flags for a vanished owner and a cancelled read, and the deadline, are shared by all
 * waits of one read.
 */
#include "x11_selection_reader.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/vcl/forms/modal_loop.h"
#include "x11_error_trap.h"

namespace {

// How often a wait looks whether the thread's modal loops are asked to end.
constexpr long kEndLookMs = 50;

// A steady clock, so that setting the system time neither stretches nor cuts a wait.
long NowMs() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Latin-1 bytes (STRING) in Windows-1251.
std::string FromLatin1(const std::string& text) {
    std::string out(text.size(), '?');
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char c) { return cp1251::FromUnicode(static_cast<unsigned char>(c)); });
    return out;
}

}  // namespace

X11SelectionReader::X11SelectionReader(Display* display, Window window, Atom selection,
                                       std::function<void(const XEvent&)> serve, std::function<long(Window)> others)
    : display_(display), window_(window), selection_(selection), serve_(std::move(serve)), others_(std::move(others)) {
    targets_ = XInternAtom(display, "TARGETS", False);
    utf8_ = XInternAtom(display, "UTF8_STRING", False);
    plainUtf8_ = XInternAtom(display, "text/plain;charset=utf-8", False);
    incr_ = XInternAtom(display, "INCR", False);
    incoming_ = XInternAtom(display, "BROVANTA_CLIPBOARD", False);
    stamp_ = XInternAtom(display, "BROVANTA_CLIPBOARD_TIME", False);
}

X11SelectionReader::Text X11SelectionReader::Read(Window holder) {
    // Set before the event selection below, as MaskFor answers only for the current holder.
    holder_ = holder;
    gone_ = false;
    cancelled_ = false;
    deadline_ = NowMs() + kMostMs;
    {
        // Told when the owner's window goes; a window already gone makes the server refuse.
        X11ErrorTrap trap(display_);
        // XSelectInput replaces this client's whole mask on the window, so the events the other
        // users need are named again here and when the read ends.
        XSelectInput(display_, holder, MaskFor(holder) | others_(holder));
    }
    requestTime_ = ServerTime();
    Text text = Choose();
    // A cancelled wait comes back as a silent owner; this replaces its message with an empty one.
    if (cancelled_) text = {std::nullopt, {}};
    holder_ = 0;
    X11ErrorTrap trap(display_);
    XSelectInput(display_, holder, others_(holder));
    return text;
}

long X11SelectionReader::MaskFor(Window window) const {
    return holder_ && window == holder_ ? StructureNotifyMask : NoEventMask;
}

X11SelectionReader::Text X11SelectionReader::Choose() {
    const Atom preferred[] = {utf8_, plainUtf8_, XA_STRING};
    std::vector<Atom> asked;
    const Reply listed = Convert(targets_);
    // An owner that is silent or gone is not asked again, which would only cost another full wait.
    if (listed.outcome == Outcome::kSilent || listed.outcome == Outcome::kGone) return Decoded(listed);
    // Some owners give the list the type TARGETS instead of ATOM; both are taken.
    if (listed.outcome == Outcome::kText && (listed.type == XA_ATOM || listed.type == targets_)) {
        const std::vector<Atom>& offered = listed.atoms;
        // Our order of preference decides, not the order in which the owner lists its targets.
        for (Atom target : preferred)
            if (std::find(offered.begin(), offered.end(), target) != offered.end()) {
                asked.push_back(target);
                break;
            }
        if (asked.empty()) return {std::nullopt, "the clipboard holds no text"};
    } else {
        asked = {utf8_, XA_STRING};
    }
    Reply reply;
    for (Atom target : asked) {
        reply = Convert(target);
        // Only a refusal leads to the next target; a text too large or unreadable is final.
        if (reply.outcome != Outcome::kRefused) break;
    }
    return Decoded(reply);
}

X11SelectionReader::Reply X11SelectionReader::Convert(Atom target) {
    // Clears what an earlier transfer may have left, so that it cannot be read as this answer.
    XDeleteProperty(display_, window_, incoming_);
    XConvertSelection(display_, selection_, target, incoming_, window_, requestTime_);
    XEvent answer;
    const bool answered = Await(
        [&](const XEvent& e) {
            // Owners that stamp no time are believed; a time of another request is not ours.
            return e.type == SelectionNotify && e.xselection.requestor == window_ &&
                   e.xselection.selection == selection_ && e.xselection.target == target &&
                   (e.xselection.time == requestTime_ || e.xselection.time == CurrentTime);
        },
        &answer);
    if (!answered) return Reply::Of(gone_ ? Outcome::kGone : Outcome::kSilent);
    if (answer.xselection.property == None) return Reply::Of(Outcome::kRefused);
    // The owner's answer names the property, and that one is read.
    return TakeProperty(answer.xselection.property);
}

X11SelectionReader::Reply X11SelectionReader::TakeProperty(Atom property) {
    Reply reply = ReadProperty(property);  // deleting an INCR property starts the transfer
    // The INCR announcement is a 32-bit value and so reads as a success; only its type tells it
    // from the text itself.
    if (reply.outcome == Outcome::kText && reply.type == incr_) return TakeIncrementally(property);
    return reply;
}

X11SelectionReader::Reply X11SelectionReader::TakeIncrementally(Atom property) {
    Reply whole;
    whole.outcome = Outcome::kText;
    for (;;) {
        XEvent next;
        // Each piece gets a fresh spell of patience, within the deadline of the whole read.
        // ReadProperty deletes the piece, which tells the owner to send the next; an empty piece
        // ends the transfer.
        const bool arrived = Await(
            [&](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property &&
                       e.xproperty.state == PropertyNewValue;
            },
            &next);
        if (!arrived) return Reply::Of(gone_ ? Outcome::kGone : Outcome::kSilent);
        Reply chunk = ReadProperty(property);
        if (chunk.outcome == Outcome::kText && chunk.bytes.empty()) return whole;  // the end
        // After a piece past the bound or one that cannot be read, the rest is still taken, so
        // the owner finishes, and thrown away.
        if (whole.outcome != Outcome::kText) continue;
        if (chunk.outcome != Outcome::kText) whole.outcome = chunk.outcome;
        else if (whole.bytes.size() + chunk.bytes.size() > kMaxTextBytes) whole.outcome = Outcome::kTooLarge;
        if (whole.outcome != Outcome::kText) {
            // Swapping gives the memory back at once, where clear() would usually keep it while
            // the rest arrives.
            std::string().swap(whole.bytes);
            continue;
        }
        // The type and format come from the pieces, as the announcement's own type was INCR.
        whole.type = chunk.type;
        whole.format = chunk.format;
        whole.bytes += chunk.bytes;
    }
}

X11SelectionReader::Reply X11SelectionReader::ReadProperty(Atom property) {
    Reply reply;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Lengths count 32-bit units: one more than the bound holds shows a text past it.
    const long units = static_cast<long>(kMaxTextBytes / 4 + 1);
    if (XGetWindowProperty(display_, window_, property, 0, units, True, AnyPropertyType, &reply.type,
                           &reply.format, &count, &after, &data) != Success) {
        return Reply::Of(Outcome::kUnreadable);
    }
    // Where long has 64 bits, a 32-bit item takes 8 bytes in the buffer. A property that does not
    // exist has format 0 and type None, so it holds no bytes and ends as unreadable.
    const size_t unit = reply.format == 32 ? sizeof(long) : static_cast<size_t>(reply.format / 8);
    if (after > 0 || count * unit > kMaxTextBytes) {
        reply.outcome = Outcome::kTooLarge;
        // XGetWindowProperty deletes only a property it has read to its end, so one with bytes
        // left over must be deleted here.
        XDeleteProperty(display_, window_, property);
    } else if (reply.format == 32) {
        // Xlib hands 32-bit items as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        if (data) reply.atoms.assign(items, items + count);
        reply.outcome = Outcome::kText;
    } else {
        if (data) reply.bytes.assign(reinterpret_cast<const char*>(data), count * unit);
        reply.outcome = reply.type == None ? Outcome::kUnreadable : Outcome::kText;
    }
    if (data) XFree(data);
    return reply;
}

Time X11SelectionReader::ServerTime() {
    // Appending nothing to a property of ours brings back the server's time in its notice.
    XChangeProperty(display_, window_, stamp_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent notice;
    const bool told = Await(
        [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == stamp_;
        },
        &notice);
    // Without a notice the requests go out with CurrentTime, and Convert then accepts only answers
    // that carry it.
    return told ? notice.xproperty.time : CurrentTime;
}

bool X11SelectionReader::Await(const std::function<bool(const XEvent&)>& take, XEvent* taken) {
    // A wait begun 27 s into the read gets the 3 s left, not the full 5. Events that are not the
    // awaited one do not extend it.
    const long silentBy = std::min(NowMs() + kPatienceMs, deadline_);
    while (!gone_) {
        if (ModalLoopsEnd()) {
            cancelled_ = true;
            return false;
        }
        // Drained before polling: Xlib may already hold events in its queue, for which the socket
        // would never wake us, and XPending also sends the requests still buffered.
        while (XPending(display_)) {
            XNextEvent(display_, taken);
            // taken is overwritten by every event read, so it means something to the caller only
            // when true is returned.
            if (take(*taken)) return true;
            if (taken->type == DestroyNotify && taken->xdestroywindow.window == holder_) {
                gone_ = true;
                return false;
            }
            serve_(*taken);
        }
        const long left = silentBy - NowMs();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // A connection that broke counts as an owner gone. Short slices: a request to end the
        // thread's loops comes from another thread, without an event.
        if (poll(&connection, 1, static_cast<int>(std::min(left, kEndLookMs))) > 0 && (connection.revents & (POLLERR | POLLHUP | POLLNVAL)))
            gone_ = true;
    }
    return false;
}

X11SelectionReader::Text X11SelectionReader::Decoded(const Reply& reply) const {
    switch (reply.outcome) {
        case Outcome::kSilent: return {std::nullopt, "the program holding the clipboard did not answer"};
        case Outcome::kGone: return {std::nullopt, "the program holding the clipboard went away before it gave its text"};
        case Outcome::kRefused: return {std::nullopt, "the program holding the clipboard did not give its text"};
        case Outcome::kTooLarge:
            return {std::nullopt, "the text on the clipboard is larger than " + std::to_string(kMaxTextBytes >> 20) + " MB"};
        case Outcome::kUnreadable: break;
        case Outcome::kText:
            // The type the owner gave decides the decoding, not the target asked for: a STRING
            // sent in answer to UTF8_STRING is read as Latin-1.
            if (reply.format != 8) break;
            if (reply.type == utf8_ || reply.type == plainUtf8_) return {cp1251::FromUtf8(reply.bytes), {}};
            if (reply.type == XA_STRING) return {FromLatin1(reply.bytes), {}};
            break;
    }
    return {std::nullopt, "the clipboard's text came in a form that cannot be read"};
}
