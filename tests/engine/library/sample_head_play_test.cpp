// The head of a library sample, read with the folder's listing: the first note plays it in
// its first block while the worker reads the file, and goes over to the whole data without
// a seam: what it renders equals, sample for sample, what the note renders from a sample
// loaded beforehand. A head that ends before the data is there holds the voice.
#include "engine/library/lib_joiner.h"
#include "engine/rendering/std_res.h"
#include "engine/voices/note_fixture.h"
#include "engine/host_interface/sampler_fixture.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

namespace fs = std::filesystem;
using note_testing::NoteOff;
using note_testing::NoteOn;

constexpr int32_t kHeadPlayBlock = 64;

struct WaveShape {
    int32_t frames = 120000;
    int32_t channels = 1;
    bool loop = false;  // a forward loop from frame 1000 to 5000
};

// A library folder with one instrument of one sample, its file written from `shape`.
fs::path WriteLibrary(const fs::path& top, const WaveShape& shape) {
    const fs::path folder = top / "Lib" / "A.grp" / "00.i";
    fs::create_directories(folder);
    vInstr source;
    auto* sample = new vSample();
    const int32_t g = vSample::kGuardCount;
    sample->leftChannel = new vArray<float>();
    sample->leftChannel->Resize(shape.frames + 2 * g);
    if (shape.channels > 1) {
        sample->rightChannel = new vArray<float>();
        sample->rightChannel->Resize(shape.frames + 2 * g);
    }
    for (int32_t i = 0; i < shape.frames; ++i) {
        // Not periodic, so a skipped or repeated frame shows.
        sample->leftChannel->data[g + i] = 0.5f * static_cast<float>(std::sin(0.031 * i + 1e-6 * i * i));
        if (sample->rightChannel) sample->rightChannel->data[g + i] = 0.4f * static_cast<float>(std::cos(0.017 * i));
    }
    sample->header.channels = shape.channels;
    if (shape.loop) sample->GetOrCreateZone(0, 0, vWaveZoneRecord::kForward, 0, 1000, 5000, 1);
    sample->PrepareData(g);
    source.AddSample(sample);
    const fs::path wave = folder / "Tone,'C-0'-'G-10',0-127,'C-5'.wav";
    EXPECT_TRUE(sample->SaveWave(wave.string().c_str()));
    return wave;
}

