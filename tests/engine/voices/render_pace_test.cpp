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

// Gaps between block arrivals in blocks' lengths (0: back to back), `count` times over.
struct Gaps {
    int32_t count;
    double gap;
};

// Judgements written as runs: uuuull is "4u2l".
std::string Runs(const std::string& judged) {
    std::string runs;
    for (size_t i = 0; i < judged.size();) {
        size_t end = i;
        while (end < judged.size() && judged[end] == judged[i]) ++end;
        runs += (end - i > 1 ? std::to_string(end - i) : "") + judged[i];
        i = end;
    }
    return runs;
}

// The pace's judgement of hosts that call at their own pace, on a clock the test moves: each
// host is its blocks' gaps and the judgement expected after each block (u: unjudged, a: ahead,
// l: live). A live host never builds a lead of a period, however it cuts or fills it, or a
// long lead that would outlast live play after a pause or an export, and its first five
// blocks at once, when it starts or when its transport starts, never mark it; an export at
// least five times faster than real time builds one of 9,216 frames within its first 0.3 s at
// any rate and block size, is marked once it has also come fast more than four times in a
// row, and keeps the mark through a stall.
TEST(RenderPace, JudgesHostsByTheirLeadOverTheClock) {
    const auto period = [](int32_t calls, double late, int32_t periods) {
        std::vector<Gaps> gaps;
        for (int32_t p = 0; p < periods; ++p) {
            if (p > 0) gaps.push_back({1, calls + (p % 2 == 1 ? late : -late)});
            gaps.push_back({calls - 1, 0});
        }
        return gaps;
    };
    const struct {
        const char* what;
        int32_t block;
        int32_t rate;
        std::vector<Gaps> gaps;  // before each block after the first
        const char* judged;      // after each block, the first included, as runs
    } hosts[] = {
        {"live, 512 frames", 512, 44100, {{5, 1}}, "4u2l"},
        {"live, 4096 frames", 4096, 44100, {{2, 1}}, "u2l"},
        {"live, 64 frames, the clock a tenth of a percent fast, for five minutes", 64, 44100, {{207000, 0.999}},
         "28u206973l"},
        {"an export of 512 frames", 512, 44100, {{40, 0}}, "19u22a"},
        {"an export of 512 frames at 96 kHz", 512, 96000, {{40, 0}}, "19u22a"},
        {"an export of 64 frames five times faster than real time", 64, 44100, {{200, 0.2}}, "192u9a"},
        {"an export of 4096 frames", 4096, 44100, {{6, 0}}, "5u2a"},
        {"a live fill of five blocks of 4096 frames, then real time", 4096, 44100, {{4, 0}, {4, 1}}, "9u"},
        {"an export that stalls for two blocks", 512, 44100, {{39, 0}, {1, 3}, {3, 0}}, "19u25a"},
        {"a live fill of 16 blocks, then real time", 512, 44100, {{15, 0}, {6, 1}}, "19u3l"},
        {"periods of 4096 frames cut into 8 calls", 512, 48000, period(8, 0, 6), "8u40l"},
        {"periods of 8192 frames cut into 16 calls, every other 46 ms late", 512, 44100, period(16, 4, 6),
         "16u80l"},
        {"a live host that starts an export", 4096, 44100, {{2, 1}, {6, 0}}, "u4l2u2a"},
        {"a live host whose transport starts with five blocks at once", 4096, 44100, {{2, 1}, {4, 0}, {6, 1}},
         "u4l8u"},
        {"an export, then live play", 4096, 44100, {{11, 0}, {10, 1}}, "5u15aul"},
        {"live, a pause of a minute, a fill of 16 blocks", 512, 44100, {{5, 1}, {1, 5168}, {15, 0}, {3, 1}},
         "4u21l"},
        {"live, a pause of a minute, an export", 512, 44100, {{5, 1}, {1, 5168}, {21, 0}}, "4u19l2u3a"},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        vRenderPace pace;
        int64_t now = 0;
        pace.SetClock([](void* clock) { return *static_cast<int64_t*>(clock); }, &now);
        const double length = static_cast<double>(host.block) * 1e9 / host.rate;
        std::string judged;
        const auto block = [&] {
            pace.Arrive();
            pace.Carry(host.block, host.rate);
            judged += pace.Judged() == vRenderPace::vJudged::kAhead  ? 'a'
                      : pace.Judged() == vRenderPace::vJudged::kLive ? 'l'
                                                                      : 'u';
        };
        block();
        double clock = 0;
        for (const Gaps& gaps : host.gaps) {
            for (int32_t n = 0; n < gaps.count; ++n) {
                clock += gaps.gap * length;
                now = std::llround(clock);
                block();
            }
        }
        EXPECT_EQ(Runs(judged), host.judged);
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

// The phrase `frames` frames later.
vsthost::MidiSequence Later(vsthost::MidiSequence phrase, int64_t frames) {
    for (vsthost::TimedMessage& message : phrase.messages) message.seconds += static_cast<double>(frames) / kPaceRate;
    return phrase;
}

TEST(RenderPace, AHostRenderingFasterThanRealTimeHearsEveryNoteOfTheFirstBar) {
    DemoFiles files(true);
    const vsthost::MidiSequence phrase = vsthost::parseMidiFile(demo::MakeDemoPhrase());
    const struct {
        const char* what;
        HostPace pace;
    } hosts[] = {
        {"answers offline", {kVstProcessLevelOffline, 1.0}},
        {"answers unknown", {kVstProcessLevelUnknown, 0.01}},
        {"answers unknown, after a second of live play",
         {.level = kVstProcessLevelUnknown, .blockTime = 0.01, .liveFirst = 86}},
        {"answers prefetch, at a third of real time", {kVstProcessLevelPrefetch, 0.3}},
    };
    for (const auto& host : hosts) {
        // Live play before the export plays nothing; the phrase starts with the export.
        const int64_t live = int64_t{host.pace.liveFirst} * kPaceBlock;
        const vsthost::MidiSequence played = Later(phrase, live);
        const Render offline =
            RenderDemo(files, {kVstProcessLevelOffline, 1.0}, Reader::kFree, played, live + FirstBarFrames());
        for (const Reader reader : {Reader::kFree, Reader::kSlow}) {
            if (host.pace.level == kVstProcessLevelOffline && reader == Reader::kFree) continue;
            SCOPED_TRACE(std::string(host.what) + (reader == Reader::kSlow ? ", the worker reading only once a voice waits" : ""));
            const Render fast = RenderDemo(files, host.pace, reader, played, live + FirstBarFrames());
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
// ones that fill their first four or eight blocks at once, and ones that cut each period (4096
// frames at 48 kHz, 8,192 at 44.1 kHz) into calls of 512 back to back. Notes on samples of a
// freshly listed library in the sixth block (inside a fill of eight or a cut period) sound in
// that block from their heads. A note on a sample without a head in the ninth block may have
// its call wait only where the host answers unknown and the pace has not seen it at real-time
// pace 40 ms after its first block yet (the first block at real-time pace after a fill of
// eight, a call in the first period of 8,192 frames): for three eighths of a block at most,
// counted from the call's arrival. None is taken for rendering ahead; a host that cuts its
// periods of 4096 frames is judged live from its second period on.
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
        const char* judged;  // in the notes' block and in the headless note's
        bool mayWait;        // in the headless note's block
    } hosts[] = {
        {"real time", {kVstProcessLevelUnknown, 1.0}, "ll", false},
        {"four blocks at once, then real time", {kVstProcessLevelRealtime, 1.0, 4}, "ul", false},
        {"eight blocks at once, then real time, answering unknown", {kVstProcessLevelUnknown, 1.0, 8}, "uu", true},
        {"eight blocks at once, then real time, answering real time", {kVstProcessLevelRealtime, 1.0, 8}, "uu", false},
        {"periods of 4096 cut into calls, answering unknown", {kVstProcessLevelUnknown, 1.0, 0, 8, 48000}, "ul", false},
        {"periods of 4096 cut into calls, answering real time", {kVstProcessLevelRealtime, 1.0, 0, 8, 48000}, "ul",
         false},
        {"periods of 8192 cut into calls, answering unknown", {kVstProcessLevelUnknown, 1.0, 0, 16}, "uu", true},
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
        EXPECT_EQ(std::string({played.judged[kNotesBlock], played.judged[kHeadlessBlock]}), host.judged);
        // What the plug-in allowed; whether the call then waited depends on the machine.
        const int64_t allowed = played.budgets[kHeadlessBlock];
        if (host.mayWait) {
            EXPECT_GT(allowed, 0);
            EXPECT_LE(allowed, 375'000'000LL * kPaceBlock / host.pace.rate);
        } else {
            EXPECT_EQ(allowed, 0);
        }
        EXPECT_LE(played.waits, host.mayWait ? 1 : 0);
        EXPECT_EQ(played.judged.find('a'), std::string::npos) << played.judged;
        float peak = 0.0f;
        for (int64_t i = kNotesBlock * kPaceBlock; i < (kNotesBlock + 1) * kPaceBlock; ++i)
            peak = std::max(peak, std::fabs(played.left[i]));
        EXPECT_GT(peak, 0.01f) << "the notes sound in their first block";
    }
}

}  // namespace
