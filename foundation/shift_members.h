#pragma once
// The library's shift set: the modifier keys and mouse buttons held at an input event, as
// the engines and the controls pass it.
#include "value_templates.h"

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
