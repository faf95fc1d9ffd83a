#pragma once
// Whether the host renders faster than real time. A host that bounces or exports a project
// calls the audio thread as fast as it can, whatever it answers when asked its process
// level; a voice that reaches the end of its sample's head before the rest is read must
// then wait for it, or the export misses the rest. A host that plays live must never be
// held long, however it cuts or fills its periods.
//
// Each block reads a steady clock once, when its first audio call arrives (processEvents,
// or processReplacing when the block has no events). The pace keeps the host's lead over
// that clock: the audio its blocks carried minus the time that passed, counted a quarter
// over (a sound card whose clock runs a little fast builds none), never below 0 (after a
// pause or a late block) nor above twice kAheadFrames (a host back at real-time pace after
// an export loses it within a second). A live host's lead stays within one period, however
// it cuts or fills it, and no host plays live with periods over kLivePeriodFrames; an export
// passes kAheadFrames in its first blocks, which marks it as rendering ahead once it has also
// come fast more than kFillBlocks times in a row.
// A block that comes less than half its previous block's length after that block is fast,
// else at real-time pace. A live host may hand its first blocks at once when it starts, or
// when its transport starts (a fill of up to kFillBlocks + 1 blocks, of up to 8,192 frames
// each), which no export's first blocks can be told from: only a run of fast blocks longer
// than that, seen since the host was last marked live, lets its lead mark it ahead. A host
// seen at real-time pace kLiveSeconds after its first block is marked as playing live while
// its lead stays within kLivePeriodFrames (the calls of a period it cuts, a fill, an export's
// first frames after live play: heads outlast them). Otherwise it is unjudged.
// The time a block of a host marked ahead spends waiting for reads is not the host's: it
// is left out of its lead, and of every host's next gap.
//
// Audio thread only: no allocation, no lock, one clock read per block (two when it waited).
#include <cstdint>

class vRenderPace {
public:
    // Nanoseconds of a steady clock. Tests hand in a clock they drive.
    using Clock = int64_t (*)(void* context);
    static constexpr int64_t kLivePeriodFrames = 8192;
    static constexpr int64_t kAheadFrames = kLivePeriodFrames + kLivePeriodFrames / 8;
    static constexpr double kLiveSeconds = 0.04;
    static constexpr int32_t kFillBlocks = 4;

    enum class vJudged { kUnjudged, kAhead, kLive };

    // The system's steady clock unless a clock is given (null: the system's again).
    void SetClock(Clock clock, void* context);
    // At the start of each audio call; only the first call of a block (before its Carry)
    // reads the clock. True for that first call.
    bool Arrive();
    // The block renders `frames` frames at `rate` Hz (in its processReplacing).
    void Carry(int64_t frames, int32_t rate);
    // After the block waited for reads: the next block's gap counts from now.
    void Waited() { last = Now(); }
    // After a suspension: no evidence either way.
    void Reset();
    vJudged Judged() const { return judged; }
    bool Ahead() const { return judged == vJudged::kAhead; }
    // Whether this block came fast after another.
    bool FastBlock() const { return fastBlock; }
    // The previous block's audio in nanoseconds (0 before the second block).
    int64_t LastBlockNanos() const { return lastLength; }
    // The host's lead over the clock at this block's arrival, in nanoseconds.
    int64_t Lead() const { return lead; }
    // The part of the lead beyond kLivePeriodFrames: audio the host handed ahead of its clock
    // that no live host's period holds, only a fill or an export's blocks.
    int64_t SpareLead() const { return lead > periodLead ? lead - periodLead : 0; }

private:
    int64_t Now() const;

    Clock clock = nullptr;
    void* context = nullptr;
    int64_t arrival = -1;     // the clock at the previous block's arrival; -1 before the first
    int64_t last = -1;        // the same, or when that block's last wait ended
    int64_t lastLength = 0;   // the previous block's audio, in nanoseconds
    int64_t periodLead = 0;   // kLivePeriodFrames at the previous block's rate, in nanoseconds
    int64_t aheadLead = 0;    // kAheadFrames at that rate
    int64_t lead = 0;
    int64_t firstArrival = 0;  // the clock at the first block's arrival
    bool seenLive = false;     // a block came at real-time pace kLiveSeconds after it
    int32_t fastRun = 0;       // fast blocks in a row up to this one
    bool longRun = false;      // a run of more than kFillBlocks since the host was last live
    bool arrived = false;     // this block has arrived; Carry ends it
    bool fastBlock = false;
    vJudged judged = vJudged::kUnjudged;
};
