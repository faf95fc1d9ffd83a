#include "render_pace.h"

#include <chrono>

namespace {

constexpr double kNanosPerSecond = 1e9;

}  // namespace

void vRenderPace::SetClock(Clock given, void* givenContext) {
    clock = given;
    context = givenContext;
    Reset();
}

void vRenderPace::Reset() {
    last = -1;
    lastLength = 0;
    runCalls = 0;
    runLength = 0;
    runFast = false;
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
    const bool follows = last >= 0 && lastLength > 0;
    fastBlock = follows && 2 * (now - last) < lastLength;
    last = now;
    if (!follows) return true;
    if (fastBlock != runFast) {
        runFast = fastBlock;
        runCalls = 0;
        runLength = 0;
    }
    if (runCalls < kEvidenceCalls) ++runCalls;
    runLength += lastLength;
    const bool longEnough = runLength >= static_cast<int64_t>(kEvidenceSeconds * kNanosPerSecond);
    const bool longRun = runLength >= static_cast<int64_t>(kLongEvidenceSeconds * kNanosPerSecond);
    if (fastBlock) {
        if ((runCalls >= kEvidenceCalls && longEnough) || (runCalls >= kLiveCalls && longRun)) judged = vJudged::kAhead;
        else if (judged == vJudged::kLive) judged = vJudged::kUnjudged;
    } else if (runCalls >= kLiveCalls && longEnough) {
        judged = vJudged::kLive;
    }
    return true;
}

void vRenderPace::Carry(int64_t frames, int32_t rate) {
    arrived = false;
    lastLength = rate > 0 && frames > 0 ? static_cast<int64_t>(static_cast<double>(frames) * kNanosPerSecond / rate) : 0;
}
