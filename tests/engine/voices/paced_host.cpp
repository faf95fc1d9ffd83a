/*
 * Drives a sampler block by block as a host would and collects what each block left behind. Play
 * moves a clock of its own by computed steps, so its timing does not depend on the machine;
 * PlayOnTheClock sleeps on a real clock in a separate thread. Both send a block's events, render
 * it, then call Record before the buffers are used again, while HoldsWatched adds the voices'
 * holds to the same render. Prepare comes first, on a sampler made with Callback.
 */
#include "paced_host.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace paced_host {

// One value for the whole process: samplers that share Callback all get the level set last.
VstInt32 answeredLevel = kVstProcessLevelUnknown;

namespace {

// What a block left: its output pair 1, the pace's judgement and the wait it allowed.
void Record(const vSampler& sampler, const std::vector<std::vector<float>>& outputs, Render& render) {
    const vRenderPace::vJudged judged = sampler.pace.Judged();
    render.judged += judged == vRenderPace::vJudged::kAhead ? 'a' : judged == vRenderPace::vJudged::kLive ? 'l' : 'u';
    const int64_t until = sampler.readWaitUntil;
    // A positive value is a deadline on the pace's clock, so the block's arrival is taken off: a
    // deadline of 5000 for an arrival at 1000 is recorded as 4000.
    render.budgets.push_back(until > 0 ? until - sampler.blockArrival : until == vSampler::kWaitUnknown ? -1 : 0);
    render.left.insert(render.left.end(), outputs[0].begin(), outputs[0].end());
    render.right.insert(render.right.end(), outputs[1].begin(), outputs[1].end());
}

// While it lives, the sampler's holds for want of data go into the render, by the block under
// way (the one Record comes to next).
class HoldsWatched {
public:
    HoldsWatched(vSampler& sampler, Render& render) : sampler_(sampler) {
        // Holds are added during the audio call; the reserve keeps the first 16384 of them from
        // allocating there.
        render.holds.reserve(1 << 14);
        sampler.readHoldContext = &render;
        sampler.readHoldSeen = [](void* context, int64_t need, int64_t ready) {
            auto& into = *static_cast<Render*>(context);
            // Record adds one judgement after each block, so the length of judged is the index of
            // the block under way: during the third block it is 2.
            into.holds.push_back({static_cast<int64_t>(into.judged.size()), need, ready});
        };
    }
    ~HoldsWatched() {
        // The function goes before its context, the reverse of the set-up, so it is never
        // installed without a render to write to.
        sampler_.readHoldSeen = nullptr;
        sampler_.readHoldContext = nullptr;
    }
    HoldsWatched(const HoldsWatched&) = delete;
    HoldsWatched& operator=(const HoldsWatched&) = delete;

private:
    vSampler& sampler_;
};

}  // namespace

VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    return opcode == audioMasterGetCurrentProcessLevel ? answeredLevel : 0;
}

void Prepare(vSampler& sampler, const HostPace& pace, int32_t block) {
    // Set before the calls below, so that a question the sampler asks during set-up already gets
    // this pace's answer.
    answeredLevel = pace.level;
    sampler.setSampleRate(static_cast<float>(pace.rate));
    sampler.setBlockSize(block);
    sampler.resume();
}

