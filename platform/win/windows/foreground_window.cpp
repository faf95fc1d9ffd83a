/*
 * Keeps one atomic handle, checked again on every read because the window may have been destroyed
 * since it was stored.
 */
#include "foreground_window.h"

#include <atomic>

#include "windows_model.h"

namespace {

std::atomic<HWND> foreground{nullptr};

}  // namespace

BOOL SetForegroundWindow(HWND window) {
    if (!IsWindow(window)) return FALSE;
    foreground.store(window);
    return TRUE;
}

HWND GetForegroundWindow() {
    const HWND window = foreground.load();
    return IsWindow(window) ? window : nullptr;
}
