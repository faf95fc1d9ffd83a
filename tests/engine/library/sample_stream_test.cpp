// Library samples of any size stream from their files: the first note plays the head read
// with the listing at once, the hub's worker reads the rest in pieces while it plays, a host
// that says it plays in real time is never kept waiting, a host that renders ahead hears
// every sample as an offline host does, and a voice whose next piece is late falls silent and
// comes back without a click.
#include "engine/host_interface/sampler_fixture.h"
#include "engine/library/lib_joiner.h"
#include "engine/rendering/std_res.h"
#include "engine/voices/note_fixture.h"
#include "engine/voices/paced_host.h"
#include "pad_library.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"
#include "support/heap_peak.h"
#include "support/pcm_wave.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::PcmFormat;
using testing_support::PcmWave;

constexpr int32_t kOutputRate = 44100;
constexpr int32_t kStreamBlock = 512;
constexpr int32_t kRootKey = 60;
// A chord on the pad: its highest note plays 1.5 times as fast as the root.
constexpr int32_t kChord[] = {kRootKey, kRootKey + 4, kRootKey + 7};

using paced_host::HostPace;
using paced_host::Render;

using pad_library::PadLibrary;

// A fresh instance listing the library plays the chord from the first block for `frames`
// frames (the file dropped from the system's cache first, where it can be).
Render PlayChord(const PadLibrary& lib, const HostPace& pace, int64_t frames) {
    testing_support::DropFromPageCache(lib.file.string());
    vSampler sampler(&paced_host::Callback);
    lib.List(sampler, pace, kStreamBlock);
    const std::vector<uint8_t> on[] = {{0x90, kChord[0], 100}, {0x90, kChord[1], 100}, {0x90, kChord[2], 100}};
    return paced_host::Play(sampler, pace, kStreamBlock, frames, [&](int64_t first, vsthost::EventList& events) {
        if (first == 0)
            for (const auto& bytes : on) events.add(bytes, 0);
    });
}

bool Sounds(const std::vector<float>& output, size_t from, size_t to) {
    for (size_t i = from; i < to && i < output.size(); ++i)
        if (output[i] != 0.0f) return true;
    return false;
}

// Every file the reader takes gives a head that lasts what it states: for keys reaching the
// whole keyboard, at least eight times 8,192 frames and 0.25 s at the sample's own rate and
// pitch, and a forward loop that begins inside it and ends far beyond does not end it early.
// The worker cannot start a read (the gate is held), the host plays in real time: the note at
// the root sounds through its head.
TEST(SampleStream, HeadsLastWhatTheyStateForEveryFormat) {
    const struct {
        const char* what;
        PcmWave wave;
    } files[] = {
        {"8-bit mono at 22.05 kHz", {.rate = 22050, .channels = 1, .format = PcmFormat::kInt8}},
        {"16-bit stereo at 44.1 kHz", {.rate = 44100, .channels = 2, .format = PcmFormat::kInt16}},
        {"32-bit stereo at 48 kHz", {.rate = 48000, .channels = 2, .format = PcmFormat::kInt32}},
        {"32-bit float stereo at 96 kHz", {.rate = 96000, .channels = 2, .format = PcmFormat::kFloat32}},
        {"16-bit stereo, a loop from frame 3000 to the end",
         {.rate = 44100, .channels = 2, .format = PcmFormat::kInt16, .loopStart = 3000}},
        {"32-bit float mono at 96 kHz, a loop from frame 5000 to the end",
         {.rate = 96000, .channels = 1, .format = PcmFormat::kFloat32, .loopStart = 5000}},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        // The output frames the head lasts at the root key, and what of them is heard: less the
        // room a voice keeps to fall silent and a block.
        const int32_t headFrames = vSampleHead::FramesAt(file.wave.rate, vSampleHead::kMostSemitones);
        const int64_t lasts = int64_t{headFrames} * kOutputRate / file.wave.rate;
        ASSERT_GE(lasts, std::llround(8 * 0.25 * kOutputRate));
        const auto heard = static_cast<size_t>(lasts - 3 * WInst::kHoldFadeSamples - kStreamBlock);
        PcmWave wave = file.wave;
        wave.frames = 3 * headFrames;
        if (wave.loopStart > 0) wave.loopEnd = wave.frames - 1;
        PadLibrary lib(wave);
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        vSampler sampler(&paced_host::Callback);
        paced_host::Prepare(sampler, {.level = kVstProcessLevelRealtime}, 64);
        sampler.resampler->SetMode(2);
        std::strcpy(sampler.pathBlock.path, (lib.dir.path() / "Lib").string().c_str());
        sampler.LoadStartupPath();
        std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(64));
        std::vector<float*> pointers;
        for (auto& output : outputs) pointers.push_back(output.data());
        std::vector<float> left;
        for (int64_t block = 0; block * 64 < lasts + 4096; ++block) {
            VstMidiEvent on = note_testing::MidiEvent(note_testing::NoteOn(kRootKey));
            VstEvents list{};
            list.numEvents = block == 0 ? 1 : 0;
            list.events[0] = reinterpret_cast<VstEvent*>(&on);
            sampler.processEvents(&list);
            sampler.processReplacing(nullptr, pointers.data(), 64);
            left.insert(left.end(), outputs[0].begin(), outputs[0].end());
        }
        EXPECT_EQ(sampler.readWaits.load(), 0);
        size_t silentFrom = heard;
        for (size_t at = 0; at < heard && silentFrom == heard; at += 64)
            if (!Sounds(left, at, at + 64)) silentFrom = at;
        EXPECT_EQ(silentFrom, heard) << "the first silent stretch of 64 frames before the head's end";
        EXPECT_FALSE(Sounds(left, left.size() - 64, left.size())) << "past its head the voice holds";
    }
}

