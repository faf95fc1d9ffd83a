// A host that renders faster than real time hears every note of a library folder, whatever
// it answers when asked its process level: the demo's first bar, whose notes are the first
// of their samples, sounds as an offline host renders it. A host that plays in real time
// never waits for a read, also when it fills its first blocks in a burst.
#include "engine/host_interface/sampler_fixture.h"
#include "instruments/samples/sample_reads.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_bank.h"
#include "tools/demo/demo_phrase.h"
#include "tools/host/event_list.h"
#include "tools/host/midi_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPaceRate = 44100;
constexpr int32_t kPaceBlock = 512;
constexpr int64_t kBlockNanos = int64_t{1000000000} * kPaceBlock / kPaceRate;

// What the test's host answers when asked its process level.
VstInt32 answeredLevel = kVstProcessLevelUnknown;

VstIntPtr PaceHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    return opcode == audioMasterGetCurrentProcessLevel ? answeredLevel : 0;
}

// How the host calls the audio thread: the share of each block's length that passes on the
// plug-in's clock per block (1 real time, 0.01 a hundred times faster), after `burst`
// blocks that come at once; with holdReader the worker cannot install what it reads.
struct HostPace {
    VstInt32 level;
    double blockTime;
    int32_t burst = 0;
    bool holdReader = false;
};

// The demo library written into a folder of the test's own, and the bank chunk naming it.
struct DemoFiles {
    DemoFiles() {
        std::string why;
        bank = demo::MakeDemoBank(dir.path() / "library", {}, "", why);
        EXPECT_FALSE(bank.empty()) << why;
    }
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    std::vector<uint8_t> bank;
};

// The first `frames` frames of the events from a fresh instance with the demo bank
// restored: the events go with the blocks they fall into. Output pair 1, where the demo
// sounds.
struct DemoRender {
    std::vector<float> left, right;
    int32_t blocksWithWaitingNotes = 0;
};

DemoRender RenderDemo(DemoFiles& files, const HostPace& pace, const vsthost::MidiSequence& phrase, int64_t frames) {
    answeredLevel = pace.level;
    vSampler sampler(&PaceHost);
    int64_t clockNanos = 0;
    sampler.pace.SetClock([](void* clock) { return *static_cast<int64_t*>(clock); }, &clockNanos);
    sampler.setSampleRate(static_cast<float>(kPaceRate));
    sampler.setBlockSize(kPaceBlock);
    sampler.resume();
    EXPECT_NE(sampler.setChunk(files.bank.data(), static_cast<VstInt32>(files.bank.size()), false), 0);

    std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(kPaceBlock));
    std::vector<float*> pointers;
    for (auto& output : outputs) pointers.push_back(output.data());
    DemoRender render;
    std::unique_lock<std::recursive_mutex> reader(vSampleReads::Gate(), std::defer_lock);
    if (pace.holdReader) reader.lock();
    size_t next = 0;
    for (int64_t start = 0, block = 0; start < frames; start += kPaceBlock, ++block) {
        vsthost::EventList events;
        for (; next < phrase.messages.size(); ++next) {
            const auto at = static_cast<int64_t>(std::llround(phrase.messages[next].seconds * kPaceRate));
            if (at >= start + kPaceBlock) break;
            events.add(phrase.messages[next].bytes, static_cast<VstInt32>(at - start));
        }
        sampler.processEvents(events.list());
        sampler.processReplacing(nullptr, pointers.data(), kPaceBlock);
        render.blocksWithWaitingNotes += sampler.waitingNoteCount > 0 ? 1 : 0;
        render.left.insert(render.left.end(), outputs[0].begin(), outputs[0].end());
        render.right.insert(render.right.end(), outputs[1].begin(), outputs[1].end());
        if (block + 1 >= pace.burst) clockNanos += std::llround(pace.blockTime * kBlockNanos);
    }
    return render;
}

// The demo's first bar: four beats at the phrase's tempo.
int64_t FirstBarFrames() { return std::llround(4 * 60.0 / demo::kPhraseTempo * kPaceRate); }

TEST(RenderPace, AHostRenderingFasterThanRealTimeHearsEveryNoteOfTheFirstBar) {
    DemoFiles files;
    const vsthost::MidiSequence phrase = vsthost::parseMidiFile(demo::MakeDemoPhrase());
    const DemoRender offline = RenderDemo(files, {kVstProcessLevelOffline, 1.0}, phrase, FirstBarFrames());
    const struct {
        const char* what;
        HostPace pace;
    } cases[] = {
        {"answers unknown", {kVstProcessLevelUnknown, 0.01}},
        {"answers real time", {kVstProcessLevelRealtime, 0.01}},
        {"answers prefetch, at a third of real time", {kVstProcessLevelPrefetch, 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DemoRender fast = RenderDemo(files, c.pace, phrase, FirstBarFrames());
        ASSERT_EQ(fast.left.size(), offline.left.size());
        size_t differ = fast.left.size();
        for (size_t i = 0; i < fast.left.size() && differ == fast.left.size(); ++i)
            if (fast.left[i] != offline.left[i] || fast.right[i] != offline.right[i]) differ = i;
        EXPECT_EQ(differ, fast.left.size()) << "first frame that differs from the offline render";
    }
}

// A real-time host, also one that fills its first four blocks at once: a pluck in the fifth
// block plays the head read with the listing at once, while the worker cannot read.
TEST(RenderPace, AHostPlayingInRealTimeNeverWaitsForARead) {
    DemoFiles files;
    constexpr int64_t kPluckAt = 4 * kPaceBlock + 100;
    const vsthost::MidiSequence pluck{{{0.0, {0xC1, demo::kPluckProgram}},
                                       {static_cast<double>(kPluckAt) / kPaceRate, {0x91, 69, 100}}},
                                      vsthost::TempoMap(120.0)};
    const struct {
        const char* what;
        HostPace pace;
    } cases[] = {
        {"real time", {kVstProcessLevelUnknown, 1.0, 0, true}},
        {"four blocks at once, then real time", {kVstProcessLevelRealtime, 1.0, 4, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DemoRender played = RenderDemo(files, c.pace, pluck, 6 * kPaceBlock);
        EXPECT_EQ(played.blocksWithWaitingNotes, 0);
        float peak = 0.0f;
        for (int64_t i = kPluckAt; i < 5 * kPaceBlock; ++i) peak = std::max(peak, std::fabs(played.left[i]));
        EXPECT_GT(peak, 0.01f) << "the pluck sounds in its first block";
    }
}

}  // namespace
