#include "paced_host.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace paced_host {

VstInt32 answeredLevel = kVstProcessLevelUnknown;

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
    Render render;
    for (int64_t first = 0, n = 0; first < frames; first += block, ++n) {
        vsthost::EventList list;
        events(first, list);
        sampler.processEvents(list.list());
        sampler.processReplacing(nullptr, pointers.data(), block);
        render.ahead.push_back(sampler.pace.Ahead());
        render.left.insert(render.left.end(), outputs[0].begin(), outputs[0].end());
        render.right.insert(render.right.end(), outputs[1].begin(), outputs[1].end());
        if (n + 1 >= pace.burst && (n + 1) % pace.period == 0) clockNanos += periodNanos;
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
        const Clock::time_point start = Clock::now();
        for (int64_t first = 0, n = 0; first < frames; first += block, ++n) {
            if (n >= pace.burst) std::this_thread::sleep_until(start + blockLength * (n - std::max(pace.burst - 1, 0)));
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
            render.ahead.push_back(sampler.pace.Ahead());
            render.left.insert(render.left.end(), outputs[0].begin(), outputs[0].end());
            render.right.insert(render.right.end(), outputs[1].begin(), outputs[1].end());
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
