#include "input_delivery.h"

#include <cstdlib>

#include "drop_files.h"
#include "user_input.h"
#include "platform/win/windows/window_region.h"

namespace {

struct DeliveryState {
    WPARAM buttons = 0;            // MK_ bits of the buttons held
    HWND hover = nullptr;          // the window the pointer is over, for CM_MOUSELEAVE
    POINT hoverPoint{};            // the last point, in screen coordinates
    // The last press, for double clicks; armed is false after a double click.
    bool armed = false;
    PointerButton lastButton = PointerButton::Left;
    HWND lastWindow = nullptr;
    DWORD lastTime = 0;
    POINT lastPoint{};
};

DeliveryState& Delivery() {
    static DeliveryState state;
    return state;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

bool Usable(HWND window) { return IsWindowVisible(window) && !(StyleOf(window) & WS_DISABLED); }

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

POINT ToScreen(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

POINT ToClient(HWND window, POINT screen) {
    ScreenToClient(window, &screen);
    return screen;
}

WPARAM KeyFlags() {
    WPARAM flags = 0;
    if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
    return flags;
}

WPARAM ButtonFlag(PointerButton button) {
    switch (button) {
    case PointerButton::Left: return MK_LBUTTON;
    case PointerButton::Right: return MK_RBUTTON;
    default: return MK_MBUTTON;
    }
}

UINT ButtonMessage(PointerButton button, bool down, bool doubleClick) {
    const UINT first = button == PointerButton::Left ? WM_LBUTTONDOWN
                       : button == PointerButton::Right ? WM_RBUTTONDOWN
                                                        : WM_MBUTTONDOWN;
    return first + (doubleClick ? 2 : down ? 0 : 1);
}

LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// The window pointer messages go to, and the point in its client coordinates.
HWND Target(HWND topLevel, POINT client, POINT* local) {
    HWND capture = GetCapture();
    if (capture) {
        *local = ToClient(capture, ToScreen(topLevel, client));
        return capture;
    }
    return WindowUnderPoint(topLevel, client, local);
}

// Sends CM_MOUSELEAVE to the window the pointer was over when it is no longer the one.
void TrackHover(HWND now, POINT screen) {
    DeliveryState& state = Delivery();
    const HWND left = state.hover;
    state.hover = now;
    if (left && left != now && IsWindow(left))
        SendMessageA(left, CM_MOUSELEAVE, state.buttons | KeyFlags(), PointParam(ToClient(left, screen)));
    state.hoverPoint = screen;
}

bool IsDoubleClick(PointerButton button, HWND window, POINT screen, DWORD time) {
    const DeliveryState& state = Delivery();
    return state.armed && state.lastButton == button && state.lastWindow == window &&
           time - state.lastTime < kDoubleClickMs && std::abs(screen.x - state.lastPoint.x) <= kDoubleClickSlop &&
           std::abs(screen.y - state.lastPoint.y) <= kDoubleClickSlop;
}

constexpr int kVirtualKeys = 256;  // the codes lie below it

// The left and right Shift, Ctrl and Alt, which messages name by their generic key.
bool IsSideKey(int key) { return key >= VK_LSHIFT && key <= VK_RMENU; }

// The window keys typed at topLevel go to; none while topLevel is disabled (a modal window of
// it runs).
HWND KeyTarget(HWND topLevel) {
    if (!IsWindowEnabled(topLevel)) return nullptr;
    HWND focus = GetFocus();
    return focus && (focus == topLevel || IsChild(topLevel, focus)) ? focus : topLevel;
}

}  // namespace

HWND WindowUnderPoint(HWND topLevel, POINT client, POINT* local) {
    if (!IsWindow(topLevel) || !Usable(topLevel)) return nullptr;
    RECT area;
    GetClientRect(topLevel, &area);
    if (!Contains(area, client)) return nullptr;
    const POINT screen = ToScreen(topLevel, client);
    HWND found = topLevel;
    // Children are in z-order, topmost first: the first usable one under the point wins; a
    // point outside a child's window region passes it by.
    for (HWND child = GetWindow(found, GW_CHILD); child;) {
        RECT bounds;
        GetWindowRect(child, &bounds);
        if (Usable(child) && Contains(bounds, screen) &&
            InWindowRegion(child, {screen.x - bounds.left, screen.y - bounds.top})) {
            found = child;
            child = GetWindow(child, GW_CHILD);
        } else {
            child = GetWindow(child, GW_HWNDNEXT);
        }
    }
    if (local) *local = ToClient(found, screen);
    return found;
}

void DeliverPointerMove(HWND topLevel, POINT client) {
    POINT local;
    HWND target = Target(topLevel, client, &local);
    TrackHover(target, ToScreen(topLevel, client));
    if (target) SendMessageA(target, WM_MOUSEMOVE, Delivery().buttons | KeyFlags(), PointParam(local));
}

void DeliverPointerButton(HWND topLevel, POINT client, PointerButton button, bool down) {
    DeliverPointerButton(topLevel, client, button, down, GetTickCount());
}

void DeliverPointerButton(HWND topLevel, POINT client, PointerButton button, bool down, DWORD time) {
    DeliveryState& state = Delivery();
    const POINT screen = ToScreen(topLevel, client);
    POINT local;
    HWND target = Target(topLevel, client, &local);
    TrackHover(target, screen);
    if (down) state.buttons |= ButtonFlag(button);
    else state.buttons &= ~ButtonFlag(button);
    if (!target) return;
    bool doubleClick = false;
    if (down) {
        doubleClick = IsDoubleClick(button, target, screen, time);
        state.armed = !doubleClick;
        state.lastButton = button;
        state.lastWindow = target;
        state.lastTime = time;
        state.lastPoint = screen;
    }
    SendMessageA(target, ButtonMessage(button, down, doubleClick), state.buttons | KeyFlags(), PointParam(local));
    // A release may end a capture: the window under the pointer is the hover window again.
    if (!down && !GetCapture()) {
        POINT ignored;
        TrackHover(WindowUnderPoint(topLevel, client, &ignored), screen);
    }
}

void DeliverPointerWheel(HWND topLevel, POINT client, int notches) {
    HWND focus = GetFocus();
    POINT local;
    HWND target = !Usable(topLevel)                                        ? nullptr
                  : focus && (focus == topLevel || IsChild(topLevel, focus)) ? focus
                                                                             : WindowUnderPoint(topLevel, client, &local);
    if (!target) return;
    const POINT screen = ToScreen(topLevel, client);
    const auto flags = static_cast<WORD>(Delivery().buttons | KeyFlags());
    const auto delta = static_cast<WORD>(static_cast<SHORT>(notches * kWheelDelta));
    SendMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), PointParam(screen));
}

