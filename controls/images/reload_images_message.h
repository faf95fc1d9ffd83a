#pragma once
#include "platform/win/windows/window_messages.h"

// Sent to an imager or a knob to say that the pictures it shows were reloaded.
constexpr UINT WM_RELOADIMAGES = WM_USER + 100;
