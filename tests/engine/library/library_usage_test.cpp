// Usage counters: the audio thread counts the notes of each sample and clears the counters
// at its next call when the editor asks.
#include "engine/voices/note_fixture.h"
#include "instruments/model/instr_library.h"
#include "engine/host_interface/sampler_fixture.h"

#include <gtest/gtest.h>

namespace {

using note_testing::NoteOff;
using note_testing::NoteOn;

TEST(UsageInfo, TheNextAudioCallClearsTheCountersOfTheOwnLibrary) {
    sampler_testing::ScopedConfigHome home;
    note_testing::PlayingSampler play;
    vSample* low = play.AddSine({.frames = 4000, .keyLow = 0, .keyHigh = 59});
    vSample* high = play.AddSine({.frames = 4000, .keyLow = 60, .keyHigh = 127});
    // An instrument another one displaced from its place: still listed, no longer reached.
    auto* displaced = new vInstr();
    auto* kept = new vSample();
    displaced->AddSample(kept);
    kept->usage = 5;
    play.sampler.ownLibrary->AddInstr(displaced);

    for (int32_t key : {40, 50, 70}) {
        play.Send({NoteOn(key)});
        play.Render(64);
        play.Send({NoteOff(key)});
    }
    EXPECT_EQ(low->usage, 2);
    EXPECT_EQ(high->usage, 1);

    play.sampler.ClearUsageInfo();
    EXPECT_EQ(kept->usage, 0);
    EXPECT_EQ(low->usage, 2) << "the audio thread's counters wait for its next call";
    play.Send({NoteOn(45)});
    play.Render(64);
    EXPECT_EQ(low->usage, 1) << "cleared before the call's notes";
    EXPECT_EQ(high->usage, 0);
    play.Render(64);
    EXPECT_EQ(low->usage, 1) << "once per request";
}

}  // namespace
