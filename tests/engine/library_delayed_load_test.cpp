// Wave data of a library folder read on first use: the note that finds a sample without
// data asks for it, the host's next idle call (or other call on a non-audio thread) reads
// it, the next note plays it.
#include "engine/note_fixture.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using note_testing::NoteOff;
using note_testing::NoteOn;

struct DelayedLoad : testing::Test {
    DelayedLoad() {
        folder = dir.path() / "Lib" / "A.grp" / "00.i";
        fs::create_directories(folder);
        // The sine is made in the sampler's own instrument only to be written out as a wave. The
        // sample the tests look at is the one LoadStartupPath lists from that file, fetched again
        // below.
        vSample* tone = play.AddSine({.frames = 4000});
        EXPECT_TRUE(tone->SaveWave((folder / "Tone,'C-0'-'G-10',0-127,'C-5'.wav").string().c_str()));
        std::strcpy(play.sampler.pathBlock.path, (dir.path() / "Lib").string().c_str());
        play.sampler.LoadStartupPath();
        vInstr* instr = play.sampler.ownLibrary->GetInstr(0, 0);
        // Stays null when the listing finds no instrument, so each test asserts it before use.
        sample = instr ? instr->GetSample(0) : nullptr;
    }
    // Counts the voices while the key is still down, after 64 frames, then releases it so the next
    // call starts a new note. On a sample without data it returns 0, but the note still leaves the
    // request that a later read answers.
    int32_t PlayNote() {
        play.Send({NoteOn(60)});
        play.Render(64);
        const int32_t sounding = play.SoundingVoices();
        play.Send({NoteOff(60)});
        play.Render(64);
        return sounding;
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    note_testing::PlayingSampler play;
    fs::path folder;
    vSample* sample = nullptr;
};

TEST_F(DelayedLoad, TheFirstNoteAsksAndTheIdleCallReads) {
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->IsUnloaded());
    EXPECT_EQ(play.sampler.LoadWantedSamples(), 0);  // nothing asked yet

    EXPECT_EQ(PlayNote(), 0);
    EXPECT_TRUE(sample->IsUnloaded());  // the audio thread reads no file
    play.sampler.fxIdle();
    ASSERT_FALSE(sample->IsUnloaded());
    EXPECT_EQ(sample->GetLength(), 4000);
    EXPECT_EQ(sample->GetName(), AnsiString("Tone"));
    EXPECT_EQ(sample->header.GetBaseNote(), 60);  // the file name's settings stay
    EXPECT_EQ(sample->filePath, AnsiString("a.grp\\00.i\\tone,'c-0'-'g-10',0-127,'c-5'.wav"));
    EXPECT_GT(PlayNote(), 0);
    // The request was used up by the read, and a note on a loaded sample makes no new one.
    EXPECT_EQ(play.sampler.LoadWantedSamples(), 0);
}

TEST_F(DelayedLoad, AHostThatSendsNoIdleCallReadsItAtItsOtherCalls) {
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(PlayNote(), 0);
    AEffect* effect = play.sampler.getAeffect();
    // The program number is of no interest: the call only stands for something a host asks outside
    // the audio thread, and fxIdle is never called here.
    effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(sample->IsUnloaded());
    EXPECT_GT(PlayNote(), 0);
}

TEST_F(DelayedLoad, AMissingFileLeavesTheSampleAsItWas) {
    ASSERT_NE(sample, nullptr);
    // Removed after the listing, so the sample is known but its file is gone.
    fs::remove_all(folder);
    EXPECT_EQ(PlayNote(), 0);
    // The note did ask, but the result counts samples actually read.
    EXPECT_EQ(play.sampler.LoadWantedSamples(), 0);
    EXPECT_TRUE(sample->IsUnloaded());
    EXPECT_EQ(sample->GetName(), AnsiString("Tone"));
    // One past the last key: G-10 in the file name is 10 * 12 + 7 = 127, kept as 128.
    EXPECT_EQ(sample->header.keyHigh, 128);
    EXPECT_EQ(PlayNote(), 0);  // asked again, still nothing to play
}

TEST_F(DelayedLoad, AnInstancePlayingTheLibraryReadsItFromItsFolder) {
    ASSERT_NE(sample, nullptr);
    note_testing::PlayingSampler player;
    // The second instance gets no path of its own; it finds the library through the first one's
    // instance id.
    player.sampler.bankHeader.linkId = play.sampler.bankHeader.instanceId;
    player.sampler.UpdateLinkedLibrary();
    ASSERT_EQ(player.sampler.activeLibrary, play.sampler.ownLibrary.get());
    player.Send({NoteOn(60)});
    player.Render(64);
    EXPECT_EQ(player.sampler.LoadWantedSamples(), 1) << "the stored path is relative to the owner's folder";
    // Both instances share the one sample, so a read made by the player shows in the owner's
    // pointer.
    EXPECT_FALSE(sample->IsUnloaded());
    player.Render(64);
    player.Send({NoteOn(62)});
    player.Render(64);
    EXPECT_GT(player.SoundingVoices(), 0);
}

}  // namespace
