#pragma once
// The foreground window, among the windows of this process (the only ones this layer
// knows): another program's window can never be found or raised here.
#include "platform/win/system/win_types.h"

// Makes a live window the foreground one; FALSE for a handle that is no window.
BOOL SetForegroundWindow(HWND window);
// The foreground window, or null when there is none or it has been destroyed.
HWND GetForegroundWindow();
