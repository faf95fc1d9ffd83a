#pragma once
// Hidden windows that route their messages to a method, for components without a control of
// their own (timers, popup menus), as the VCL's AllocateHWnd.
//
// Threads: the UI thread only.
#include "controls.h"

HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND window);
