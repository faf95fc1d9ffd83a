#include "x11_editor_host.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_loop.h"

#include "platform/win/input/input_delivery.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/message_pump.h"
#include "platform/win/windows/window_surface.h"
#include "x11_changed_areas.h"
#include "x11_clipboard_bridge.h"
#include "x11_display_backend.h"
#include "x11_drop_target.h"
#include "x11_editor_window.h"
#include "x11_error_trap.h"
#include "x11_file_dialog.h"
#include "x11_folder_browser.h"
#include "x11_keys.h"
#include "x11_message_box.h"

namespace {

// Buttons 4 and 5 turn the wheel; 6 and 7 (sideways) are not used.
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;
// How long one round of a modal loop waits for X events before pumping timers and paints.
constexpr int kModalWaitMilliseconds = 10;

bool ButtonOf(unsigned x11Button, PointerButton* button) {
    switch (x11Button) {
    case Button1: *button = PointerButton::Left; return true;
    case Button2: *button = PointerButton::Middle; return true;
    case Button3: *button = PointerButton::Right; return true;
    default: return false;
    }
}

// Shift and Ctrl as the server reports them with a pointer event, for keys pressed while
// another window had the keyboard.
void SyncModifier(unsigned state, unsigned mask, int generic, int left, int right) {
    const bool held = (state & mask) != 0;
    if (held == (GetKeyState(generic) < 0)) return;
    if (held) {
        RecordKeyTransition(generic, true);
    } else {
        RecordKeyTransition(left, false);
        RecordKeyTransition(right, false);
        RecordKeyTransition(generic, false);
    }
}

void SyncModifiers(unsigned state) {
    SyncModifier(state, ShiftMask, VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    SyncModifier(state, ControlMask, VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
}

// The child of the root window that holds window (the host's top-level window), or 0.
Window TopLevelAncestor(Display* display, Window window) {
    const Window rootWindow = DefaultRootWindow(display);
    for (Window current = window;;) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == rootWindow) return current;
        current = parent;
    }
}

void SetUtf8Title(Display* display, Window window, const std::string& utf8) {
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void TitleFromForm(Display* display, Window window, HWND source) {
    char title[256];
    GetWindowTextA(source, title, sizeof title);
    SetUtf8Title(display, window, cp1251::ToUtf8(title));
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The editors open in this process, oldest first; the newest one's backend is current. While
// any is open, the modal loops step through all of them. When the last closes, the backend and
// the step that were current before the first opened come back.
// Backends of closed editors wait, detached, for the next open: a pump on another thread may
// still be inside one of their calls.
struct OpenEditors {
    std::vector<X11EditorHost*> hosts;
    DisplayBackend* before = nullptr;
    TModalLoopStep stepBefore;
    TPaintStep paintStepBefore;
    // Shows the message boxes while editors are open, unless another presenter (a test's
    // script) was installed before.
    // Kept once made: a box of another thread may still be inside it.
    std::unique_ptr<X11MessageBoxPresenter> boxes;
    bool boxesInstalled = false;
    // The file dialogs and the folder browser, on the same terms as the boxes.
    std::unique_ptr<X11FileDialogPresenter> fileDialogs;
    bool fileDialogsInstalled = false;
    std::unique_ptr<X11FolderBrowserPresenter> folderBrowser;
    bool folderBrowserInstalled = false;
    std::vector<std::unique_ptr<X11DisplayBackend>> spare;
};

OpenEditors& Editors() {
    static OpenEditors editors;
    return editors;
}

// Installs a presenter of our own through install (one of the Set...Presenter calls) unless
// another was installed before; true when ours went in.
template <class Own, class Presenter>
bool InstallOwn(std::unique_ptr<Own>& own, Presenter* (*install)(Presenter*)) {
    if (Presenter* before = install(nullptr)) {
        install(before);
        return false;
    }
    if (!own) own = std::make_unique<Own>();
    own->ServeThisThread();
    install(own.get());
    return true;
}

// The input method of the display and a context for window, both null when there is none. When
// the input method the process named (XSetLocaleModifiers) cannot be reached, Xlib's own, which
// still composes dead keys, serves instead; the process's setting is left as it was.
void OpenInputMethod(Display* display, Window window, XIM& method, XIC& context) {
    method = XOpenIM(display, nullptr, nullptr, nullptr);
    if (!method) {
        const char* current = XSetLocaleModifiers(nullptr);
        const std::string named = current ? current : "";
        XSetLocaleModifiers("@im=none");
        method = XOpenIM(display, nullptr, nullptr, nullptr);
        XSetLocaleModifiers(named.c_str());
    }
    if (!method) return;
    context = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                        XNFocusWindow, window, nullptr);
    if (context) return;
    XCloseIM(method);
    method = nullptr;
}

X11EditorWindow::Pixels SurfaceOf(HWND form) {
    WindowPixels p{};
    if (!GetWindowSurfacePixels(form, &p)) return {};
    return X11EditorWindow::Pixels{p.data, p.width, p.height, p.strideBytes};
}

}  // namespace

std::unique_ptr<X11EditorHost> X11EditorHost::Open(unsigned long parent, HWND form, std::string& error) {
    if (!IsWindow(form)) {
        error = "there is no editor window to show";
        return nullptr;
    }
    // Paint once first, so that the window's first expose finds the form's pixels.
    InvalidateRect(form, nullptr, TRUE);
    PumpWindowMessages();
    RECT bounds;
    GetClientRect(form, &bounds);
    auto window = X11EditorWindow::Open(parent, bounds.right, bounds.bottom, [form] { return SurfaceOf(form); }, error);
    if (!window) return nullptr;
    return std::unique_ptr<X11EditorHost>(new X11EditorHost(form, std::move(window), parent == 0));
}

X11EditorHost::X11EditorHost(HWND form, std::unique_ptr<X11EditorWindow> window, bool topLevel)
    : form_(form), thread_(std::this_thread::get_id()), window_(std::move(window)), topLevel_(topLevel) {
    Display* display = window_->Connection();
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);   // held keys stay held
    OpenEditors& editors = Editors();
    if (editors.spare.empty()) {
        backend_ = std::make_unique<X11DisplayBackend>();
    } else {
        backend_ = std::move(editors.spare.back());
        editors.spare.pop_back();
    }
    backend_->Attach(display, window_->Id());
    backend_->Refresh();
    DisplayBackend* replaced = InstallDisplayBackend(backend_.get());
    if (editors.hosts.empty()) {
        editors.before = replaced;
        editors.stepBefore = SetModalLoopStep(&X11EditorHost::ModalStep);
        editors.paintStepBefore = SetPaintStep(&X11EditorHost::PaintStep);
        MessageBoxPresenter* presenterBefore = SetMessageBoxPresenter(nullptr);
        if (presenterBefore) {
            SetMessageBoxPresenter(presenterBefore);
        } else {
            if (!editors.boxes) editors.boxes = std::make_unique<X11MessageBoxPresenter>(nullptr);
            editors.boxes->ServeThisThread();
            SetMessageBoxPresenter(editors.boxes.get());
        }
        editors.boxesInstalled = !presenterBefore;
        editors.fileDialogsInstalled = InstallOwn(editors.fileDialogs, &SetFileDialogPresenter);
        editors.folderBrowserInstalled = InstallOwn(editors.folderBrowser, &SetFolderBrowserPresenter);
    }
    editors.hosts.push_back(this);
    deleteAtom_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    protocolsAtom_ = XInternAtom(display, "WM_PROTOCOLS", False);
    if (topLevel) {
        Atom protocol = deleteAtom_;
        XSetWMProtocols(display, window_->Id(), &protocol, 1);
        TitleFromForm(display, window_->Id(), form);
    }
    OpenInputMethod(display, window_->Id(), inputMethod_, inputContext_);
    inputFocus_ = window_->Id();
    window_->SetEventHandler([this](const XEvent& event) { Translate(event); });
    drops_ = std::make_shared<X11DropTarget>(display, window_->Id());
    clipboard_ = X11ClipboardBridge::Acquire();
    FollowScreenOrigin();
}

