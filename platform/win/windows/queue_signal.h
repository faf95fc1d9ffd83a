#pragma once
// A thread that sleeps between its pumps (the hub's worker): the window model raises its
// signal whenever input or a message (posted, or sent from another thread) is queued for it or
// one of its timers is set, and NextTimerDelay says how long it may sleep before one of its
// timers is due.
#include "platform/win/system/win_types.h"

class WakeSignal;

// For the calling thread; null takes the signal away, which the thread does before it ends
// or the signal goes.
void SetQueueSignal(WakeSignal* signal);
// Milliseconds until the calling thread's next timer is due (0: one is due); INFINITE when it
// has none.
DWORD NextTimerDelay();