// Pads of 21 MB and 53 MB, 16-bit and 32-bit float stereo, read from the disk while a chord
// plays them from its first block: a host that says it plays in real time never has a call
// wait for a read, however it fills or cuts its buffers; one that answers "unknown" and
// renders ahead of real time in a fill or in the back-to-back calls of a period hears, up to
// the end of that stretch, what an offline host renders.
TEST(SampleStream, ALiveHostNeverWaitsAndWhatItRendersAheadIsWhole) {
    constexpr int64_t kFrames = 96 * kStreamBlock;
    const struct {
        const char* what;
        PcmFormat format;
        int64_t bytes;
    } pads[] = {
        {"21 MB of 16-bit stereo", PcmFormat::kInt16, 21'000'000},
        {"21 MB of 32-bit float stereo", PcmFormat::kFloat32, 21'000'000},
        {"53 MB of 16-bit stereo", PcmFormat::kInt16, 53'000'000},
        {"53 MB of 32-bit float stereo", PcmFormat::kFloat32, 53'000'000},
    };
    const struct {
        const char* what;
        int32_t burst, period, rate;
        int64_t checked;  // the frames rendered ahead from the start (answering unknown)
    } fills[] = {
        {"eight blocks at once", 8, 1, kOutputRate, 8 * kStreamBlock},
        {"sixteen blocks at once", 16, 1, kOutputRate, 16 * kStreamBlock},
        {"periods of 4096 frames at 48 kHz cut into calls of 512", 0, 8, 48000, 8 * kStreamBlock},
    };
    for (const auto& pad : pads) {
        SCOPED_TRACE(pad.what);
        const int32_t width = pad.format == PcmFormat::kInt16 ? 2 : 4;
        PadLibrary lib({.rate = 44100, .channels = 2, .format = pad.format, .frames = pad.bytes / (2 * width)});
        for (const auto& fill : fills) {
            SCOPED_TRACE(fill.what);
            const Render offline = PlayChord(lib, {.level = kVstProcessLevelOffline, .rate = fill.rate}, kFrames);
            ASSERT_TRUE(Sounds(offline.left, 0, kStreamBlock)) << "the chord sounds in its first block";
            for (const VstInt32 level : {kVstProcessLevelRealtime, kVstProcessLevelUnknown}) {
                SCOPED_TRACE(level == kVstProcessLevelRealtime ? "answering real time" : "answering unknown");
                const Render live = PlayChord(
                    lib, {.level = level, .burst = fill.burst, .period = fill.period, .rate = fill.rate}, kFrames);
                EXPECT_TRUE(Sounds(live.left, 0, kStreamBlock));
                EXPECT_TRUE(Sounds(live.left, static_cast<size_t>(fill.checked) - kStreamBlock,
                                   static_cast<size_t>(fill.checked)));
                if (level == kVstProcessLevelRealtime) {
                    EXPECT_EQ(live.waits, 0) << "a host playing in real time waited for a read";
                } else {
                    const auto checked = static_cast<size_t>(fill.checked);
                    EXPECT_EQ(paced_host::FirstDifference(live, offline, checked), checked)
                        << "the first frame rendered ahead that differs from the offline render";
                }
            }
        }
    }
}