X11EditorHost::~X11EditorHost() {
    OpenEditors& editors = Editors();
    std::erase(editors.hosts, this);
    X11ChangedAreas& changed = X11ChangedAreas::Instance();
    changed.Forget(form_);
    for (const auto& [handle, shown] : others_) changed.Forget(handle);
    if (!editors.hosts.empty()) {
        if (&CurrentDisplayBackend() == backend_.get()) InstallDisplayBackend(editors.hosts.back()->backend_.get());
    } else {
        InstallDisplayBackend(editors.before == &HeadlessBackend::Instance() ? nullptr : editors.before);
        SetModalLoopStep(std::move(editors.stepBefore));
        SetPaintStep(std::move(editors.paintStepBefore));
        if (editors.boxesInstalled) SetMessageBoxPresenter(nullptr);
        if (editors.fileDialogsInstalled) SetFileDialogPresenter(nullptr);
        if (editors.folderBrowserInstalled) SetFolderBrowserPresenter(nullptr);
        changed.ForgetAll();
    }
    ResetInputDelivery();
    ReleaseAllKeys();
    {
        X11ErrorTrap trap(window_->Connection());
        if (inputContext_) XDestroyIC(inputContext_);
        if (inputMethod_) XCloseIM(inputMethod_);
    }
    others_.clear();
    backend_->Detach();
    editors.spare.push_back(std::move(backend_));
    window_.reset();
}

