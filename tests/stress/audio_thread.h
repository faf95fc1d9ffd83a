#pragma once
// The host's audio thread of the stress tests: short blocks with a stream of note-ons and
// note-offs while another thread edits. BROVANTA_STRESS_SECONDS sets the time per edit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "engine/voices/note_fixture.h"
#include "engine/host_interface/tolvsampler.h"

namespace stress_testing {

using note_testing::NoteOff;
using note_testing::NoteOn;

inline double SecondsPerEdit() {
    const char* text = std::getenv("BROVANTA_STRESS_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 1.0;
}

// Plays one instance as a host's audio thread does until stopped: a note-on or note-off
// every block of 32 frames over a few keys, all outputs read for non-finite values. With
// outputPairs, every block also carries the tracker host's command that moves the
// instrument to another output pair. The plug-in's clock says the host plays in real time
// for 1000 blocks, then renders a hundred times faster for 1000, and so on: voices of a
// library folder play their heads, and where a head ends before its read they hold in real
// time and wait for the read in the fast stretches. Without aheadStretches the host plays in
// real time throughout.
class AudioThread {
public:
    explicit AudioThread(vSampler& sampler, bool outputPairs = false, bool aheadStretches = true)
        : sampler(sampler), outputPairs(outputPairs), aheadStretches(aheadStretches), thread([this] { Run(); }) {}
    ~AudioThread() { Stop(); }

    void Stop() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    int64_t Blocks() const { return blocks; }
    bool SawNonFinite() const { return nonFinite; }

private:
    void Run() {
        constexpr int32_t kFrames = 32;
        std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(kFrames));
        std::vector<float*> pointers;
        for (auto& output : outputs) pointers.push_back(output.data());
        VstMidiEvent event{};
        VstEvent command{};
        VstEvents list{};
        list.numEvents = outputPairs ? 2 : 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&event);
        list.events[1] = &command;
        int64_t clockNanos = 0;
        sampler.pace.SetClock([](void* clock) { return *static_cast<int64_t*>(clock); }, &clockNanos);
        constexpr int64_t kBlockNanos = 1000000000LL * kFrames / 44100;
        for (uint32_t n = 0; !stop; ++n) {
            clockNanos += !aheadStretches || n / 1000 % 2 == 0 ? kBlockNanos : kBlockNanos / 100;
            const int32_t key = 48 + static_cast<int32_t>(n * 7 % 25);
            event = note_testing::MidiEvent(n % 3 == 2 ? NoteOff(key) : NoteOn(key, 60 + static_cast<int32_t>(n % 60)));
            command = note_testing::HostCommandEvent(0, {note_testing::Command(kOutputPairCode, 0, static_cast<int32_t>(n % 4))});
            sampler.processEvents(&list);
            sampler.processReplacing(nullptr, pointers.data(), kFrames);
            for (const auto& output : outputs)
                for (const float v : output)
                    if (!std::isfinite(v)) nonFinite = true;
            ++blocks;
        }
        sampler.pace.SetClock(nullptr, nullptr);
    }

    static constexpr int32_t kOutputPairCode = 29;
    vSampler& sampler;
    const bool outputPairs;
    const bool aheadStretches;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::atomic<bool> nonFinite{false};
    std::thread thread;
};

// Lets the threads of a stress test run for SecondsPerEdit(), and on until seen() says that
// what the test counts has happened (on a busy machine a thread may start late).
inline void RunStressTimeUntil(const std::function<bool()>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SecondsPerEdit());
    while (std::chrono::steady_clock::now() < end || !seen()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Runs edit(0), edit(1), ... for SecondsPerEdit(), and on until the audio thread that plays
// the sampler meanwhile has played a block (on a busy machine it may start late), then checks
// that both sides ran and that nothing played went non-finite.
inline void EditWhilePlaying(vSampler& sampler, const std::function<void(int64_t)>& edit, bool outputPairs = false) {
    AudioThread thread(sampler, outputPairs);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SecondsPerEdit());
    int64_t n = 0;
    while (std::chrono::steady_clock::now() < end || thread.Blocks() == 0) edit(n++);
    thread.Stop();
    EXPECT_GT(thread.Blocks(), 0);
    EXPECT_GT(n, 0);
    EXPECT_FALSE(thread.SawNonFinite());
}

// The same while two instances play, each on an audio thread of its own.
inline void EditWhileBothPlay(vSampler& first, vSampler& second, const std::function<void(int64_t)>& edit) {
    AudioThread one(first);
    AudioThread two(second);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SecondsPerEdit());
    int64_t n = 0;
    while (std::chrono::steady_clock::now() < end || one.Blocks() == 0 || two.Blocks() == 0) edit(n++);
    two.Stop();
    one.Stop();
    EXPECT_GT(one.Blocks(), 0);
    EXPECT_GT(two.Blocks(), 0);
    EXPECT_GT(n, 0);
    EXPECT_FALSE(one.SawNonFinite());
    EXPECT_FALSE(two.SawNonFinite());
}

}  // namespace stress_testing
