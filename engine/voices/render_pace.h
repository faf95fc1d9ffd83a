#pragma once
// Whether the host renders faster than real time. A host that bounces or exports a project
// calls the audio thread as fast as it can, whatever it answers when asked its process
// level; a voice that reaches the end of its sample's head before the rest is read must
// then wait for it, or the export misses the rest.
//
// Each block reads a steady clock once, when its first audio call arrives (processEvents,
// or processReplacing when the block has no events). A block that arrives less than half its
// previous block's length after that block counts as fast; a run of at least kEvidenceCalls
// fast blocks carrying at least kEvidenceSeconds of audio marks the host as rendering ahead,
// and the first block that is not fast ends the run. A host that plays in real time gets
// ahead of its clock only while it fills its buffers (a few blocks at the start, or the
// pieces of one period it splits); a fill shorter than that run leaves it unmarked. A longer
// fill is taken for the start of an export until the next block at real-time pace. A block
// that is neither at real-time pace nor in such a run (the first block, and fast blocks
// before the run is long enough) leaves the host unjudged: it may be an export's first
// block, whatever its size, or a live host's fill, which the heads last.
// The time a block spends waiting for reads is not the host's: it is left out.
//
// Audio thread only: no allocation, no lock, one clock read per block (two when it waited).
#include <cstdint>

class vRenderPace {
public:
    // Nanoseconds of a steady clock. Tests hand in a clock they drive.
    using Clock = int64_t (*)(void* context);
    static constexpr int32_t kEvidenceCalls = 4;
    static constexpr double kEvidenceSeconds = 0.04;

    // The system's steady clock unless a clock is given (null: the system's again).
    void SetClock(Clock clock, void* context);
    // At the start of each audio call; only the first call of a block (before its Carry)
    // reads the clock. True for that first call.
    bool Arrive();
    // The block renders `frames` frames at `rate` Hz (in its processReplacing).
    void Carry(int64_t frames, int32_t rate);
    // After the block waited for reads: the next block's time counts from now.
    void Waited() { last = Now(); }
    // After a suspension: no evidence either way.
    void Reset();
    bool Ahead() const { return ahead; }
    // Whether this block came at real-time pace after another: the host plays live.
    bool AtRealTimePace() const { return atRealTimePace; }
    // The previous block's audio in nanoseconds (0 before the second block).
    int64_t LastBlockNanos() const { return lastLength; }

private:
    int64_t Now() const;

    Clock clock = nullptr;
    void* context = nullptr;
    int64_t last = -1;        // the clock at the previous block's arrival; -1 before the first
    int64_t lastLength = 0;   // the previous block's audio, in nanoseconds
    int32_t runCalls = 0;     // fast blocks in a row
    int64_t runLength = 0;    // the audio they carried, in nanoseconds
    bool arrived = false;     // this block has arrived; Carry ends it
    bool ahead = false;
    bool atRealTimePace = false;
};
