// The entries of the Win32 layer's message pump that the cell engine's code and the
// plug-in hub's worker link to, for the fuzz targets: the pump's own source needs a newer
// clang than the fuzz build may have, and no fuzz input ever runs a message loop, a timer
// or a queued delivery.
#include "platform/win/input/input_delivery.h"
#include "platform/win/windows/queue_signal.h"
#include "platform/win/windows/windows_model.h"

UINT_PTR SetTimer(HWND, UINT_PTR, UINT, TIMERPROC) { return 0; }
BOOL KillTimer(HWND, UINT_PTR) { return FALSE; }
bool QueueInputDelivery(HWND, std::function<void()>) { return false; }
BOOL PostMessageA(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
int PumpWindowMessages() { return 0; }
void SetQueueSignal(WakeSignal*) {}
DWORD NextTimerDelay() { return INFINITE; }
