// A host that renders faster than real time hears every note of a library folder, however
// slowly the worker reads, unless it says it plays in real time (it is taken at its word):
// the demo's first bar, whose notes are the first of their samples, sounds as an offline
// host renders it. A host that plays in real time, however it fills its buffers, never has
// an audio call wait for a read while its voices play the heads read with the listing.
#include "engine/host_interface/sampler_fixture.h"
#include "engine/voices/paced_host.h"
#include "engine/voices/render_pace.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_reads.h"
#include "support/pcm_wave.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_bank.h"
#include "tools/demo/demo_phrase.h"
#include "tools/host/event_list.h"
#include "tools/host/midi_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kPaceRate = 44100;
constexpr int32_t kPaceBlock = 512;

using paced_host::HostPace;
using paced_host::Render;

// How the hub's worker reads what the notes ask for: as soon as it can, not at all while the
// host plays, or only once an audio call waits for a read (slower than any render).
enum class Reader { kFree, kHeld, kSlow };

// Holds the sample reader's gate from another thread until the sampler's audio thread waits
// for a read, so that no read ends before a voice needs it.
class SlowReader {
public:
    explicit SlowReader(const vSampler& sampler) : thread([this, &sampler] { Hold(sampler); }) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return holding; });
    }
    ~SlowReader() {
        over = true;
        thread.join();
    }

private:
    void Hold(const vSampler& sampler) {
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        {
            const std::lock_guard<std::mutex> lock(mutex);
            holding = true;
        }
        changed.notify_all();
        while (sampler.readWaits.load() == 0 && !over) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    std::atomic<bool> over{false};
    std::thread thread;
};

// The pace's judgement of hosts that call at their own pace: each host is a list of gaps
// between block arrivals, in blocks' lengths (0: back to back), and the judgement expected
// after each block (u: unjudged, a: ahead, l: live).
TEST(RenderPace, JudgesHostsByRunsOfBlocks) {
    const struct {
        const char* what;
        int32_t block;
        std::vector<double> gaps;  // before each block after the first
        const char* judged;        // after each block, the first included
    } hosts[] = {
        {"live, 512 frames", 512, {1, 1, 1, 1, 1}, "uuuull"},
        {"live, 4096 frames", 4096, {1, 1}, "uul"},
        {"an export of 512 frames", 512, {0, 0, 0, 0, 0}, "uuuuaa"},
        {"an export of 4096 frames", 4096, {0, 0, 0}, "uuaa"},
        {"a live fill of eight blocks, then real time", 512, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, "uuuuaaaaaaal"},
        {"an export that stalls for a block", 512, {0, 0, 0, 0, 0, 1, 0, 0}, "uuuuaaaaa"},
        {"a live host that starts an export", 4096, {1, 1, 0, 0, 0}, "uuluaa"},
        {"a live host that cuts its periods into calls", 512, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 8}, "uuuulluuuaaaaa"},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        vRenderPace pace;
        int64_t now = 0;
        pace.SetClock([](void* clock) { return *static_cast<int64_t*>(clock); }, &now);
        const int64_t length = int64_t{host.block} * 1'000'000'000 / kPaceRate;
        std::string judged;
        for (size_t n = 0; n <= host.gaps.size(); ++n) {
            if (n > 0) now += static_cast<int64_t>(host.gaps[n - 1] * static_cast<double>(length));
            pace.Arrive();
            pace.Carry(host.block, kPaceRate);
            judged += pace.Judged() == vRenderPace::vJudged::kAhead  ? 'a'
                      : pace.Judged() == vRenderPace::vJudged::kLive ? 'l'
                                                                      : 'u';
        }
        EXPECT_EQ(judged, host.judged);
    }
}

// The demo library written into a folder of the test's own, and the bank chunk naming it;
// with a long pad, program 0 plays a wave of its own whose notes outlast their heads.
struct DemoFiles {
    explicit DemoFiles(bool longPad = false) {
        std::string why;
        std::string pad;
        if (longPad) {
            pad = (dir.path() / "Long pad.wav").string();
            const testing_support::PcmWave wave{.frames = 8 * 44100};
            EXPECT_TRUE(testing_support::WritePcmWave(pad, wave, [](int64_t frame, int32_t channel) {
                const double t = static_cast<double>(frame);
                return 0.3 * std::sin(0.0213 * t + channel) + 0.2 * std::sin(0.00411 * t + 1e-9 * t * t);
            }));
        }
        bank = demo::MakeDemoBank(dir.path() / "library", {}, pad, why);
        EXPECT_FALSE(bank.empty()) << why;
    }
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    std::vector<uint8_t> bank;
};

// The first `frames` frames of the events from a fresh instance with the demo bank
// restored (and `prepare` run on it): the events go with the blocks they fall into.
Render RenderDemo(DemoFiles& files, const HostPace& pace, Reader reader, const vsthost::MidiSequence& phrase,
                  int64_t frames, const std::function<void(vSampler&)>& prepare = nullptr) {
    vSampler sampler(&paced_host::Callback);
    paced_host::Prepare(sampler, pace, kPaceBlock);
    EXPECT_NE(sampler.setChunk(files.bank.data(), static_cast<VstInt32>(files.bank.size()), false), 0);
    if (prepare) prepare(sampler);

    std::unique_lock<vSampleReads::vGate> held(vSampleReads::Gate(), std::defer_lock);
    if (reader == Reader::kHeld) held.lock();
    std::optional<SlowReader> slow;
    if (reader == Reader::kSlow) slow.emplace(sampler);
    size_t next = 0;
    return paced_host::Play(sampler, pace, kPaceBlock, frames, [&](int64_t start, vsthost::EventList& events) {
        for (; next < phrase.messages.size(); ++next) {
            const auto at = static_cast<int64_t>(std::llround(phrase.messages[next].seconds * pace.rate));
            if (at >= start + kPaceBlock) break;
            events.add(phrase.messages[next].bytes, static_cast<VstInt32>(at - start));
        }
    });
}

