#pragma once
#include "platform/vcl/controls/controls.h"

// A new control of type T, owned by owner, with its name, on parent.
template <class T>
T* MakeNamedControl(TComponent* owner, TWinControl* parent, const char* name) {
    auto* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}
