// Wave data of a library folder read on first use: the note that finds a sample without
// data asks the hub's worker for it, waits, and starts at the sample's first frame in the
// first block after the data is there. A host that only sends events and audio blocks
// hears every note.
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/waves/wave_frames_reader.h"
#include "engine/host_interface/sampler_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using note_testing::NoteOff;
using note_testing::NoteOn;

constexpr int32_t kDelayedLoadBlock = 64;
constexpr double kToneHz = 441.0;

// A resumed instance whose start-up path names a library folder with one instrument of
// one sine sample, listed without its data.
struct LibraryPlay {
    LibraryPlay() {
        folder = dir.path() / "Lib" / "A.grp" / "00.i";
        fs::create_directories(folder);
        vSample* tone = play.AddSine({.frequency = kToneHz, .frames = 8000});
        wave = folder / "Tone,'C-0'-'G-10',0-127,'C-5'.wav";
        EXPECT_TRUE(tone->SaveWave(wave.string().c_str()));
        std::strcpy(play.sampler.pathBlock.path, (dir.path() / "Lib").string().c_str());
        play.sampler.LoadStartupPath();
        vInstr* instr = play.sampler.ownLibrary->GetInstr(0, 0);
        sample = instr ? instr->GetSample(0) : nullptr;
    }
    static void WaitForWorker() { GetLibJoiner()->WaitForWorker(); }
    // The peak of output 0 over the frames rendered since `from`.
    float PeakSince(size_t from) const {
        float peak = 0.0f;
        for (size_t i = from; i < play.left.size(); ++i) peak = std::max(peak, std::fabs(play.left[i]));
        return peak;
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    note_testing::PlayingSampler play;
    fs::path folder;
    fs::path wave;
    vSample* sample = nullptr;
};

struct DelayedLoad : testing::Test, LibraryPlay {};

TEST_F(DelayedLoad, TheFirstNoteWaitsForTheWorkerAndStartsAtItsFirstFrame) {
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(sample->IsUnloaded());
    play.Send({NoteOn(60)});
    WaitForWorker();
    ASSERT_FALSE(sample->IsUnloaded());
    EXPECT_EQ(sample->GetLength(), 8000);
    EXPECT_EQ(sample->GetName(), AnsiString("Tone"));
    EXPECT_EQ(sample->header.GetBaseNote(), 60);  // the file name's settings
    EXPECT_EQ(sample->filePath, AnsiString("a.grp\\00.i\\tone,'c-0'-'g-10',0-127,'c-5'.wav"));

    // The first block after the read sounds, from the sample's first frame on.
    play.Render(kDelayedLoadBlock);
    EXPECT_GT(PeakSince(0), 0.01f);
    EXPECT_EQ(play.SoundingVoices(), 1);
    const size_t start = play.left.size();
    play.RenderFor(2048, kDelayedLoadBlock);
    int32_t crossings = 0;
    for (size_t i = start + 1; i < play.left.size(); ++i)
        crossings += (play.left[i - 1] < 0.0f) != (play.left[i] < 0.0f) ? 1 : 0;
    const double hz = crossings / 2.0 * 44100.0 / 2048.0;
    EXPECT_NEAR(hz, kToneHz, kToneHz * 0.05) << "the sample's pitch at its root key";
}

TEST_F(DelayedLoad, AHostThatOnlyRendersHearsTheFirstNote) {
    ASSERT_NE(sample, nullptr);
    play.Send({NoteOn(60)});
    // No other host call: the worker reads on its own within a few blocks' time.
    for (int32_t i = 0; i < 2000 && PeakSince(0) == 0.0f; ++i) {
        play.Render(kDelayedLoadBlock);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(PeakSince(0), 0.01f);
}

TEST(DelayedLoadEnd, AWaitingNoteEndsSilentlyWhenItsReadCannotSucceed) {
    // The file is spoiled before the note asks for it, and the note off comes in the note's
    // own event list: the worker may read as soon as asked.
    enum When { kBeforeTheNote, kWithTheNote, kAfterTheNote };
    struct Case {
        const char* what;
        When when;
        std::function<void(LibraryPlay&)> action;
    } cases[] = {
        {"note off while waiting", kWithTheNote, nullptr},
        {"file removed", kBeforeTheNote, [](LibraryPlay& t) { fs::remove(t.wave); }},
        {"file damaged", kBeforeTheNote,
         [](LibraryPlay& t) { std::ofstream(t.wave, std::ios::binary | std::ios::trunc) << "RIFF but no wave"; }},
        {"sample deleted", kAfterTheNote,
         [](LibraryPlay& t) { t.play.sampler.ownLibrary->GetInstr(0, 0)->DeleteSample(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryPlay t;
        ASSERT_NE(t.sample, nullptr);
        // Listed without a head (as when none could be read): the note waits for the data, in
        // the waiting list of a host judged to play live (before that its calls may wait).
        t.sample->SetHead(nullptr);
        while (t.play.sampler.pace.Judged() != vRenderPace::vJudged::kLive) t.play.Render(kDelayedLoadBlock);
        const size_t heard = t.play.left.size();
        if (c.when == kBeforeTheNote) c.action(t);
        if (c.when == kWithTheNote)
            t.play.Send({NoteOn(60), NoteOff(60)});
        else
            t.play.Send({NoteOn(60)});
        if (c.when == kAfterTheNote) c.action(t);
        LibraryPlay::WaitForWorker();
        t.play.RenderFor(4 * kDelayedLoadBlock, kDelayedLoadBlock);
        EXPECT_EQ(t.PeakSince(heard), 0.0f);
        EXPECT_EQ(t.play.SoundingVoices(), 0);
        EXPECT_EQ(t.play.sampler.waitingNoteCount, 0);
    }
}

// A note on a sample without a head (unloaded, or none could be read): a host rendering
// faster than real time has the note's call wait for the read, so the note starts in its own
// block as an offline host hears it; a host playing in real time never waits, and the note
// starts in the first block after the read.
TEST(DelayedLoadWait, ANoteWithoutAHeadWaitsForItsReadOnlyWhenTheHostRendersAhead) {
    for (const double hostTime : {1.0, 0.01}) {
        SCOPED_TRACE(hostTime == 1.0 ? "real time" : "a hundred times faster");
        LibraryPlay t;
        ASSERT_NE(t.sample, nullptr);
        t.sample->SetHead(nullptr);
        t.play.hostTime = hostTime;
        // Enough blocks for the pace to judge the host: a lead of over 9,216 frames ahead.
        t.play.RenderFor(192 * kDelayedLoadBlock, kDelayedLoadBlock);
        EXPECT_EQ(t.play.sampler.pace.Judged(),
                  hostTime == 1.0 ? vRenderPace::vJudged::kLive : vRenderPace::vJudged::kAhead);
        const size_t from = t.play.left.size();
        if (hostTime == 1.0) {
            const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
            t.play.Send({NoteOn(60)});
            t.play.Render(kDelayedLoadBlock);
            EXPECT_EQ(t.PeakSince(from), 0.0f);
            EXPECT_EQ(t.play.sampler.readWaits.load(), 0);
        } else {
            t.play.Send({NoteOn(60)});
            t.play.Render(kDelayedLoadBlock);
            EXPECT_GT(t.PeakSince(from), 0.01f) << "the note sounds in its own block";
        }
        LibraryPlay::WaitForWorker();
        t.play.Render(kDelayedLoadBlock);
        EXPECT_GT(t.PeakSince(from), 0.01f);
    }
}

// The settings the user gave the sample before its data was read (an editor's, written
// whole) stay through a read that fails and through the one that succeeds: the file name's
// settings were taken when the sample was listed.
TEST_F(DelayedLoad, AFailedReadKeepsTheSampleAsItWasAndTheNextNoteAsksAgain) {
    ASSERT_NE(sample, nullptr);
    WriteWhole(sample->header.keyHigh, uint8_t{100});
    WriteWhole(sample->header.freqShift, 5.0f);
    const auto expectEdits = [&](const char* when) {
        EXPECT_EQ(sample->GetName(), AnsiString("Tone")) << when;
        EXPECT_EQ(int{sample->header.keyHigh}, 100) << when;
        EXPECT_FLOAT_EQ(sample->header.freqShift, 5.0f) << when;
    };
    const fs::path aside = dir.path() / "aside.wav";
    fs::rename(wave, aside);
    play.Send({NoteOn(60)});
    WaitForWorker();
    play.Render(kDelayedLoadBlock);
    EXPECT_TRUE(sample->IsUnloaded());
    expectEdits("after the failed read");
    EXPECT_EQ(play.sampler.waitingNoteCount, 0);
    play.Send({NoteOff(60)});

    fs::rename(aside, wave);
    play.Send({NoteOn(60)});
    WaitForWorker();
    play.Render(kDelayedLoadBlock);
    EXPECT_FALSE(sample->IsUnloaded());
    EXPECT_GT(PeakSince(0), 0.01f);
    expectEdits("after the read");
}

TEST_F(DelayedLoad, AnEditorUnloadWhileANoteWaitsEndsIt) {
    ASSERT_NE(sample, nullptr);
    play.Send({NoteOn(60)});
    sample->owner->UnloadSample(sample);
    WaitForWorker();
    play.RenderFor(2 * kDelayedLoadBlock, kDelayedLoadBlock);
    // Either the read came first and the unload took the voice off, or the read was cancelled.
    EXPECT_EQ(play.SoundingVoices(), 0);
    EXPECT_EQ(play.sampler.waitingNoteCount, 0);
}

TEST_F(DelayedLoad, AnInstancePlayingTheLibraryReadsItFromItsOwnersFolder) {
    ASSERT_NE(sample, nullptr);
    note_testing::PlayingSampler player;
    sampler_testing::LinkLibrary(player.sampler, &play.sampler);
    ASSERT_EQ(player.sampler.activeLibrary, play.sampler.ownLibrary.get());
    WaitForWorker();  // the switch's announcement ends every voice
    player.Send({NoteOn(60)});
    WaitForWorker();
    EXPECT_FALSE(sample->IsUnloaded()) << "the stored path is relative to the owner's folder";
    player.Render(kDelayedLoadBlock);
    EXPECT_EQ(player.SoundingVoices(), 1);
}

TEST_F(DelayedLoad, TheEditorsLoadReadsAtOnce) {
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(play.sampler.LoadDelayedSample(*sample->owner, *sample));
    EXPECT_EQ(sample->GetLength(), 8000);
    EXPECT_EQ(sample->header.GetBaseNote(), 60);
    EXPECT_TRUE(play.sampler.LoadDelayedSample(*sample->owner, *sample)) << "it has its data already";
    EXPECT_EQ(sample->GetLength(), 8000);
}

// A read under way is finished, not failed: the editor's load of a sample whose stream the
// worker has begun reads the rest itself (taking turns with the worker) and has the whole
// wave, as the file holds it.
TEST(DelayedLoadUnderWay, TheEditorsLoadFinishesTheReadTheWorkerBegan) {
    LibraryPlay lib;
    vSample* sample = lib.sample;
    ASSERT_NE(sample, nullptr);
    vInstr& instr = *sample->owner;
    // A wave of several pieces in place of the tone.
    constexpr int32_t kFrames = 5 * vWaveFramesReader::kPieceFrames + 123;
    std::vector<float> expected(kFrames);
    for (int32_t i = 0; i < kFrames; ++i) expected[i] = std::sin(static_cast<float>(i) * 0.01f) * 0.5f;
    vSample big;
    big.leftChannel = new vArray<float>();
    big.leftChannel->Resize(kFrames + 2 * vSample::kGuardCount);
    std::copy(expected.begin(), expected.end(), big.leftChannel->data + vSample::kGuardCount);
    big.PrepareData(vSample::kGuardCount);
    ASSERT_TRUE(big.SaveWave(lib.wave.string().c_str()));
    const auto pathOf = [&lib](const vSample&) { return AnsiString(lib.wave.string().c_str()); };
    for (const bool helper : {false, true}) {
        SCOPED_TRACE(helper ? "the worker reads pieces meanwhile" : "the worker read one piece");
        instr.UnloadSample(sample);
        ASSERT_TRUE(vSampleReads::Request(sample));  // a note asks
        vSampleReads::ServeStreams(1, pathOf);     // the worker begins
        std::atomic<bool> done{false};
        std::thread worker;
        if (helper)
            worker = std::thread([&] {
                while (!done.load()) vSampleReads::ServeStreams(1, pathOf);
            });
        EXPECT_TRUE(lib.play.sampler.LoadDelayedSample(instr, *sample) || !sample->IsDelayed());
        done = true;
        if (worker.joinable()) worker.join();
        ASSERT_FALSE(sample->IsUnloaded());
        ASSERT_EQ(sample->GetLength(), kFrames);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sample->leftChannel->data + vSample::kGuardCount));
    }
}

}  // namespace
