#pragma once
// The library's shift set: the modifier keys and mouse buttons held at an input event. Controls
// fill it from the keyboard or from a mouse message and turn it into the VCL's button and shift
// state for their events.
#include "foundation/shift_members.h"
#include "platform/vcl/controls/controls.h"

// Adds the modifier keys held now (Shift, Ctrl and their sides; Alt is not read).
void GetKeyboardVShiftState(vShiftSet& shift);
// Adds the buttons and modifiers of a mouse message's key flags.
void MouseKeysToVShiftState(const TMessage& message, vShiftSet& shift);
// The first held button in the order left, right, middle sets button and adds its ss flag
// (button is left alone when none is held); Shift, Alt and Ctrl add theirs. Nothing already
// in vclShift is removed.
void vShiftStateToVCL(const vShiftSet& shift, TMouseButton& button, TShiftState& vclShift);
