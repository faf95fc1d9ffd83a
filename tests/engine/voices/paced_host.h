#pragma once
// A host of the tests' own that calls the audio thread at a pace it chooses and answers a
// process level of its choice: blocks that come back to back (a fill, the calls of a period it
// cuts) or at real-time pace, by the plug-in's clock, which the host moves on.
#include "engine/host_interface/tolvsampler.h"
#include "tools/host/event_list.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace paced_host {

// The host's callback: it answers `answeredLevel` when asked its process level.
extern VstInt32 answeredLevel;
VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

// Blocks of `block` frames at `rate` Hz, in periods of `period` blocks that come back to
// back, after each of which the plug-in's clock moves on by the period's length times
// `blockTime` (1 real time, 0.01 a hundred times faster); the first `burst` blocks come at
// once. Before all that, `liveFirst` blocks at real-time pace (live play before an export).
// PlayOnTheClock with `scheduledClock`: the plug-in's pace reads when the host meant each
// block to come rather than when the machine let it, so that it judges the host as it plays.
struct HostPace {
    VstInt32 level;
    double blockTime = 1.0;
    int32_t burst = 0;
    int32_t period = 1;
    int32_t rate = 44100;
    int32_t liveFirst = 0;
    bool scheduledClock = false;
};

// A slice in which a voice fell silent or held for want of data (vSampler::readHoldSeen): its
// block, the highest element of the head it reads with room for the fall, the elements ready.
struct ReadHold {
    int64_t block;
    int64_t need;
    int64_t ready;
};

// Output pair 1, where notes on channel 1 sound by default; per block how the pace judged
// the host ('a' rendering ahead, 'l' playing live, 'u' unjudged) and how long, counted from
// its arrival, the plug-in allowed the block to wait for reads (0: not at all; -1: it never
// asked, nothing needed a read), what it decided whatever the machine did to the calls; the
// audio calls' waits for reads; the voices' holds for want of data.
struct Render {
    std::vector<float> left, right;
    std::string judged;
    std::vector<int64_t> budgets;
    int64_t waits = 0;
    std::vector<ReadHold> holds;
};

// Sets a sampler made with Callback up for the pace: its rate and block size, resumed.
void Prepare(vSampler& sampler, const HostPace& pace, int32_t block);

// `frames` frames of the prepared sampler at the pace, its clock the host's while it plays;
// each block's events are added by `events` (given the block's first frame).
Render Play(vSampler& sampler, const HostPace& pace, int32_t block, int64_t frames,
            const std::function<void(int64_t first, vsthost::EventList& events)>& events);

// A host that calls on a real clock: after `liveFirst` blocks at real-time pace, the first
// `burst` blocks at once, then each period of `period` blocks back to back when the one
// before it has played (blocks of `block` frames at `rate` Hz; blockTime 0: every block at
// once, as an export renders), on a thread of its own at a real-time priority where the
// system allows it. Besides the render, whether the thread ran at a real-time priority.
// The real-time priority of PlayOnTheClock's thread: in the middle of the range, as hosts
// choose.
constexpr int kHostPriority = 40;
struct LiveRender : Render {
    bool realTimeThread = false;
    // Per block, when the host meant it to come, in nanoseconds from its first block's arrival.
    std::vector<int64_t> scheduled;
};
LiveRender PlayOnTheClock(vSampler& sampler, const HostPace& pace, int32_t block, int64_t frames,
                          const std::function<void(int64_t first, vsthost::EventList& events)>& events);

// The first frame at which two renders differ (their common length when they do not).
size_t FirstDifference(const Render& a, const Render& b, size_t frames);

}  // namespace paced_host
