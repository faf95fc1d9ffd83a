// Instances playing from another instance's library: the library they leave may go at
// once (its instance is destroyed), so no voice may still play from it.
#include "engine/host_interface/chunks_helpers.h"
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "platform/win/windows/windows_model.h"
#include "engine/host_interface/sampler_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using note_testing::Midi;
using note_testing::NoteOn;
using note_testing::PlayingSampler;
using sampler_testing::ScopedConfigHome;

struct Linking : testing::Test {
    Linking() {
        PumpWindowMessages();
        owner->AddSine({.frames = 88200});
        player.AddSine({.frames = 88200, .amplitude = 0.25f});
        sampler_testing::LinkLibrary(player.sampler, &owner->sampler);
        // The switch is announced to every instance, which ends all voices, on the hub's worker.
        GetLibJoiner()->WaitForWorker();
    }
    ~Linking() override { PumpWindowMessages(); }

    // A note of the player on the owner's instrument, sounding.
    void PlayOnTheOwnersLibrary() {
        ASSERT_EQ(player.sampler.activeLibrary, owner->sampler.ownLibrary.get());
        player.Send(std::vector<Midi>{NoteOn(60)});
        player.Render(256);
        ASSERT_EQ(player.SoundingVoices(), 1);
        ASSERT_EQ(player.sampler.voices.data[0].sample->owner, owner->instr);
    }

    ScopedConfigHome home;
    std::unique_ptr<PlayingSampler> owner = std::make_unique<PlayingSampler>();
    PlayingSampler player;
};

TEST_F(Linking, DestroyingTheLinkedInstanceEndsTheVoicesOnItsLibrary) {
    PlayOnTheOwnersLibrary();
    owner.reset();
    EXPECT_EQ(player.sampler.activeLibrary, player.sampler.ownLibrary.get());
    EXPECT_EQ(player.SoundingVoices(), 0);
    player.Render(256);  // reads nothing of the destroyed library
    player.Send(std::vector<Midi>{NoteOn(62)});
    player.Render(256);
    EXPECT_EQ(player.sampler.voices.data[0].sample, player.instr->samples[0]) << "plays its own library again";
}

TEST_F(Linking, SwitchingAwayEndsTheVoicesOnTheLibraryLeft) {
    PlayOnTheOwnersLibrary();
    sampler_testing::LinkLibrary(player.sampler, nullptr);
    EXPECT_EQ(player.SoundingVoices(), 0);
    owner.reset();
    player.Render(256);
}

TEST_F(Linking, AProgramChunkEndsTheVoicesOfEveryInstancePlayingTheInstrument) {
    vSampler source;
    chunk_testing::AddInstrument(source, "Replacement", 0, 0);
    const std::vector<uint8_t> program = chunk_testing::GetChunk(source, true);
    // Through either instance: the linked one replaces the owner's instrument.
    for (vSampler* receiver : {&owner->sampler, &player.sampler}) {
        PlayOnTheOwnersLibrary();
        owner->Send(std::vector<Midi>{NoteOn(64)});
        owner->Render(256);
        ASSERT_EQ(owner->SoundingVoices(), 1);

        chunk_testing::SetChunk(*receiver, program, true);
        EXPECT_EQ(owner->instr->GetName(), AnsiString("Replacement"));
        EXPECT_EQ(owner->SoundingVoices(), 0);
        EXPECT_EQ(player.SoundingVoices(), 0);
        player.Render(256);  // nothing reads the replaced samples
        owner->Render(256);
    }
}

}  // namespace
