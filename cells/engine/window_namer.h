#pragma once
// vWindowNamer: the informed object of a sheet shown in a window of its own; it answers the
// engine's question for the window to paint into and lets every other event pass.
#include "cells/engine/variable_value_sourcer.h"
#include "platform/win/system/win_types.h"

#include <cstdint>

class vWindowNamer : public vVariableValueSourcer {
public:
    bool SendCommandArg(int event, void*) override {
        if (event == kEventHostWindow) argX = reinterpret_cast<intptr_t>(window);
        return true;
    }
    HWND window = nullptr;
};
