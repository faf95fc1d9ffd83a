#include "x11_clipboard_bridge.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/text/codepage.h"
#include "platform/win/input/clipboard.h"
#include "x11_error_trap.h"

namespace {

// The largest text one property change carries, with room for the request's own fields.
size_t MaxPropertyBytes(Display* display) {
    long units = XExtendedMaxRequestSize(display);
    if (!units) units = XMaxRequestSize(display);
    return static_cast<size_t>(units) * 4 - 1024;
}

}  // namespace

struct X11ClipboardBridge::Connection {
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0, utf8 = 0, targets = 0, incoming = 0;
    ~Connection() {
        if (!display) return;
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

std::shared_ptr<X11ClipboardBridge> X11ClipboardBridge::Acquire() {
    static std::weak_ptr<X11ClipboardBridge> shared;
    if (auto bridge = shared.lock()) return bridge;
    auto x = std::make_unique<Connection>();
    x->display = XOpenDisplay(nullptr);
    if (!x->display) return nullptr;
    SurviveConnectionLoss(x->display, nullptr);   // the editor's own connection notices it
    x->window = XCreateSimpleWindow(x->display, DefaultRootWindow(x->display), 0, 0, 1, 1, 0, 0, 0);
    x->clipboard = XInternAtom(x->display, "CLIPBOARD", False);
    x->utf8 = XInternAtom(x->display, "UTF8_STRING", False);
    x->targets = XInternAtom(x->display, "TARGETS", False);
    x->incoming = XInternAtom(x->display, "BROVANTA_CLIPBOARD", False);
    std::shared_ptr<X11ClipboardBridge> bridge(new X11ClipboardBridge(std::move(x)));
    shared = bridge;
    return bridge;
}

X11ClipboardBridge::X11ClipboardBridge(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {
    // Whatever the selection holds when the first editor opens becomes the clipboard's text;
    // what this process copied before is offered only once it changes again.
    seenSequence_ = GetClipboardSequenceNumber();
}

X11ClipboardBridge::~X11ClipboardBridge() = default;

void X11ClipboardBridge::Serve() {
    // A requestor may vanish before we answer it; that must not end the process.
    X11ErrorTrap trap(x_->display);
    while (XPending(x_->display)) {
        XEvent event;
        XNextEvent(x_->display, &event);
        if (event.type == SelectionRequest) Answer(event);
        else if (event.type == SelectionNotify) TakeIn(event);
        else if (event.type == SelectionClear) owner_ = false;
    }
    OfferChanges();
    FetchFromNewOwner();
    XFlush(x_->display);
}

void X11ClipboardBridge::Answer(const XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Old clients name no property: the target then serves as one.
    const Atom property = request.property != None ? request.property : request.target;
    reply.property = None;
    if (owner_ && request.selection == x_->clipboard) {
        if (request.target == x_->targets) {
            const Atom offered[] = {x_->targets, x_->utf8};
            XChangeProperty(x_->display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
            reply.property = property;
        } else if (request.target == x_->utf8 &&
                   offered_.size() < MaxPropertyBytes(x_->display)) {
            // Larger texts would need incremental transfer, which we do not offer: refused.
            XChangeProperty(x_->display, request.requestor, property, x_->utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered_.data()),
                            static_cast<int>(offered_.size()));
            reply.property = property;
        }
    }
    XSendEvent(x_->display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

void X11ClipboardBridge::TakeIn(const XEvent& event) {
    const XSelectionEvent& answer = event.xselection;
    if (answer.property == None) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x_->display, x_->window, answer.property, 0, 1 << 24, True,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
    if (status == Success && data && format == 8 && type == x_->utf8) {
        const std::string text(reinterpret_cast<const char*>(data), count);
        if (ReplaceClipboardText(cp1251::FromUtf8(text))) seenSequence_ = GetClipboardSequenceNumber();
    }
    if (data) XFree(data);
}

void X11ClipboardBridge::OfferChanges() {
    const DWORD sequence = GetClipboardSequenceNumber();
    if (sequence == seenSequence_) return;
    if (!IsClipboardFormatAvailable(CF_TEXT)) {
        seenSequence_ = sequence;
        if (owner_) XSetSelectionOwner(x_->display, x_->clipboard, None, CurrentTime);
        owner_ = false;
        return;
    }
    const auto text = ClipboardText();
    if (!text) return;  // still open for writing: offered at a later round
    seenSequence_ = sequence;
    offered_ = cp1251::ToUtf8(*text);
    XSetSelectionOwner(x_->display, x_->clipboard, x_->window, CurrentTime);
    owner_ = XGetSelectionOwner(x_->display, x_->clipboard) == x_->window;
    lastOwner_ = x_->window;
}

void X11ClipboardBridge::FetchFromNewOwner() {
    if (owner_) return;
    const Window current = XGetSelectionOwner(x_->display, x_->clipboard);
    if (current == None || current == x_->window || current == lastOwner_) return;
    // Asked once per owner: an owner that never answers holds nothing up.
    lastOwner_ = current;
    XConvertSelection(x_->display, x_->clipboard, x_->utf8, x_->incoming, x_->window, CurrentTime);
}
