#pragma once
// The library's shift set: the modifier keys and mouse buttons held at an input event. Controls
// fill it from the keyboard or from a mouse message and turn it into the VCL's button and shift
// state for their events.
#include "foundation/value_templates.h"
#include "platform/vcl/controls/controls.h"

// Members 8 and 11 carry no meaning.
enum vShiftMember : int {
    vssShift = 0,
    vssAlt = 1,
    vssCtrl = 2,
    vssLeftShift = 3,
    vssLeftCtrl = 4,
    vssRightShift = 5,
    vssRightCtrl = 6,
    vssLeftButton = 7,
    vssRightButton = 9,
    vssMiddleButton = 10,
};
using vShiftSet = vSet<vShiftMember, 0, 11>;

// Adds the modifier keys held now (Shift, Ctrl and their sides; Alt is not read).
void GetKeyboardVShiftState(vShiftSet& shift);
// Adds the buttons and modifiers of a mouse message's key flags.
void MouseKeysToVShiftState(const TMessage& message, vShiftSet& shift);
// The first held button in the order left, right, middle sets button and adds its ss flag
// (button is left alone when none is held); Shift, Alt and Ctrl add theirs. Nothing already
// in vclShift is removed.
void vShiftStateToVCL(const vShiftSet& shift, TMouseButton& button, TShiftState& vclShift);