// A host that renders faster than real time and says so (offline), or says nothing of it
// (unknown, prefetch), hears a pad streamed from the disk bit for bit as an offline host,
// whatever the worker's timing.
TEST(SampleStream, AnExportOfALargePadIsWhole) {
    PadLibrary lib({.rate = 44100, .channels = 2, .format = PcmFormat::kInt16, .frames = 21'000'000 / 4});
    constexpr int64_t kFrames = 2 * kOutputRate;
    const Render offline = PlayChord(lib, {.level = kVstProcessLevelOffline}, kFrames);
    const struct {
        const char* what;
        HostPace pace;
    } hosts[] = {
        {"answers offline", {kVstProcessLevelOffline, 0.01}},
        {"answers unknown, a hundred times faster", {kVstProcessLevelUnknown, 0.01}},
        {"answers prefetch, three times faster", {kVstProcessLevelPrefetch, 0.3}},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        const Render fast = PlayChord(lib, host.pace, kFrames);
        EXPECT_EQ(paced_host::FirstDifference(fast, offline, kFrames), static_cast<size_t>(kFrames));
    }
}

// Another program shortens the wave in place after the listing (an audio editor trims it and
// saves it): the first note on it, held, plays what the file still holds to its new end, as a
// fresh listing of the shortened file plays it. Its frames are still the head's: the voice on
// the head is not ended. (The worker reads the first piece before the voice can pass the new
// end.)
TEST(SampleStream, AWaveShortenedAfterTheListingPlaysWhatItStillHolds) {
    constexpr int64_t kFrames = 3 * 65536 + 1000;
    const auto mono = [](int64_t frames) {
        return PcmWave{.rate = 44100, .channels = 1, .format = PcmFormat::kInt16, .frames = frames};
    };
    const HostPace offline{.level = kVstProcessLevelOffline};
    // The root held from the first block of an instance listing the library; `listed` runs
    // after the listing.
    const auto playRoot = [&](const PadLibrary& lib, const std::function<void()>& listed) {
        vSampler sampler(&paced_host::Callback);
        lib.List(sampler, offline, kStreamBlock);
        listed();
        const std::vector<uint8_t> on{0x90, kRootKey, 100};
        return paced_host::Play(sampler, offline, kStreamBlock, kFrames,
                                [&](int64_t first, vsthost::EventList& events) {
                                    if (first == 0) events.add(on, 0);
                                    if (first == kStreamBlock) GetLibJoiner()->WaitForWorker();
                                });
    };
    const int32_t headFrames = vSampleHead::FramesAt(44100, vSampleHead::kMostSemitones);
    for (const int64_t kept : {int64_t{30000}, int64_t{headFrames - 5000}, int64_t{headFrames + 40000}}) {
        SCOPED_TRACE(kept);
        PadLibrary lib(mono(kFrames));
        const Render heard = playRoot(lib, [&] {
            ASSERT_TRUE(testing_support::WritePcmWave(lib.file.string(), mono(kept), pad_library::PadValue));
        });
        const Render reference = playRoot(PadLibrary(mono(kept)), [] {});
        EXPECT_TRUE(Sounds(heard.left, static_cast<size_t>(kept) - kStreamBlock, static_cast<size_t>(kept)))
            << "the voice sounds up to the file's new end";
        EXPECT_EQ(paced_host::FirstDifference(heard, reference, kFrames), static_cast<size_t>(kFrames));
    }
}

