#include "platform/x11/x11_editor_host.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include "platform/win/input_delivery.h"
#include "platform/win/user_input.h"
#include "platform/win/window_surface.h"
#include "platform/x11/x11_display_backend.h"
#include "platform/x11/x11_editor_window.h"
#include "platform/x11/x11_keys.h"

namespace {

// Buttons 4 and 5 turn the wheel; 6 and 7 (sideways) are not used.
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;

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
    return std::unique_ptr<X11EditorHost>(new X11EditorHost(form, std::move(window)));
}

X11EditorHost::X11EditorHost(HWND form, std::unique_ptr<X11EditorWindow> window)
    : form_(form), window_(std::move(window)) {
    Display* display = window_->Connection();
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);   // held keys stay held
    backend_ = std::make_unique<X11DisplayBackend>(display, window_->Id());
    previous_ = InstallDisplayBackend(backend_.get());
    window_->SetEventHandler([this](const XEvent& event) { Translate(event); });
}

X11EditorHost::~X11EditorHost() {
    InstallDisplayBackend(previous_ == &HeadlessBackend::Instance() ? nullptr : previous_);
    ResetInputDelivery();
    ReleaseAllKeys();
    backend_.reset();
    window_.reset();
}

unsigned long X11EditorHost::WindowId() const { return window_->Id(); }

_XDisplay* X11EditorHost::Connection() const { return window_->Connection(); }

void X11EditorHost::Idle() {
    window_->Pump();
    PumpWindowMessages();
    PresentChanges();
}

void X11EditorHost::PresentChanges() {
    RECT dirty;
    if (backend_->TakeDirty(form_, &dirty))
        window_->Present(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
}

void X11EditorHost::TakeFocus(unsigned long time) {
    // Focusing a window that is not viewable (the host may have hidden it since) is an error.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(window_->Connection(), window_->Id(), &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(window_->Connection(), window_->Id(), RevertToParent, time);
}

void X11EditorHost::Translate(const XEvent& event) {
    if (!IsWindow(form_)) return;
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        SyncModifiers(b.state);
        const POINT at{b.x, b.y};
        const bool down = event.type == ButtonPress;
        if (down) TakeFocus(b.time);
        PointerButton button;
        if (ButtonOf(b.button, &button)) DeliverPointerButton(form_, at, button, down);
        else if (down && (b.button == kWheelUp || b.button == kWheelDown))
            DeliverPointerWheel(form_, at, b.button == kWheelUp ? 1 : -1);
        break;
    }
    case MotionNotify:
        SyncModifiers(event.xmotion.state);
        DeliverPointerMove(form_, POINT{event.xmotion.x, event.xmotion.y});
        break;
    case LeaveNotify:
        // Leaving because a grab starts or ends is not the pointer leaving.
        if (event.xcrossing.mode == NotifyNormal) DeliverPointerLeave(form_);
        break;
    case KeyPress:
    case KeyRelease: {
        XKeyEvent key = event.xkey;
        char text[16];
        KeySym typed = 0;
        const int length = event.type == KeyPress ? XLookupString(&key, text, sizeof text, &typed, nullptr) : 0;
        // The code comes from the key's unshifted symbol, so that Shift+1 is still the key 1.
        const KeySym plain = XLookupKeysym(&key, 0);
        const int virtualKey = VirtualKeyOfKeysym(plain);
        if (!virtualKey) break;
        if (const int side = SideKeyOfKeysym(plain)) RecordKeyTransition(side, event.type == KeyPress);
        if (event.type == KeyPress) DeliverKeyDown(form_, virtualKey, Cp1251TextOfKey(typed, text, length));
        else DeliverKeyUp(form_, virtualKey);
        break;
    }
    case FocusOut:
        if (event.xfocus.mode == NotifyNormal) ReleaseAllKeys();
        break;
    default: break;
    }
}
