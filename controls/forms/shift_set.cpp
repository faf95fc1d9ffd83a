/*
 * Collects held keys and buttons into a vShiftSet and translates that set for VCL events. The two
 * collecting functions only add members, so a caller can combine them on one set.
 */
#include "shift_set.h"

#include "platform/win/input/user_input.h"

namespace {

// GetKeyState sets the top bit for a held key, which makes the result negative; the toggle bit
// alone leaves it positive.
bool Held(int virtualKey) { return GetKeyState(virtualKey) < 0; }

}  // namespace

void GetKeyboardVShiftState(vShiftSet& shift) {
    if (Held(VK_SHIFT)) shift << vssShift;
    if (Held(VK_RSHIFT)) shift << vssRightShift;
    if (Held(VK_LSHIFT)) shift << vssLeftShift;
    if (Held(VK_CONTROL)) shift << vssCtrl;
    if (Held(VK_RCONTROL)) shift << vssRightCtrl;
    if (Held(VK_LCONTROL)) shift << vssLeftCtrl;
}

void MouseKeysToVShiftState(const TMessage& message, vShiftSet& shift) {
    const WPARAM keys = message.WParam;
    if (keys & MK_LBUTTON) shift << vssLeftButton;
    if (keys & MK_RBUTTON) shift << vssRightButton;
    if (keys & MK_MBUTTON) shift << vssMiddleButton;
    // Mouse messages do not tell left from right modifier keys, so only the general members are
    // added.
    if (keys & MK_CONTROL) shift << vssCtrl;
    if (keys & MK_SHIFT) shift << vssShift;
}

void vShiftStateToVCL(const vShiftSet& shift, TMouseButton& button, TShiftState& vclShift) {
    // Only one button is reported: with left and right both held, button is mbLeft and ssRight is
    // not added.
    if (shift.Contains(vssLeftButton)) {
        button = mbLeft;
        vclShift |= ssLeft;
    } else if (shift.Contains(vssRightButton)) {
        button = mbRight;
        vclShift |= ssRight;
    } else if (shift.Contains(vssMiddleButton)) {
        button = mbMiddle;
        vclShift |= ssMiddle;
    }
    if (shift.Contains(vssShift)) vclShift |= ssShift;
    if (shift.Contains(vssAlt)) vclShift |= ssAlt;
    if (shift.Contains(vssCtrl)) vclShift |= ssCtrl;
}