void DeliverPointerLeave(HWND topLevel) {
    DeliveryState& state = Delivery();
    if (GetCapture()) return;
    if (state.hover && state.hover != topLevel && !IsChild(topLevel, state.hover)) return;
    TrackHover(nullptr, state.hoverPoint);
}

void DeliverKeyDown(HWND topLevel, int virtualKey, const std::string& text) {
    const bool repeat = GetKeyState(virtualKey) < 0;
    RecordKeyTransition(virtualKey, true);
    HWND target = KeyTarget(topLevel);
    if (!target) return;
    // lParam: repeat count 1; bit 30 when the key was already down (auto-repeat).
    SendMessageA(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), repeat ? 0x40000001 : 1);
    DeliverCharacters(topLevel, text);
}

void DeliverCharacters(HWND topLevel, const std::string& text) {
    for (char c : text) {
        // Looked up for each: a key handler may have moved the focus.
        if (HWND target = IsWindow(topLevel) ? KeyTarget(topLevel) : nullptr)
            SendMessageA(target, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
}

void DeliverKeyUp(HWND topLevel, int virtualKey) {
    RecordKeyTransition(virtualKey, false);
    // lParam: repeat count 1, previous state down (bit 30), transition up (bit 31).
    if (HWND target = KeyTarget(topLevel))
        SendMessageA(target, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001u));
}

void DeliverKeyboardLost(HWND topLevel) {
    std::vector<int> held;
    for (int key = 1; key < kVirtualKeys; ++key)
        if (!IsSideKey(key) && GetKeyState(key) < 0) held.push_back(key);
    // Released before the messages go: their handlers see the keys up, as after a release.
    ReleaseAllKeys();
    for (int key : held) DeliverKeyUp(topLevel, key);
}

bool DeliverFileDrop(HWND topLevel, POINT client, const std::vector<std::string>& files) {
    POINT local;
    HWND target = WindowUnderPoint(topLevel, client, &local);
    while (target && !(GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = target == topLevel ? nullptr : GetParent(target);
    if (!target) return false;
    local = ToClient(target, ToScreen(topLevel, client));
    // The receiver frees the handle with DragFinish, as on Win32.
    SendMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropHandle(files, local, true)), 0);
    return true;
}

void ResetInputDelivery() { Delivery() = DeliveryState{}; }
