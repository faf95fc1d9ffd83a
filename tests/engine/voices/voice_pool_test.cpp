// The pool of 1024 voices: hints, the high-water bound, the scan, and a full pool.
#include "note_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace note_testing;

struct VoicePool : testing::Test {
    PlayingSampler play;
    vSampler& sampler = play.sampler;

    // Asks the pool directly, with no note involved. Successive calls give different voices, and
    // -1 stands for the null of a full pool.
    int32_t Take() {
        WInst* voice = sampler.FindFreeVoice();
        return voice ? voice->poolIndex : -1;
    }
    // Compares the whole array in order, so a used-up hint must show as kNoFreeSlot in its own
    // place, with nothing moved up.
    void Hints(std::initializer_list<int32_t> expected) {
        EXPECT_EQ(std::vector<int32_t>(std::begin(sampler.freeSlotHints), std::end(sampler.freeSlotHints)),
                  std::vector<int32_t>(expected));
    }
};

TEST_F(VoicePool, HintsFirstThenTheBoundThenTheScan) {
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(Take(), i);
    // Five voices are freed but there are only four hints, so 5 is not recorded. The bound stays
    // at 8 because voice 7 is still taken.
    for (int32_t i : {1, 2, 3, 4, 5}) sampler.ReleaseVoiceSlot(i);
    Hints({1, 2, 3, 4});
    EXPECT_EQ(sampler.voiceHighWater, 8);
    EXPECT_EQ(Take(), 1);
    Hints({vSampConfig::kNoFreeSlot, 2, 3, 4});
    EXPECT_EQ(Take(), 2);
    EXPECT_EQ(Take(), 3);
    EXPECT_EQ(Take(), 4);
    EXPECT_EQ(Take(), 8) << "voice 5 had no hint: the bound is used while below 1024";
    for (int32_t i = 9; i < vSampConfig::kVoiceCount; ++i) ASSERT_EQ(Take(), i);
    EXPECT_EQ(Take(), 5) << "with the bound at 1024 the scan finds it";
    EXPECT_EQ(Take(), -1) << "a full pool gives nothing";
}

TEST_F(VoicePool, FreeingTheTopLowersTheBoundPastFreeVoices) {
    for (int32_t i = 0; i < 10; ++i) Take();
    sampler.ReleaseVoiceSlot(7);
    sampler.ReleaseVoiceSlot(8);
    sampler.ReleaseVoiceSlot(3);
    Hints({7, 8, 3, vSampConfig::kNoFreeSlot});
    // 9 is the top voice, so the bound falls past the already free 8 and 7 and stops above 6,
    // which is in use. The hints 7 and 8 are wiped, as the bound now hands out those voices
    // itself; 3 lies below it and stays.
    sampler.ReleaseVoiceSlot(9);
    EXPECT_EQ(sampler.voiceHighWater, 7);
    Hints({vSampConfig::kNoFreeSlot, vSampConfig::kNoFreeSlot, 3, vSampConfig::kNoFreeSlot});
    EXPECT_TRUE(sampler.voices.data[9].free);
}

TEST_F(VoicePool, The1025thNoteIsSilentAndStealsNothing) {
    play.AddSine({.frames = 4096});
    for (int32_t i = 0; i < 1024; ++i)
        play.Send(std::vector<Midi>{NoteOn(i % 128, 100, i / 128 % 16)});
    ASSERT_EQ(play.SoundingVoices(), 1024);
    // The sounding count alone would not show a stolen voice, since it would still be 1024; a
    // changed serial does.
    std::vector<uint32_t> serials;
    for (int32_t i = 0; i < 1024; ++i) serials.push_back(sampler.voices.data[i].serial);

    play.Send(std::vector<Midi>{NoteOn(64, 100, 15)});
    EXPECT_EQ(play.SoundingVoices(), 1024);
    for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(sampler.voices.data[i].serial, serials[i]) << i;
}

TEST_F(VoicePool, VoicesEndedByTheEditorAreReclaimedByTheAudioThread) {
    play.AddSine({.frames = 4096});
    play.Send(std::vector<Midi>{NoteOn(60), NoteOn(62), NoteOn(64)});
    ASSERT_EQ(sampler.voiceHighWater, 3);
    // Ends the voices and marks the list dirty; the bound and the active count are checked only
    // after the next render, which does the reclaiming.
    sampler.StopAllVoices();
    EXPECT_EQ(play.SoundingVoices(), 0);
    EXPECT_EQ(sampler.voiceListDirty, 1);
    for (int32_t tag = 0; tag <= vWChanel::kLastTag; ++tag)
        EXPECT_EQ(sampler.channels.data[0].voiceSlots.data[tag], nullptr);
    play.Render(64);
    EXPECT_EQ(sampler.voiceHighWater, 0);
    EXPECT_EQ(sampler.activeVoiceCount, 0);
    play.Send(std::vector<Midi>{NoteOn(60)});
    EXPECT_EQ(sampler.voices.data[0].free, 0);
}

}  // namespace