// An instance playing a freshly listed library.
struct Listed {
    explicit Listed(const WaveShape& shape, int32_t kernel = 2) {
        wave = WriteLibrary(dir.path(), shape);
        play.sampler.resampler->SetMode(kernel);
        std::strcpy(play.sampler.pathBlock.path, (dir.path() / "Lib").string().c_str());
        play.sampler.LoadStartupPath();
        vInstr* instr = play.sampler.ownLibrary->GetInstr(0, 0);
        sample = instr ? instr->GetSample(0) : nullptr;
    }
    static void WaitForWorker() { GetLibJoiner()->WaitForWorker(); }
    bool Silent(size_t from, size_t to) const {
        for (size_t i = from; i < to; ++i)
            if (play.left[i] != 0.0f) return false;
        return true;
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    note_testing::PlayingSampler play;
    fs::path wave;
    vSample* sample = nullptr;
};

// A note on and blocks rendered while the worker cannot install the data (it waits for
// the gate).
void PlayHoldingTheReader(Listed& t, int32_t key, int32_t blocks) {
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    t.play.Send({NoteOn(key)});
    for (int32_t i = 0; i < blocks; ++i) t.play.Render(kHeadPlayBlock);
    EXPECT_TRUE(t.sample->IsUnloaded());
}

TEST(SampleHead, TheFirstNoteSoundsAtOnceAndMovesOntoTheDataSeamlessly) {
    struct Case {
        const char* what;
        WaveShape shape;
        int32_t kernel;
        int32_t key;
        int32_t headBlocks;  // rendered from the head
    } cases[] = {
        {"mono, cubic", {}, 2, 60, 100},
        {"stereo, sinc, an octave up", {.channels = 2}, 3, 72, 50},
        {"linear, the data arriving within the first block", {}, 1, 60, 1},
        {"a forward loop inside the head, played round many times", {.loop = true}, 2, 67, 400},
        {"a file shorter than a head, played to its end from it", {.frames = 8000}, 2, 60, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listed head(c.shape, c.kernel);
        Listed whole(c.shape, c.kernel);
        ASSERT_TRUE(head.sample && whole.sample);
        ASSERT_NE(head.sample->PublishedHead(), nullptr);
        ASSERT_TRUE(whole.play.sampler.LoadDelayedSample(*whole.sample->owner, *whole.sample));

        PlayHoldingTheReader(head, c.key, c.headBlocks);
        EXPECT_FALSE(head.Silent(0, kHeadPlayBlock)) << "the first block sounds";
        Listed::WaitForWorker();
        ASSERT_FALSE(head.sample->IsUnloaded());
        EXPECT_EQ(head.sample->PublishedHead(), nullptr) << "the head goes once the data is there";
        head.play.RenderFor(200 * kHeadPlayBlock, kHeadPlayBlock);

        whole.play.Send({NoteOn(c.key)});
        whole.play.RenderFor((c.headBlocks + 200) * kHeadPlayBlock, kHeadPlayBlock);
        ASSERT_EQ(head.play.left.size(), whole.play.left.size());
        size_t differ = head.play.left.size();
        for (size_t i = 0; i < head.play.left.size() && differ == head.play.left.size(); ++i)
            if (head.play.left[i] != whole.play.left[i] || head.play.right[i] != whole.play.right[i]) differ = i;
        EXPECT_EQ(differ, head.play.left.size()) << "first differing output sample";
    }
}

// The frames of the sample's head (the note at the root plays them one for one).
int32_t HeadFrames(const vSample& sample) {
    const vSampleHead* head = sample.PublishedHead();
    return head ? static_cast<int32_t>(head->Ready()) - vSample::kGuardCount : 0;
}

TEST(SampleHead, AVoiceWhoseHeadEndsBeforeTheDataHoldsAndGoesOnOnceItIsThere) {
    Listed t({});
    ASSERT_NE(t.sample, nullptr);
    const int32_t headFrames = HeadFrames(*t.sample);
    ASSERT_GT(headFrames, 0);
    ASSERT_LT(headFrames + 100 * kHeadPlayBlock, WaveShape{}.frames);
    // 100 blocks past the head: no read beyond it (the sanitizer watches), silence once it
    // is played.
    PlayHoldingTheReader(t, 60, headFrames / kHeadPlayBlock + 100);
    const size_t played = static_cast<size_t>(headFrames) - 2 * kHeadPlayBlock;
    EXPECT_FALSE(t.Silent(0, played));
    EXPECT_TRUE(t.Silent(static_cast<size_t>(headFrames), t.play.left.size()));
    EXPECT_EQ(t.play.SoundingVoices(), 1);
    Listed::WaitForWorker();
    const size_t resumed = t.play.left.size();
    t.play.RenderFor(4 * kHeadPlayBlock, kHeadPlayBlock);
    EXPECT_FALSE(t.Silent(resumed, t.play.left.size())) << "the voice plays on from where it held";

    // Released while it holds, a voice ends.
    Listed released({});
    {
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        released.play.Send({NoteOn(60)});
        for (int32_t i = 0; i < headFrames / kHeadPlayBlock + 50; ++i) released.play.Render(kHeadPlayBlock);
        released.play.Send({NoteOff(60)});
        for (int32_t i = 0; i < 4; ++i) released.play.Render(kHeadPlayBlock);
        EXPECT_EQ(released.play.SoundingVoices(), 0);
    }
}

// The file changes after the listing: the voices on the head end when other data comes in (a
// file cut short plays on to its new end), and the next note plays what the file holds now. A
// file that no longer reads leaves the head to play.
TEST(SampleHead, AFileChangedAfterTheListingIsReadAsItIsNow) {
    struct Case {
        const char* what;
        void (*change)(const fs::path& wave);
        bool loads;
    } cases[] = {
        {"other data of the same length",
         [](const fs::path& wave) {
             std::fstream file(wave, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(-4000, std::ios::end);
             const std::string noise(4000, '\x3c');
             file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
             file.seekp(200);
             file.write(noise.data(), 64);
         },
         true},
        {"cut short", [](const fs::path& wave) { fs::resize_file(wave, fs::file_size(wave) / 2); }, true},
        {"damaged", [](const fs::path& wave) { std::ofstream(wave, std::ios::binary | std::ios::trunc) << "RIFF"; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listed t({});
        ASSERT_NE(t.sample, nullptr);
        c.change(t.wave);
        // The worker installs nothing before the first block has played the head.
        PlayHoldingTheReader(t, 60, 1);
        EXPECT_FALSE(t.Silent(0, kHeadPlayBlock)) << "the head sounds";
        Listed::WaitForWorker();
        t.play.RenderFor(8 * kHeadPlayBlock, kHeadPlayBlock);
        EXPECT_EQ(t.sample->IsUnloaded(), !c.loads);
        if (c.loads) {
            EXPECT_EQ(t.sample->PublishedHead(), nullptr);
            t.play.Send({NoteOff(60), NoteOn(62)});
            const size_t from = t.play.left.size();
            t.play.RenderFor(8 * kHeadPlayBlock, kHeadPlayBlock);
            EXPECT_FALSE(t.Silent(from, t.play.left.size())) << "the next note plays the data read now";
        }
        t.play.Send({NoteOff(60), NoteOff(62)});
        t.play.RenderFor(8 * kHeadPlayBlock, kHeadPlayBlock);
    }
}

TEST(SampleHead, AFileThatDoesNotReadGivesNoHead) {
    testing_support::TempDir dir;
    const fs::path damaged = dir.path() / "damaged.wav";
    std::ofstream(damaged, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt ";
    const fs::path empty = dir.path() / "empty.wav";
    std::ofstream(empty, std::ios::binary).flush();
    for (const fs::path& path : {damaged, empty, dir.path() / "missing.wav"}) {
        SCOPED_TRACE(path.string());
        vSample sample;
        EXPECT_FALSE(ReadSampleHead(sample, path.string().c_str()));
        EXPECT_EQ(sample.PublishedHead(), nullptr);
        EXPECT_EQ(sample.PlayableFrames(), 0);
    }
}

}  // namespace
