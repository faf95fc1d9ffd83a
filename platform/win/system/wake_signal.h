#pragma once
// WakeSignal: a thread sleeps on it until another thread raises it or a time passes. Raise
// is fit for the audio thread: one write to an eventfd, which takes no lock, allocates
// nothing and never blocks. A raise is kept until the next wait takes it, so none is lost
// between a sleeper's last look at its work and its wait; several raises wake it once.
#include "win_types.h"

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread.
    void Raise() noexcept;
    // The one sleeper: returns once raised (true, the raise taken) or after timeoutMs
    // (false; INFINITE: no limit).
    bool Wait(DWORD timeoutMs);

private:
    int descriptor;
};