void X11EditorHost::SetTitle(const std::string& utf8) {
    if (!topLevel_) return;
    Display* display = window_->Connection();
    SetUtf8Title(display, window_->Id(), utf8);
    XFlush(display);
}

void X11EditorHost::Idle() {
    // A window the host destroyed under us makes our calls fail; they must not end the process.
    X11ErrorTrap trap(window_->Connection());
    FollowScreenOrigin();
    backend_->Refresh();
    window_->Pump();
    if (window_->ConnectionLost()) windowClosed_ = true;   // the X server went away
    if (windowClosed_) return;   // nothing more to show in a window that is gone
    if (clipboard_) clipboard_->Serve();
    PumpWindowMessages();
    SyncTopLevels();
    FollowMenuGrab();
    PresentChanges();
    backend_->Apply();
}

bool X11EditorHost::Shows() const { return IsWindow(form_) && !windowClosed_; }

std::vector<X11EditorHost*> X11EditorHost::OpenOnThisThread() {
    std::vector<X11EditorHost*> mine;
    for (X11EditorHost* host : Editors().hosts)
        if (host->thread_ == std::this_thread::get_id()) mine.push_back(host);
    return mine;
}

bool X11EditorHost::ModalStep() {
    const std::vector<X11EditorHost*> mine = OpenOnThisThread();
    if (mine.empty()) return false;
    if (std::none_of(mine.begin(), mine.end(), [](X11EditorHost* h) { return XPending(h->window_->Connection()) > 0; })) {
        std::vector<pollfd> connections;
        for (X11EditorHost* host : mine) connections.push_back({ConnectionNumber(host->window_->Connection()), POLLIN, 0});
        poll(connections.data(), connections.size(), kModalWaitMilliseconds);
    }
    // An editor closed by the rounds of another is skipped.
    for (X11EditorHost* host : mine)
        if (std::ranges::find(Editors().hosts, host) != Editors().hosts.end()) host->Idle();
    // The loop goes on while its editor shows it (a loop of nobody's: while any editor shows).
    const HWND owner = ModalLoopOwner();
    bool anyShows = false;
    for (X11EditorHost* host : OpenOnThisThread()) {
        if (host->form_ == owner) return host->Shows();
        anyShows = anyShows || host->Shows();
    }
    return anyShows;
}

void X11EditorHost::PaintStep() {
    const std::vector<X11EditorHost*> mine = OpenOnThisThread();
    for (X11EditorHost* host : mine) host->Paint();
}

