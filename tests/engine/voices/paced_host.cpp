#include "paced_host.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace paced_host {

VstInt32 answeredLevel = kVstProcessLevelUnknown;

namespace {

// What a block left: its output pair 1, the pace's judgement and the wait it allowed.
void Record(const vSampler& sampler, const std::vector<std::vector<float>>& outputs, Render& render) {
    const vRenderPace::vJudged judged = sampler.pace.Judged();
    render.judged += judged == vRenderPace::vJudged::kAhead ? 'a' : judged == vRenderPace::vJudged::kLive ? 'l' : 'u';
    const int64_t until = sampler.readWaitUntil;
    render.budgets.push_back(until > 0 ? until - sampler.blockArrival : until == vSampler::kWaitUnknown ? -1 : 0);
    render.left.insert(render.left.end(), outputs[0].begin(), outputs[0].end());
    render.right.insert(render.right.end(), outputs[1].begin(), outputs[1].end());
}

}  // namespace

VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    return opcode == audioMasterGetCurrentProcessLevel ? answeredLevel : 0;
}

void Prepare(vSampler& sampler, const HostPace& pace, int32_t block) {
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
    const auto periodNanos = std::llround(pace.blockTime * 1e9 * block * pace.period / pace.rate);
    const auto liveNanos = std::llround(1e9 * block / pace.rate);
    Render render;
    for (int64_t first = 0, n = 0; first < frames; first += block, ++n) {
        vsthost::EventList list;
        events(first, list);
        sampler.processEvents(list.list());
        sampler.processReplacing(nullptr, pointers.data(), block);
        Record(sampler, outputs, render);
        const int64_t paced = n + 1 - pace.liveFirst;  // blocks of the pace done
        if (paced <= 0) clockNanos += liveNanos;
        else if (paced >= pace.burst && paced % pace.period == 0) clockNanos += periodNanos;
    }
    sampler.pace.SetClock(nullptr, nullptr);
    render.waits = sampler.readWaits.load();
    return render;
}

LiveRender PlayOnTheClock(vSampler& sampler, const HostPace& pace, int32_t block, int64_t frames,
                          const std::function<void(int64_t first, vsthost::EventList& events)>& events) {
    answeredLevel = pace.level;
    LiveRender render;
    std::thread host([&] {
        // As a host's audio thread runs: above the normal threads, where the system allows it.
        sched_param param{};
        param.sched_priority = kHostPriority;
        render.realTimeThread = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
        std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(static_cast<size_t>(block)));
        std::vector<float*> pointers;
        for (auto& output : outputs) pointers.push_back(output.data());
        using Clock = std::chrono::steady_clock;
        const auto blockLength = std::chrono::nanoseconds(std::llround(pace.blockTime * 1e9 * block / pace.rate));
        const auto liveLength = std::chrono::nanoseconds(std::llround(1e9 * block / pace.rate));
        const Clock::time_point start = Clock::now();
        const Clock::time_point pacedStart = start + liveLength * pace.liveFirst;
        for (int64_t first = 0, n = 0; first < frames; first += block, ++n) {
            const int64_t paced = n - pace.liveFirst;  // blocks of the pace before this one
            if (paced < 0)
                std::this_thread::sleep_until(start + liveLength * n);
            else if (paced >= pace.burst && paced % pace.period == 0)
                std::this_thread::sleep_until(pacedStart + blockLength * (paced - std::max(pace.burst - 1, 0)));
            vsthost::EventList list;
            events(first, list);
            const int64_t waitsBefore = sampler.readWaits.load();
            const Clock::time_point called = Clock::now();
            sampler.processEvents(list.list());
            sampler.processReplacing(nullptr, pointers.data(), block);
            const int64_t took = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - called).count();
            if (sampler.readWaits.load() != waitsBefore && took > render.longestWaitingCallNanos) {
                render.longestWaitingCallNanos = took;
                render.longestWaitingCallBlock = n;
            }
            Record(sampler, outputs, render);
        }
    });
    host.join();
    render.waits = sampler.readWaits.load();
    return render;
}

size_t FirstDifference(const Render& a, const Render& b, size_t frames) {
    frames = std::min({frames, a.left.size(), b.left.size()});
    for (size_t i = 0; i < frames; ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i]) return i;
    return frames;
}

}  // namespace paced_host
