/*
 * Judges from block arrival times whether the host runs ahead of real time. Arrive weighs the gap
 * since the previous block against the length Carry stored for it, so the two alternate; Waited
 * moves the start of that gap, and Reset drops the evidence.
 */
#include "render_pace.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr double kNanosPerSecond = 1e9;
// Time passed counts 1 + 1/kTimeOver times in the lead.
constexpr int64_t kTimeOver = 4;

}  // namespace

void vRenderPace::SetClock(Clock given, void* givenContext) {
    clock = given;
    context = givenContext;
    // Stamps of two clocks cannot be compared, so the evidence goes.
    Reset();
}

void vRenderPace::Reset() {
    arrival = -1;
    last = -1;
    lastLength = 0;
    periodLead = 0;
    aheadLead = 0;
    lead = 0;
    firstArrival = 0;
    seenLive = false;
    fastRun = 0;
    longRun = false;
    arrived = false;
    fastBlock = false;
    judged = vJudged::kUnjudged;
}

int64_t vRenderPace::Now() const {
    if (clock) return clock(context);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool vRenderPace::Arrive() {
    if (arrived) return false;
    arrived = true;
    const int64_t now = Now();
    const bool follows = arrival >= 0 && lastLength > 0;
    fastBlock = follows && 2 * (now - last) < lastLength;
    // A host marked ahead does not lose its lead by the previous block's waits.
    const int64_t passed = std::max<int64_t>(now - (judged == vJudged::kAhead ? last : arrival), 0);
    if (arrival < 0) firstArrival = now;
    arrival = now;
    last = now;
    // A first block, or one after an empty block, leaves lead and verdict as they were.
    if (!follows) return true;
    // A 10 ms block followed 8 ms later adds nothing: 10 - 8 - 2.
    lead = std::clamp<int64_t>(lead + lastLength - passed - passed / kTimeOver, 0, 2 * aheadLead);
    if (!fastBlock && now - firstArrival >= static_cast<int64_t>(kLiveSeconds * kNanosPerSecond)) seenLive = true;
    fastRun = fastBlock ? fastRun + 1 : 0;
    // Stays set when the run breaks, so one slow block alone does not end the ahead verdict.
    if (fastRun > kFillBlocks) longRun = true;
    if (lead > aheadLead && longRun) {
        judged = vJudged::kAhead;
    } else if (seenLive && lead <= periodLead) {
        judged = vJudged::kLive;
        longRun = false;
    } else {
        judged = vJudged::kUnjudged;
    }
    return true;
}

void vRenderPace::Carry(int64_t frames, int32_t rate) {
    arrived = false;
    const auto nanos = [rate](int64_t count) {
        // 480 frames at 48,000 Hz give 10,000,000; a length of 0 makes the next Arrive skip
        // judging.
        return rate > 0 && count > 0 ? static_cast<int64_t>(static_cast<double>(count) * kNanosPerSecond / rate) : 0;
    };
    lastLength = nanos(frames);
    periodLead = nanos(kLivePeriodFrames);
    aheadLead = nanos(kAheadFrames);
}