// The demo's first bar: four beats at the phrase's tempo.
int64_t FirstBarFrames() { return std::llround(4 * 60.0 / demo::kPhraseTempo * kPaceRate); }

TEST(RenderPace, AHostRenderingFasterThanRealTimeHearsEveryNoteOfTheFirstBar) {
    DemoFiles files(true);
    const vsthost::MidiSequence phrase = vsthost::parseMidiFile(demo::MakeDemoPhrase());
    const Render offline = RenderDemo(files, {kVstProcessLevelOffline, 1.0}, Reader::kFree, phrase, FirstBarFrames());
    const struct {
        const char* what;
        HostPace pace;
    } hosts[] = {
        {"answers offline", {kVstProcessLevelOffline, 1.0}},
        {"answers unknown", {kVstProcessLevelUnknown, 0.01}},
        {"answers prefetch, at a third of real time", {kVstProcessLevelPrefetch, 0.3}},
    };
    for (const auto& host : hosts) {
        for (const Reader reader : {Reader::kFree, Reader::kSlow}) {
            if (host.pace.level == kVstProcessLevelOffline && reader == Reader::kFree) continue;
            SCOPED_TRACE(std::string(host.what) + (reader == Reader::kSlow ? ", the worker reading only once a voice waits" : ""));
            const Render fast = RenderDemo(files, host.pace, reader, phrase, FirstBarFrames());
            ASSERT_EQ(fast.left.size(), offline.left.size());
            EXPECT_EQ(paced_host::FirstDifference(fast, offline, fast.left.size()), fast.left.size())
                << "first frame that differs from the offline render";
            if (reader == Reader::kSlow) {
                EXPECT_GT(fast.waits, 0) << "a voice reached the end of its head";
            }
        }
    }
}

// Hosts that play in real time while the worker cannot read: one calling at real-time pace,
// ones that fill their first four or eight blocks at once, and one that cuts each period of
// 4096 frames at 48 kHz into calls of 512 back to back. Notes on samples of a freshly listed
// library in the sixth block (where a fill of eight or a split period looks like rendering
// ahead) sound in that block from their heads. A note on a sample without a head in the ninth
// block, the first at real-time pace again, makes its call wait only where the host answers
// unknown and its mark of rendering ahead has not ended yet (one block at real-time pace does
// not end it): half a block at most, which the live tests time.
TEST(RenderPace, AHostPlayingInRealTimeWaitsForAReadOnlyUntilItIsJudgedLive) {
    DemoFiles files;
    constexpr int64_t kNotesBlock = 5;
    constexpr int64_t kHeadlessBlock = 8;
    // Every voice stays within its head.
    constexpr int64_t kBlocks = 19;
    const auto unloadHat = [](vSampler& sampler) {
        vInstr* drums = sampler.ownLibrary->GetInstr(0, demo::kDrumProgram);
        ASSERT_NE(drums, nullptr);
        for (int32_t i = 0; i < drums->samples.GetCount(); ++i)
            if (drums->samples[i]->header.keyLow == demo::kHatKey) drums->UnloadSample(drums->samples[i]);
    };
    const struct {
        const char* what;
        HostPace pace;
        bool looksAhead;  // in the notes' block
    } hosts[] = {
        {"real time", {kVstProcessLevelUnknown, 1.0}, false},
        {"four blocks at once, then real time", {kVstProcessLevelRealtime, 1.0, 4}, false},
        {"eight blocks at once, then real time, answering unknown", {kVstProcessLevelUnknown, 1.0, 8}, true},
        {"eight blocks at once, then real time, answering real time", {kVstProcessLevelRealtime, 1.0, 8}, true},
        {"periods cut into calls, answering unknown", {kVstProcessLevelUnknown, 1.0, 0, 8, 48000}, true},
        {"periods cut into calls, answering real time", {kVstProcessLevelRealtime, 1.0, 0, 8, 48000}, true},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        const auto at = [&host](int64_t block) { return static_cast<double>(block * kPaceBlock + 100) / host.pace.rate; };
        const vsthost::MidiSequence notes{{{0.0, {0xC1, demo::kPluckProgram}},
                                           {0.0, {0xC2, demo::kDrumProgram}},
                                           {at(kNotesBlock), {0x90, 48, 100}},
                                           {at(kNotesBlock), {0x91, 57, 100}},
                                           {at(kNotesBlock), {0x92, demo::kKickKey, 100}},
                                           {at(kHeadlessBlock), {0x92, demo::kHatKey, 100}}},
                                          vsthost::TempoMap(120.0)};
        const Render played =
            RenderDemo(files, host.pace, Reader::kHeld, notes, kBlocks * kPaceBlock, unloadHat);
        EXPECT_EQ(played.ahead[kNotesBlock], host.looksAhead);
        EXPECT_EQ(played.ahead[kHeadlessBlock], host.looksAhead);
        EXPECT_EQ(played.waits, host.pace.level == kVstProcessLevelUnknown && host.looksAhead ? 1 : 0);
        float peak = 0.0f;
        for (int64_t i = kNotesBlock * kPaceBlock; i < (kNotesBlock + 1) * kPaceBlock; ++i)
            peak = std::max(peak, std::fabs(played.left[i]));
        EXPECT_GT(peak, 0.01f) << "the notes sound in their first block";
    }
}

}  // namespace