void X11EditorHost::Paint() {
    X11ErrorTrap trap(window_->Connection());
    window_->Pump();
    if (window_->ConnectionLost()) windowClosed_ = true;
    if (windowClosed_) return;
    PumpWindowPaints();
    PresentChanges();
}

void X11EditorHost::PresentChanges() {
    X11ChangedAreas& changed = X11ChangedAreas::Instance();
    std::vector<RECT> dirty;
    if (changed.Take(form_, &dirty))
        for (const RECT& r : dirty) window_->Present(r.left, r.top, r.right - r.left, r.bottom - r.top);
    for (auto& [handle, shown] : others_)
        if (changed.Take(handle, &dirty))
            for (const RECT& r : dirty) shown.window->Present(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void X11EditorHost::FollowScreenOrigin() {
    if (!IsWindow(form_)) return;
    Display* display = window_->Connection();
    int x = 0, y = 0;
    Window child;
    if (!XTranslateCoordinates(display, window_->Id(), DefaultRootWindow(display), 0, 0, &x, &y, &child)) return;
    RECT bounds;
    GetWindowRect(form_, &bounds);
    if (bounds.left != x || bounds.top != y)
        SetWindowPos(form_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool X11EditorHost::BelongsHere(HWND topLevel) const {
    // A box or dialog stands for the editor whose loop it waits in.
    const HWND root = WorkOwnerOf(topLevel);
    if (root == form_) return true;
    for (const X11EditorHost* other : Editors().hosts)
        if (other->form_ == root) return false;   // another editor's form or one of its windows
    return Editors().hosts.back() == this;
}

void X11EditorHost::SyncTopLevels() {
    if (!IsWindow(form_)) return;
    std::map<HWND, RECT> wanted;
    for (HWND w = GetWindow(form_, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == form_ || !IsWindowVisible(w) || !BelongsHere(w)) continue;
        RECT bounds;
        GetWindowRect(w, &bounds);
        wanted[w] = bounds;
    }
    for (auto it = others_.begin(); it != others_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        const Window id = it->second.window->Id(), before = it->second.focusBefore;
        X11ChangedAreas::Instance().Forget(it->first);
        it = others_.erase(it);
        if (before) ReturnFocus(id, before);
    }
    for (const auto& [handle, bounds] : wanted) ShowTopLevel(handle, bounds);
}

void X11EditorHost::FollowMenuGrab() {
    const std::vector<HWND> menus = OpenMenuWindows();
    Window wanted = 0;
    if (!menus.empty())
        if (auto found = others_.find(menus.front()); found != others_.end()) wanted = found->second.window->Id();
    if (wanted == menuGrab_) return;
    Display* display = window_->Connection();
    if (menuGrab_) XUngrabPointer(display, CurrentTime);
    menuGrab_ = 0;
    // Events on our own windows still go to them; the rest come to the menu's window.
    constexpr unsigned kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (wanted && XGrabPointer(display, wanted, True, kMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
        menuGrab_ = wanted;
}

void X11EditorHost::ShowTopLevel(HWND topLevel, const RECT& bounds) {
    Display* display = window_->Connection();
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    auto found = others_.find(topLevel);
    if (found != others_.end()) {
        if (!SameRect(found->second.bounds, bounds)) {
            XMoveResizeWindow(display, found->second.window->Id(), bounds.left, bounds.top,
                              static_cast<unsigned>(std::max(width, 1)), static_cast<unsigned>(std::max(height, 1)));
            found->second.bounds = bounds;
        }
        return;
    }
    // A popup with a caption (a dialog) is framed like the other windows.
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(topLevel, GWL_STYLE));
    const bool popup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
    auto window = X11EditorWindow::OpenTopLevel(display, bounds.left, bounds.top, width, height, popup,
                                                [topLevel] { return SurfaceOf(topLevel); });
    if (!popup) {
        if (const Window host = TopLevelAncestor(display, window_->Id())) XSetTransientForHint(display, window->Id(), host);
        Atom protocol = deleteAtom_;
        XSetWMProtocols(display, window->Id(), &protocol, 1);
        TitleFromForm(display, window->Id(), topLevel);
    }
    XMapRaised(display, window->Id());
    XFlush(display);
    others_[topLevel] = Shown{std::move(window), bounds, !popup};
}

void X11EditorHost::FocusShownWindow(HWND topLevel) {
    auto found = others_.find(topLevel);
    const HWND focus = GetFocus();
    if (found == others_.end() || !found->second.framed || found->second.focusBefore || !focus ||
        (focus != topLevel && !IsChild(topLevel, focus)))
        return;
    Display* display = window_->Connection();
    Window before = None;
    int revert = 0;
    XGetInputFocus(display, &before, &revert);
    TakeFocus(*found->second.window, CurrentTime);
    if (before != found->second.window->Id()) found->second.focusBefore = before;
}

void X11EditorHost::ReturnFocus(unsigned long shownWindow, unsigned long before) {
    // Only while the window that went still had the keyboard: it fell back to the root then.
    Display* display = window_->Connection();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != shownWindow && focus != PointerRoot && focus != DefaultRootWindow(display)) return;
    if (before == PointerRoot) {
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        return;
    }
    XWindowAttributes attributes;
    if (before != None && XGetWindowAttributes(display, before, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(display, before, RevertToParent, CurrentTime);
}

void X11EditorHost::TakeFocus(X11EditorWindow& window, unsigned long time) {
    // Focusing a window that is not viewable (the host may have hidden it since) is an error.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(window.Connection(), window.Id(), &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(window.Connection(), window.Id(), RevertToParent, time);
}

void X11EditorHost::Translate(const XEvent& event) {
    if (event.type == MappingNotify) {
        // Another keyboard layout: the lookups take its keysyms from now on.
        XMappingEvent mapping = event.xmapping;
        XRefreshKeyboardMapping(&mapping);
        return;
    }
    if ((event.type == KeyPress || event.type == KeyRelease) && FilteredByInputMethod(event)) return;
    if (event.xany.window == window_->Id()) {
        if ((event.type == DestroyNotify && event.xdestroywindow.window == window_->Id()) ||
            (event.type == ClientMessage && event.xclient.message_type == protocolsAtom_ &&
             static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom_))
            windowClosed_ = true;
        else if (!drops_->Handle(event, form_))
            TranslateFor(form_, *window_, event);
        return;
    }
    for (auto& [handle, shown] : others_) {
        if (shown.window->Id() != event.xany.window) continue;
        if (event.type == Expose)
            shown.window->Present(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        else if (event.type == ClientMessage && static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom_)
            PostMessageA(handle, WM_CLOSE, 0, 0);
        else if (event.type == MapNotify)
            FocusShownWindow(handle);   // only a viewable window can take the keyboard
        else
            TranslateFor(handle, *shown.window, event);
        return;
    }
}

void X11EditorHost::TranslateFor(HWND topLevel, X11EditorWindow& window, const XEvent& event) {
    if (!IsWindow(topLevel)) return;
    // The deliveries wait for the pump that follows in Idle, with the key and pointer state
    // they record, so that a handler sees the state as of its own message.
    X11DisplayBackend* backend = backend_.get();   // backends are kept for the process's life
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        const bool down = event.type == ButtonPress;
        // A window disabled under a modal one leaves the keyboard where it is.
        if (down && IsWindowEnabled(topLevel)) TakeFocus(window, b.time);
        const POINT at{b.x, b.y}, screen{b.x_root, b.y_root};
        const unsigned state = b.state, x11Button = b.button;
        const DWORD time = static_cast<DWORD>(b.time);
        QueueInputDelivery(topLevel, [=] {
            SyncModifiers(state);
            backend->NotePointer(screen);
            PointerButton button;
            if (ButtonOf(x11Button, &button)) DeliverPointerButton(topLevel, at, button, down, time);
            else if (down && (x11Button == kWheelUp || x11Button == kWheelDown))
                DeliverPointerWheel(topLevel, at, x11Button == kWheelUp ? 1 : -1);
        });
        break;
    }
    case MotionNotify: {
        const XMotionEvent& m = event.xmotion;
        const POINT at{m.x, m.y}, screen{m.x_root, m.y_root};
        const unsigned state = m.state;
        QueueInputDelivery(topLevel, [=] {
            SyncModifiers(state);
            backend->NotePointer(screen);
            DeliverPointerMove(topLevel, at);
        });
        break;
    }
    case LeaveNotify:
        // Leaving because a grab starts or ends is not the pointer leaving.
        if (event.xcrossing.mode == NotifyNormal) QueueInputDelivery(topLevel, [=] { DeliverPointerLeave(topLevel); });
        break;
    case KeyPress:
    case KeyRelease: TranslateKey(topLevel, event); break;
    case FocusOut:
        // The keys held now are released where this window cannot see it: they end here.
        if (event.xfocus.mode == NotifyNormal) QueueInputDelivery(topLevel, [=] { DeliverKeyboardLost(topLevel); });
        break;
    default: break;
    }
}

bool X11EditorHost::FilteredByInputMethod(const XEvent& event) {
    if (!inputContext_) return false;
    if (event.xkey.window != inputFocus_) {
        XSetICValues(inputContext_, XNFocusWindow, event.xkey.window, nullptr);
        inputFocus_ = event.xkey.window;
    }
    XEvent copy = event;
    return XFilterEvent(&copy, None) == True;
}

std::string X11EditorHost::CharactersOf(const XEvent& event, const char* latin1, int length) {
    if (!inputContext_) return Utf8OfLatin1({latin1, static_cast<size_t>(length)});
    XKeyEvent key = event.xkey;
    std::vector<char> text(64);
    KeySym keysym = 0;
    Status status = 0;
    int bytes = Xutf8LookupString(inputContext_, &key, text.data(), static_cast<int>(text.size()), &keysym, &status);
    if (status == XBufferOverflow) {
        text.resize(static_cast<size_t>(bytes));
        bytes = Xutf8LookupString(inputContext_, &key, text.data(), static_cast<int>(text.size()), &keysym, &status);
    }
    if (status != XLookupChars && status != XLookupBoth) return {};
    return std::string(text.data(), static_cast<size_t>(std::max(bytes, 0)));
}

void X11EditorHost::TranslateKey(HWND topLevel, const XEvent& event) {
    XKeyEvent key = event.xkey;
    const bool down = event.type == KeyPress;
    char latin1[32];
    KeySym typed = 0;
    const int length = XLookupString(&key, latin1, sizeof latin1, &typed, nullptr);
    // The code comes from the key's unshifted symbol, so that Shift+1 is still the key 1.
    const KeySym plain = XLookupKeysym(&key, 0);
    const int side = SideKeyOfKeysym(plain);
    const unsigned modifiers = ((key.state & ShiftMask) ? kKeyShift : 0) |
                               ((key.state & ControlMask) ? kKeyControl : 0) | ((key.state & Mod1Mask) ? kKeyAlt : 0);
    const std::string characters = down ? CharactersOf(event, latin1, length) : std::string();
    QueueInputDelivery(topLevel, [=] {
        // Turned into the system's code page as it is delivered: what that loses is counted after
        // the input before it took effect (the key that opened the editor the characters go to).
        int virtualKey = 0;
        std::string text;
        if (down) {
            KeyPressMessages messages = MessagesOfKeyPress(plain, typed, characters, modifiers);
            virtualKey = messages.virtualKey;
            text = std::move(messages.text);
        } else {
            virtualKey = VirtualKeyOfKey(plain, typed);
        }
        if (!virtualKey && text.empty()) return;
        // While a popup menu is open, its innermost level takes the keys.
        const std::vector<HWND> menus = OpenMenuWindows();
        const HWND target = menus.empty() ? topLevel : menus.back();
        if (side) RecordKeyTransition(side, down);
        if (!down) DeliverKeyUp(target, virtualKey);
        else if (virtualKey) DeliverKeyDown(target, virtualKey, text);
        else DeliverCharacters(target, text);
    });
}
