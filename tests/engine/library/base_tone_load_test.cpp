// The base-tone instrument follows the file the hardware settings name: loaded once per
// path, again when forced, nothing for another kind of file.
#include "engine/voices/note_fixture.h"
#include "engine/host_interface/sampler_fixture.h"
#include "storage/files/dfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

struct BaseTone : testing::Test {
    // Only the path is set here: the instrument stays as it is until LoadBaseToneInstr is called.
    void Name(const std::string& path) { std::strcpy(play.sampler.hardSet.baseTonePath, path.c_str()); }
    int32_t Samples() { return play.sampler.baseToneInstr->samples.GetCount(); }

    // Declared before play, so the configuration home exists when the sampler is constructed and
    // outlives it.
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    note_testing::PlayingSampler play;
};

TEST_F(BaseTone, LoadedOncePerPath) {
    ASSERT_TRUE(play.AddSine({.frames = 1500})->SaveWave(dir.file("Tone.wav").c_str()));
    Name(dir.file("Tone.wav"));
    play.sampler.LoadBaseToneInstr(false);
    ASSERT_EQ(Samples(), 1);
    EXPECT_EQ(play.sampler.baseToneInstr->GetSample(0)->GetLength(), 1500);
    // Emptying the loaded instrument makes a second read visible: the unforced call with the same
    // path leaves 0 samples, the forced one brings back 1.
    play.sampler.baseToneInstr->DeleteSample(0);
    play.sampler.LoadBaseToneInstr(false);
    EXPECT_EQ(Samples(), 0);
    play.sampler.LoadBaseToneInstr(true);
    EXPECT_EQ(Samples(), 1);
}

TEST_F(BaseTone, InstrumentFilesAndOtherFiles) {
    ASSERT_TRUE(play.AddSine({.frames = 800})->SaveWave(dir.file("Tone.wav").c_str()));
    dFile file;
    ASSERT_EQ(file.Create(dir.file("keys.QDI").c_str(), 0), 0);
    // The name travels in the instrument file, so finding it later proves that the changed path
    // was loaded without forcing.
    play.instr->SetName("Keys");
    ASSERT_EQ(play.instr->SaveToFile(file, true), 1);
    file.Close();
    Name(dir.file("Tone.wav"));
    play.sampler.LoadBaseToneInstr(false);
    Name(dir.file("keys.QDI"));
    play.sampler.LoadBaseToneInstr(false);
    EXPECT_EQ(play.sampler.baseToneInstr->GetName(), AnsiString("Keys"));
    EXPECT_EQ(Samples(), 1);

    std::ofstream(dir.file("notes.txt")) << "text";
    Name(dir.file("notes.txt"));
    // The path is new, but a text file is passed over and the instrument loaded before it stays.
    play.sampler.LoadBaseToneInstr(false);
    EXPECT_EQ(play.sampler.baseToneInstr->GetName(), AnsiString("Keys"));
    Name(dir.file("missing.qdi"));
    play.sampler.LoadBaseToneInstr(false);
    // A missing file of a known kind still empties the instrument, and trying to load it must not
    // create it.
    EXPECT_EQ(Samples(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.qdi")));
}

}  // namespace
