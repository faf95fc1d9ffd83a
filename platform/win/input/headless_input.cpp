/*
 * Plays pointer, key and drop input into a window by calling the same delivery functions for each
 * event. Pointer calls that take a point first move the headless backend's pointer there, so code
 * that asks for its position agrees with the message.
 */
#include "headless_input.h"

#include "platform/win/windows/display_backend.h"

namespace headless_input {

namespace {

// The conversion works on a copy, as the pointer needs screen coordinates while the delivery
// functions take the client point returned here.
POINT At(HWND topLevel, int x, int y) {
    POINT screen{x, y};
    ClientToScreen(topLevel, &screen);
    HeadlessBackend::Instance().WarpPointer(screen);
    return POINT{x, y};
}

}  // namespace

void MouseMove(HWND topLevel, int x, int y) { DeliverPointerMove(topLevel, At(topLevel, x, y)); }

void MouseDown(HWND topLevel, int x, int y, PointerButton button) {
    DeliverPointerButton(topLevel, At(topLevel, x, y), button, true);
}

void MouseUp(HWND topLevel, int x, int y, PointerButton button) {
    DeliverPointerButton(topLevel, At(topLevel, x, y), button, false);
}

void Click(HWND topLevel, int x, int y, PointerButton button) {
    MouseDown(topLevel, x, y, button);
    MouseUp(topLevel, x, y, button);
}

void DoubleClick(HWND topLevel, int x, int y, PointerButton button) {
    Click(topLevel, x, y, button);
    // The second press counts as a double click only if both presses reach the same window within
    // the time limit.
    Click(topLevel, x, y, button);
}

void Wheel(HWND topLevel, int x, int y, int notches) { DeliverPointerWheel(topLevel, At(topLevel, x, y), notches); }

void MouseLeave(HWND topLevel) { DeliverPointerLeave(topLevel); }

void KeyDown(HWND topLevel, int virtualKey, const std::string& text) { DeliverKeyDown(topLevel, virtualKey, text); }

void KeyUp(HWND topLevel, int virtualKey) { DeliverKeyUp(topLevel, virtualKey); }

void Press(HWND topLevel, int virtualKey, const std::string& text) {
    KeyDown(topLevel, virtualKey, text);
    KeyUp(topLevel, virtualKey);
}

// False when neither the window under the point nor a parent up to topLevel accepts files.
bool DropFiles(HWND topLevel, int x, int y, const std::vector<std::string>& files) {
    return DeliverFileDrop(topLevel, At(topLevel, x, y), files);
}

}  // namespace headless_input