Render Play(vSampler& sampler, const HostPace& pace, int32_t block, int64_t frames,
            const std::function<void(int64_t first, vsthost::EventList& events)>& events) {
    answeredLevel = pace.level;
    int64_t clockNanos = 0;
    sampler.pace.SetClock([](void* clock) { return *static_cast<int64_t*>(clock); }, &clockNanos);
    std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(static_cast<size_t>(block)));
    std::vector<float*> pointers;
    for (auto& output : outputs) pointers.push_back(output.data());
    // The step for a whole period: 8 blocks of 512 frames at 48 kHz in real time are about 85.3
    // ms.
    const auto periodNanos = std::llround(pace.blockTime * 1e9 * block * pace.period / pace.rate);
    const auto liveNanos = std::llround(1e9 * block / pace.rate);
    Render render;
    // Declared after render, so it is destroyed first and the hooks are gone before the render is.
    const HoldsWatched watched(sampler, render);
    // Blocks are always whole, so the output runs past frames when that is not a multiple of
    // block.
    for (int64_t first = 0, n = 0; first < frames; first += block, ++n) {
        vsthost::EventList list;
        events(first, list);
        sampler.processEvents(list.list());
        sampler.processReplacing(nullptr, pointers.data(), block);
        Record(sampler, outputs, render);
        const int64_t paced = n + 1 - pace.liveFirst;  // blocks of the pace done
        // With a burst of 4 and a period of 1, the clock stands still after the first three blocks
        // and moves after the fourth, so four blocks arrive at the same time.
        if (paced <= 0) clockNanos += liveNanos;
        else if (paced >= pace.burst && paced % pace.period == 0) clockNanos += periodNanos;
    }
    // The clock is a local variable, so the sampler must let go of it before this function
    // returns.
    sampler.pace.SetClock(nullptr, nullptr);
    render.waits = sampler.readWaits.load();
    return render;
}

LiveRender PlayOnTheClock(vSampler& sampler, const HostPace& pace, int32_t block, int64_t frames,
                          const std::function<void(int64_t first, vsthost::EventList& events)>& events) {
    answeredLevel = pace.level;
    LiveRender render;
    int64_t scheduledNanos = 0;
    if (pace.scheduledClock)
        sampler.pace.SetClock([](void* clock) { return *static_cast<int64_t*>(clock); }, &scheduledNanos);
    const HoldsWatched watched(sampler, render);
    // The thread uses this function's variables by reference; the join below keeps them alive and
    // makes the results readable here.
    std::thread host([&] {
        // As a host's audio thread runs: above the normal threads, where the system allows it.
        sched_param param{};
        param.sched_priority = kHostPriority;
        // A refusal is no error: the thread runs on at normal priority and the render says so.
        render.realTimeThread = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
        std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(static_cast<size_t>(block)));
        std::vector<float*> pointers;
        for (auto& output : outputs) pointers.push_back(output.data());
        using Clock = std::chrono::steady_clock;
        const auto blockLength = std::chrono::nanoseconds(std::llround(pace.blockTime * 1e9 * block / pace.rate));
        const auto liveLength = std::chrono::nanoseconds(std::llround(1e9 * block / pace.rate));
        const Clock::time_point start = Clock::now();
        const Clock::time_point pacedStart = start + liveLength * pace.liveFirst;
        Clock::time_point due = start;  // when the host means the block to come
        for (int64_t first = 0, n = 0; first < frames; first += block, ++n) {
            const int64_t paced = n - pace.liveFirst;  // blocks of the pace before this one
            if (paced < 0)
                due = start + liveLength * n;
            else if (paced >= pace.burst && paced % pace.period == 0)
                due = pacedStart + blockLength * (paced - std::max(pace.burst - 1, 0));
            std::this_thread::sleep_until(due);
            // The intended time, not the actual one, and set before the calls in which the pace
            // reads it.
            scheduledNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(due - start).count();
            render.scheduled.push_back(scheduledNanos);
            vsthost::EventList list;
            events(first, list);
            sampler.processEvents(list.list());
            sampler.processReplacing(nullptr, pointers.data(), block);
            Record(sampler, outputs, render);
        }
    });
    host.join();
    if (pace.scheduledClock) sampler.pace.SetClock(nullptr, nullptr);
    render.waits = sampler.readWaits.load();
    return render;
}

size_t FirstDifference(const Render& a, const Render& b, size_t frames) {
    // Only the common length is compared, so renders of different lengths can still count as
    // equal; callers check the sizes themselves.
    frames = std::min({frames, a.left.size(), b.left.size()});
    for (size_t i = 0; i < frames; ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i]) return i;
    return frames;
}

}  // namespace paced_host
