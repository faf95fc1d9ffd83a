#pragma once
// Whether the host renders faster than real time. A host that bounces or exports a project
// calls the audio thread as fast as it can, whatever it answers when asked its process
// level; its notes must wait for their wave data as an offline host's do, or the rest of a
// sample arrives after its head has played.
//
// Each audio call reads a steady clock once. A call that comes less than half its previous
// block's length after that block's call counts as fast; a run of at least kEvidenceCalls
// fast calls carrying at least kEvidenceSeconds of audio marks the host as rendering ahead,
// and the first call that is not fast ends the run. A host that plays in real time gets
// ahead of its clock only while it fills its buffers (a few blocks at the start, or the
// pieces of one period it splits); a fill shorter than that run leaves it unmarked. A longer
// fill looks like the start of an export and is taken as one until the next call at real-time
// pace. The evidence cannot be much larger: an export's first notes must be marked before the
// heads they play from run out.
// The time a call spends waiting for reads is not the host's: it is left out.
//
// Audio thread only: no allocation, no lock, one clock read per call (two when it waited).
#include <cstdint>

class vRenderPace {
public:
    // Nanoseconds of a steady clock. Tests hand in a clock they drive.
    using Clock = int64_t (*)(void* context);
    static constexpr int32_t kEvidenceCalls = 4;
    static constexpr double kEvidenceSeconds = 0.04;

    // The system's steady clock unless a clock is given (null: the system's again).
    void SetClock(Clock clock, void* context);
    // At the start of an audio call that renders `frames` frames at `rate` Hz.
    void Call(int64_t frames, int32_t rate);
    // After the call waited for reads: the next call's time counts from now.
    void Waited() { last = Now(); }
    // After a suspension: no evidence either way.
    void Reset();
    bool Ahead() const { return ahead; }

private:
    int64_t Now() const;

    Clock clock = nullptr;
    void* context = nullptr;
    int64_t last = -1;        // the clock at the previous call; -1 before the first
    int64_t lastLength = 0;   // the previous call's audio, in nanoseconds
    int32_t runCalls = 0;     // fast calls in a row
    int64_t runLength = 0;    // the audio they carried, in nanoseconds
    bool ahead = false;
};
