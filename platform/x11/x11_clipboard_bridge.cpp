#include "x11_clipboard_bridge.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <thread>

#include "platform/text/codepage.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/windows/windows_model.h"
#include "x11_error_trap.h"
#include "x11_incremental_sender.h"
#include "x11_selection_reply.h"
#include "x11_selection_reader.h"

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
    Atom clipboard = 0, utf8 = 0, targets = 0;
    std::unique_ptr<X11SelectionReader> reader;
    std::unique_ptr<X11IncrementalSender> sender;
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
    XSelectInput(x->display, x->window, PropertyChangeMask);  // incremental transfers and time stamps
    x->clipboard = XInternAtom(x->display, "CLIPBOARD", False);
    x->utf8 = XInternAtom(x->display, "UTF8_STRING", False);
    x->targets = XInternAtom(x->display, "TARGETS", False);
    std::shared_ptr<X11ClipboardBridge> bridge(new X11ClipboardBridge(std::move(x)));
    shared = bridge;
    return bridge;
}

X11ClipboardBridge::X11ClipboardBridge(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {
    // What this process copied while no editor was open is offered when nobody holds the
    // selection (a copy made before the last editor closed); otherwise only once it changes
    // again, and until then a paste takes what the selection holds.
    if (XGetSelectionOwner(x_->display, x_->clipboard) != None) seenSequence_ = GetClipboardSequenceNumber();
    // The reader watches the owner it asks and the sender the programs it answers: each keeps the
    // events the other needs from a window that is both.
    x_->reader = std::make_unique<X11SelectionReader>(
        x_->display, x_->window, x_->clipboard, [this](const XEvent& event) { Dispatch(event); },
        [this](Window window) { return x_->sender->MaskFor(window); });
    x_->sender = std::make_unique<X11IncrementalSender>(x_->display, MaxPropertyBytes(x_->display),
                                                        [this](Window window) { return x_->reader->MaskFor(window); });
    SetClipboardRenderer([this] { Render(); });
    // A copy takes the selection at once, so that a program asking right after finds us owning
    // it (its request is answered at the next Serve). Copies of other threads wait for Serve: the
    // connection is the UI thread's.
    SetClipboardChangeNotice([this, thread = std::this_thread::get_id()] {
        if (std::this_thread::get_id() == thread) Offer();
    });
}

X11ClipboardBridge::~X11ClipboardBridge() {
    SetClipboardChangeNotice(nullptr);
    SetClipboardRenderer(nullptr);
}

void X11ClipboardBridge::Serve() {
    ShowFault();
    // A requestor may vanish before we answer it; that must not end the process.
    X11ErrorTrap trap(x_->display);
    DispatchPending();
    x_->sender->DropStalled();
    OfferChanges();
    XFlush(x_->display);
}

void X11ClipboardBridge::Offer() {
    X11ErrorTrap trap(x_->display);
    OfferChanges();
    XFlush(x_->display);
}

void X11ClipboardBridge::DispatchPending() {
    while (XPending(x_->display)) {
        XEvent event;
        XNextEvent(x_->display, &event);
        Dispatch(event);
    }
}

void X11ClipboardBridge::Dispatch(const XEvent& event) {
    if (event.type == SelectionRequest) Answer(event);
    else if (event.type == SelectionClear) owner_ = false;
    else x_->sender->Dispatch(event);
}

void X11ClipboardBridge::Answer(const XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent reply = RefusalTo(request);
    const Atom property = PropertyFor(request);
    if (owner_ && request.selection == x_->clipboard) {
        if (request.target == x_->targets) {
            const Atom offered[] = {x_->targets, x_->utf8};
            XChangeProperty(x_->display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
            reply.property = property;
        } else if (request.target == x_->utf8) {
            if (offered_->size() < MaxPropertyBytes(x_->display)) {
                XChangeProperty(x_->display, request.requestor, property, x_->utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered_->data()),
                                static_cast<int>(offered_->size()));
                reply.property = property;
            } else if (x_->sender->Start(request.requestor, property, x_->utf8, offered_)) {
                reply.property = property;
            }
        }
    }
    XSendEvent(x_->display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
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
    offered_ = std::make_shared<const std::string>(cp1251::ToUtf8(*text));
    XSetSelectionOwner(x_->display, x_->clipboard, x_->window, CurrentTime);
    owner_ = XGetSelectionOwner(x_->display, x_->clipboard) == x_->window;
}

void X11ClipboardBridge::Render() {
    X11ErrorTrap trap(x_->display);
    DispatchPending();
    // A copy made here since the last round takes the selection before anyone is asked.
    OfferChanges();
    const Window holder = XGetSelectionOwner(x_->display, x_->clipboard);
    if (holder == x_->window) return;  // the text this process copied stands
    owner_ = false;
    X11SelectionReader::Text text{std::nullopt, "the clipboard is empty"};
    if (holder != None) text = x_->reader->Read(holder);
    if (text.windows1251 && !ReplaceClipboardText(*text.windows1251))
        text = {std::nullopt, "there is no memory for the clipboard's text"};
    if (!text.windows1251) {
        DropClipboardText();
        fault_ = text.fault;
    }
    seenSequence_ = GetClipboardSequenceNumber();
}

void X11ClipboardBridge::ShowFault() {
    if (fault_.empty()) return;
    std::string fault;
    fault.swap(fault_);   // a box's own modal loop serves the bridge again
    MessageBoxA(GetFocus(), ("Nothing was pasted: " + fault + ".").c_str(), "Paste", MB_OK | MB_ICONWARNING);
}
