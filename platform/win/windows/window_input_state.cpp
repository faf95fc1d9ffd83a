// Keyboard focus and mouse capture, one of each for the whole process, and which windows take
// input at all.
#include "windows_model.h"

#include "window_messages.h"
#include "window_table.h"

using win_internal::Send;
using win_internal::Window;
using win_internal::Table;
using win_internal::WindowTable;

// Returns the window that had the focus, or null when handle is unknown or being destroyed. A null
// handle is allowed and leaves no window with the focus.
HWND SetFocus(HWND handle) {
    WindowTable& table = Table();
    HWND previous = nullptr;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (handle && (!window || window->destroying)) return nullptr;
        previous = table.focus;
        if (previous == handle) return previous;
        table.focus = handle;
    }
    if (previous) Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // The WM_KILLFOCUS handler may have moved the focus again, so it is read afresh; otherwise a
    // window that no longer has it would be told it does.
    if (handle && GetFocus() == handle) Send(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.focus;
}

HWND SetCapture(HWND handle) {
    WindowTable& table = Table();
    HWND previous = nullptr;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        // Unlike in SetFocus, a null handle is refused here; ReleaseCapture is the way to give the
        // capture up.
        if (!window || window->destroying) return nullptr;
        previous = table.capture;
        table.capture = handle;
    }
    if (previous && previous != handle) Send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    return previous;
}

BOOL ReleaseCapture() {
    WindowTable& table = Table();
    HWND previous = nullptr;
    {
        std::lock_guard lock(table.mutex);
        previous = table.capture;
        // Cleared before the message goes out, so the handler already sees the capture as free.
        table.capture = nullptr;
    }
    if (previous) Send(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.capture;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
    WindowTable& table = Table();
    bool wasDisabled = false;
    {
        std::lock_guard lock(table.mutex);
        Window* window = table.Find(handle);
        if (!window) return FALSE;
        wasDisabled = (window->style & WS_DISABLED) != 0;
        // enable may be any nonzero value, so it is compared through !enable: an enabled window
        // asked to enable gives false == false and returns without a WM_ENABLE.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable) window->style &= ~WS_DISABLED;
        else window->style |= WS_DISABLED;
    }
    // A disabled window holds no capture, nor does anything in it.
    const HWND capture = GetCapture();
    if (!enable && capture && (capture == handle || IsChild(handle, capture))) ReleaseCapture();
    Send(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle) {
    WindowTable& table = Table();
    std::lock_guard lock(table.mutex);
    Window* window = table.Find(handle);
    // Looks at the window's own style only; a disabled ancestor does not count.
    return window && !(window->style & WS_DISABLED);
}
