#pragma once
// Whether the host renders faster than real time. A host that bounces or exports a project
// calls the audio thread as fast as it can, whatever it answers when asked its process
// level; a voice that reaches the end of its sample's head before the rest is read must
// then wait for it, or the export misses the rest. A host that plays live must never be
// held long.
//
// Each block reads a steady clock once, when its first audio call arrives (processEvents,
// or processReplacing when the block has no events). A block that arrives less than half its
// previous block's length after that block counts as fast, else as at real-time pace. The
// pace judges the host from runs of blocks: a run of at least kEvidenceCalls fast blocks
// carrying at least kEvidenceSeconds of audio, or of kLiveCalls carrying kLongEvidenceSeconds
// (large blocks: an export is marked before its first 8,192 frames end, which every head
// lasts), marks it as rendering ahead; a run of at least kLiveCalls blocks at real-time pace
// carrying kEvidenceSeconds marks it as playing live. Until either
// is seen, and from the first fast block of a host marked live (a fill, the calls of a period
// it cuts, or an export's start), it is unjudged. A mark stays until the other is seen, so a
// block an export takes longer over (a stall of its own, its file being written) does not
// end it.
// The time a block spends waiting for reads is not the host's: it is left out.
//
// Audio thread only: no allocation, no lock, one clock read per block (two when it waited).
#include <cstdint>

class vRenderPace {
public:
    // Nanoseconds of a steady clock. Tests hand in a clock they drive.
    using Clock = int64_t (*)(void* context);
    static constexpr int32_t kEvidenceCalls = 4;
    static constexpr int32_t kLiveCalls = 2;
    static constexpr double kEvidenceSeconds = 0.04;
    static constexpr double kLongEvidenceSeconds = 0.15;

    enum class vJudged { kUnjudged, kAhead, kLive };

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
    vJudged Judged() const { return judged; }
    bool Ahead() const { return judged == vJudged::kAhead; }
    // Whether this block came fast after another.
    bool FastBlock() const { return fastBlock; }
    // The previous block's audio in nanoseconds (0 before the second block).
    int64_t LastBlockNanos() const { return lastLength; }

private:
    int64_t Now() const;

    Clock clock = nullptr;
    void* context = nullptr;
    int64_t last = -1;        // the clock at the previous block's arrival; -1 before the first
    int64_t lastLength = 0;   // the previous block's audio, in nanoseconds
    int32_t runCalls = 0;     // blocks in a row of the same pace
    int64_t runLength = 0;    // the audio they carried, in nanoseconds
    bool runFast = false;     // the pace of that run
    bool arrived = false;     // this block has arrived; Carry ends it
    bool fastBlock = false;
    vJudged judged = vJudged::kUnjudged;
};