// A header may claim any rate, up to 2^31 - 1: the sample keeps the rate it claims, and the
// listing reads no larger a head (nor holds more memory) than for a wave at the highest rate a
// host plays at, a quarter of this wave.
TEST(SampleStream, AHeaderClaimingAHugeRateGivesAHeadNoLargerThanAtTheHighestRate) {
    constexpr int64_t kFrames = 4'000'000;
    // The frames of the head the listing reads, and the heap the listing holds at most.
    const auto list = [&](int32_t rate, int64_t& heap) {
        PadLibrary lib({.rate = rate, .channels = 1, .format = PcmFormat::kInt16, .frames = kFrames});
        vSampler sampler(&paced_host::Callback);
        paced_host::Prepare(sampler, {.level = kVstProcessLevelRealtime}, kStreamBlock);
        std::strcpy(sampler.pathBlock.path, (lib.dir.path() / "Lib").string().c_str());
        heap = heap_peak::During([&] { sampler.LoadStartupPath(); });
        const vInstr* instr = sampler.ownLibrary->GetInstr(0, 0);
        const vSample* sample = instr && instr->samples.GetCount() == 1 ? instr->GetSample(0) : nullptr;
        const vSampleHead* head = sample ? sample->PublishedHead() : nullptr;
        EXPECT_NE(head, nullptr);
        EXPECT_EQ(sample ? sample->header.rate : 0, rate) << "the rate as the file stores it";
        return head ? head->left->count - 2 * vSample::kGuardCount : 0;
    };
    int64_t highestHeap = 0;
    const int32_t highest = list(vSampleHead::kHighestRate, highestHeap);
    EXPECT_EQ(highest, vSampleHead::FramesAt(vSampleHead::kHighestRate, vSampleHead::kMostSemitones));
    EXPECT_LT(int64_t{highest} * 4, kFrames);
    for (const int32_t rate : {44100, vSampleHead::kHighestRate + 1, 1 << 24, INT32_MAX}) {
        SCOPED_TRACE(rate);
        int64_t heap = 0;
        const int32_t real = rate == 44100 ? vSampleHead::FramesAt(44100, vSampleHead::kMostSemitones) : highest;
        EXPECT_EQ(list(rate, heap), real);
        if (heap_peak::Available()) {
            EXPECT_LE(heap, highestHeap + (1 << 20)) << "bytes the listing held";
        }
    }
}

// A voice in real time whose next piece is late: its gains fall to 0 over what is read, it
// holds, and when the piece comes it goes on where it stopped, its gains rising: no step of
// the output is larger than the steps of the same note played from the whole data.
TEST(SampleStream, AVoiceWhoseNextPieceIsLateHoldsAndResumesWithoutAClick) {
    constexpr int32_t kBlock = 128;
    constexpr int32_t kSineFrames = 200000;
    const auto play = [&](bool late, size_t& silentBlocks) {
        note_testing::PlayingSampler player(kOutputRate, kBlock);
        vSample* sample = player.AddSine({.frequency = 220.0, .frames = kSineFrames, .amplitude = 0.8f});
        if (late) {
            // The sample's data as a stream's head of which the first 20000 frames are ready.
            constexpr int32_t g = vSample::kGuardCount;
            const int32_t count = sample->leftChannel->count;
            auto data = std::make_unique<vArray<float>>();
            data->Resize(count);
            std::copy_n(sample->leftChannel->data, count, data->data);
            sample->FreeData();
            sample->SetHead(std::make_unique<vSampleHead>(std::move(data), nullptr, g + 20000, count));
        }
        player.Send({note_testing::NoteOn(kRootKey)});
        silentBlocks = 0;
        for (int32_t block = 0; block < 400; ++block) {
            // The rest comes after the voice has held for a while.
            if (late && block == 250) sample->head->Publish(sample->head->storedLength);
            player.Render(kBlock);
            if (!Sounds(player.left, player.left.size() - kBlock, player.left.size())) ++silentBlocks;
        }
        return player.left;
    };
    size_t silent = 0;
    const std::vector<float> whole = play(false, silent);
    ASSERT_EQ(silent, 0u);
    const std::vector<float> held = play(true, silent);
    EXPECT_GT(silent, 50u) << "the voice held";
    EXPECT_TRUE(Sounds(held, held.size() - kBlock, held.size())) << "and went on";
    const auto largestStep = [](const std::vector<float>& output) {
        float step = 0.0f;
        for (size_t i = 1; i < output.size(); ++i) step = std::max(step, std::fabs(output[i] - output[i - 1]));
        return step;
    };
    EXPECT_LE(largestStep(held), largestStep(whole) * 1.001f);
}

}  // namespace
