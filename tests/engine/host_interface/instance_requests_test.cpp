// Requests that reach every instance of the process: releasing all voices and resetting
// all channels (the immediate host command), and releasing an instrument through the hub.
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "instruments/model/instr.h"

#include <gtest/gtest.h>

namespace {

using note_testing::Command;
using note_testing::HostCommandEvent;
using note_testing::PlayingSampler;

int32_t ReleasedVoices(vSampler& sampler) {
    int32_t count = 0;
    for (int32_t i = 0; i < sampler.voices.count; ++i) {
        const WInst& voice = sampler.voices.data[i];
        count += !voice.free && (voice.flags & vWObject::kReleased) ? 1 : 0;
    }
    return count;
}

struct TwoInstances : testing::Test {
    TwoInstances() {
        for (PlayingSampler* play : {&sender, &other}) {
            play->AddSine({.frames = 200000});
            play->Send({note_testing::NoteOn(60), note_testing::Control(7, 64)});
            play->Render(64);
        }
    }
    PlayingSampler sender;
    PlayingSampler other;
};

TEST_F(TwoInstances, ReleaseAllVoicesReachesEveryInstance) {
    ASSERT_EQ(ReleasedVoices(other.sampler), 0);
    sender.Send({HostCommandEvent(0, {Command(30, 2, 0)})});
    EXPECT_EQ(ReleasedVoices(sender.sampler), 1);  // the sender at once
    EXPECT_EQ(ReleasedVoices(other.sampler), 0);   // the other at its next audio call
    other.Render(64);
    EXPECT_EQ(ReleasedVoices(other.sampler), 1);
    // Taken once: a later note of the other instance sounds on.
    other.Send({note_testing::NoteOn(64)});
    other.Render(64);
    EXPECT_EQ(other.SoundingVoices() - ReleasedVoices(other.sampler), 1);
}

TEST_F(TwoInstances, ResetAllChannelsReachesEveryInstance) {
    ASSERT_NE(other.sampler.channels.data[0].volume, 1.0f);
    sender.Send({HostCommandEvent(0, {Command(30, 4, 0)})});
    EXPECT_EQ(sender.sampler.channels.data[0].volume, 1.0f);
    other.Render(64);
    EXPECT_EQ(other.sampler.channels.data[0].volume, 1.0f);
    EXPECT_EQ(ReleasedVoices(other.sampler), 0);
}

TEST_F(TwoInstances, ReleasingAnInstrumentEndsItsVoicesEverywhereAndCanEmptyIt) {
    other.sampler.activeLibrary = sender.sampler.ownLibrary.get();
    other.instr = sender.instr;
    other.Send({note_testing::NoteOn(62)});
    other.Render(64);
    ASSERT_EQ(other.SoundingVoices(), 2);
    GetLibJoiner()->ReleaseInstr(sender.instr, &sender.sampler, false);
    EXPECT_EQ(sender.SoundingVoices(), 0);
    EXPECT_EQ(other.SoundingVoices(), 1);  // its own instrument's voice stays
    EXPECT_EQ(sender.instr->samples.GetCount(), 1);

    sender.instr->GetOrCreateProfile(2, "extra");
    GetLibJoiner()->ReleaseInstr(sender.instr, &sender.sampler, true);
    EXPECT_EQ(sender.instr->samples.GetCount(), 0);
    EXPECT_EQ(sender.instr->GetProfile(2), nullptr);
    ASSERT_NE(sender.instr->GetProfile(0), nullptr);
}

}  // namespace
