/*
 * Holds the key state, the pointer's show count and the current cursor as globals, and passes
 * pointer changes to the display backend. Input delivery records each key transition before
 * sending its message, and the key queries answer from that table rather than from the hardware.
 * Shift, Ctrl and Alt are worked out from their left and right keys at query time.
 */
#include "user_input.h"

#include <array>

#include "platform/win/windows/display_backend.h"

namespace {

struct KeyTable {
    std::array<bool, 256> held{};
    std::array<bool, 256> toggled{};
};

KeyTable& Keys() {
    static KeyTable keys;
    return keys;
}

int displayCount = 0;
HCURSOR currentCursor = nullptr;

bool InRange(int key) { return key >= 0 && key < 256; }

// The generic key of a left or right one, or 0.
int GenericOf(int key) {
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return 0;
    }
}

bool Held(int key) {
    const KeyTable& keys = Keys();
    switch (key) {
    case VK_SHIFT: return keys.held[VK_SHIFT] || keys.held[VK_LSHIFT] || keys.held[VK_RSHIFT];
    case VK_CONTROL: return keys.held[VK_CONTROL] || keys.held[VK_LCONTROL] || keys.held[VK_RCONTROL];
    case VK_MENU: return keys.held[VK_MENU] || keys.held[VK_LMENU] || keys.held[VK_RMENU];
    default: return keys.held[static_cast<size_t>(key)];
    }
}

}  // namespace

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = CurrentDisplayBackend().PointerPosition();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    CurrentDisplayBackend().WarpPointer(POINT{x, y});
    return TRUE;
}

int ShowCursor(BOOL show) {
    const bool wasShown = displayCount >= 0;
    displayCount += show ? 1 : -1;
    const bool shown = displayCount >= 0;
    // The backend hears only the crossings between 0 and -1. Two hides from 0 give -1 and -2, so
    // the first show after them changes nothing and the second brings the pointer back.
    if (shown != wasShown) CurrentDisplayBackend().ShowPointer(shown);
    return displayCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = currentCursor;
    currentCursor = cursor;
    if (cursor != previous) CurrentDisplayBackend().SetPointerShape(cursor);
    return previous;
}

SHORT GetKeyState(int virtualKey) {
    if (!InRange(virtualKey)) return 0;
    const int high = Held(virtualKey) ? 0x8000 : 0;
    const int low = Keys().toggled[static_cast<size_t>(virtualKey)] ? 1 : 0;
    return static_cast<SHORT>(high | low);
}

// Masks off the toggle bit, so the result is either 0 or negative.
SHORT GetAsyncKeyState(int virtualKey) { return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000); }

void RecordKeyTransition(int virtualKey, bool down) {
    if (!InRange(virtualKey)) return;
    KeyTable& keys = Keys();
    const auto index = static_cast<size_t>(virtualKey);
    // Auto-repeat sends further presses of a key already held; only the first one may flip the
    // toggle.
    if (down && !keys.held[index]) keys.toggled[index] = !keys.toggled[index];
    keys.held[index] = down;
    if (const int generic = GenericOf(virtualKey)) {
        const auto genericIndex = static_cast<size_t>(generic);
        if (down && !keys.held[genericIndex]) keys.toggled[genericIndex] = !keys.toggled[genericIndex];
        // With both Shifts down, releasing the left one leaves VK_SHIFT held through the right
        // one's own entry.
        keys.held[genericIndex] = false;   // the generic answer is derived from both sides
    }
}

// Toggle states stay as they are; only the held flags are cleared.
void ReleaseAllKeys() { Keys().held.fill(false); }
