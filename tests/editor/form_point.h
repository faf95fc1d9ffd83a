#pragma once
// Points of a control in its form's coordinates, which are the editor window's: where a test's
// pointer goes to reach the control.
#include "platform/vcl/controls/controls.h"

// The point (x, y) of the control's own area.
inline POINT InForm(TControl* control, int x, int y) {
    for (TControl* c = control; c && c->Parent(); c = c->Parent()) {
        x += c->Left();
        y += c->Top();
    }
    return {x, y};
}

inline POINT CentreOf(TControl* control) { return InForm(control, control->Width() / 2, control->Height() / 2); }
