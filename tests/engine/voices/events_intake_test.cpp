// Event intake: MIDI messages and the tracker host's commands change the channels; the
// editor's queue feeds the audio thread in order.
#include "note_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using namespace note_testing;

struct EventIntake : testing::Test {
    PlayingSampler play;
    vSampler& sampler = play.sampler;
    vWChanel& channel(int32_t i) { return sampler.channels.data[i]; }
};

TEST_F(EventIntake, ProgramChangeAndBankSelectWithinTheLibrary) {
    // Placing the instrument in banks 0 to 2 makes bank 2 one the library has; the bank count used
    // further down is the first number out of range.
    for (int32_t bank = 0; bank < 3; ++bank) sampler.ownLibrary->PlaceInstr(play.instr, bank, 5);
    play.Send(std::vector<Midi>{{0xC3, 77, 0}, Control(32, 2, 3)});
    EXPECT_EQ(channel(3).program, 77);
    EXPECT_EQ(channel(3).bank, 2);
    EXPECT_EQ(channel(0).program, 0) << "other channels keep theirs";

    play.Send(std::vector<Midi>{Control(32, sampler.ownLibrary->GetBankCount(), 3)});
    EXPECT_EQ(channel(3).bank, 2) << "a bank the library does not have is ignored";
}

TEST_F(EventIntake, PitchBendUsesTheHighByteOnly) {
    const struct {
        // The offsets follow (2 * high - 126) / 127, so the usual centre of 64 gives 2/127 and not
        // 0. The first two rows differ only in the low byte and expect the same result.
        uint8_t low, high;
        float offset;
    } cases[] = {{0, 64, 2.0f / 127}, {127, 64, 2.0f / 127}, {0, 0, -126.0f / 127}, {0, 127, 128.0f / 127}};
    for (const auto& c : cases) {
        play.Send(std::vector<Midi>{{0xE5, c.low, c.high}});
        EXPECT_FLOAT_EQ(channel(5).pitchOffset, c.offset) << int(c.high);
    }
}

TEST_F(EventIntake, ControllersSetTheChannelState) {
    play.Send(std::vector<Midi>{Control(7, 127), Control(72, 0), Control(2, 0), Control(5, 127)});
    // Full volume is about 2.02, roughly twice the 1.0 that the controller reset below restores.
    EXPECT_FLOAT_EQ(channel(0).volume, 127.0f / 63.0f);
    EXPECT_FLOAT_EQ(channel(0).releaseTime, 0.02f);
    EXPECT_EQ(channel(0).profileChoice, -1);
    EXPECT_FLOAT_EQ(channel(0).portamento, 1.0f);
    // The mask keeps the data byte within seven bits: 200 & 127 is 72. This also leaves volume and
    // release time away from their defaults, so the reset has something to restore.
    play.Send(std::vector<Midi>{Control(72, 127), Control(7, 200 & 127)});
    // This is 0.02 + 7.98 * 127 / 128, so the highest controller value stays just short of 8 s.
    EXPECT_FLOAT_EQ(channel(0).releaseTime, 7.93765625f);

    play.Send(std::vector<Midi>{Control(121, 0)});
    EXPECT_FLOAT_EQ(channel(0).volume, 1.0f);
    EXPECT_FLOAT_EQ(channel(0).releaseTime, 0.1f);
    EXPECT_EQ(channel(0).profileChoice, vWChanel::kDefaultProfileChoice);
    EXPECT_EQ(channel(0).effectStamp, sampler.blockCounter);
}

TEST_F(EventIntake, PanGlideTakesAHundredthOfASecondAtAnyTickLength) {
    for (const int32_t tickLength : {64, 128, 512}) {
        // Each tick length gets a fresh sampler, so the pan starts from its default and not from
        // where the last glide ended.
        PlayingSampler p;
        p.sampler.hardSet.tickLength = tickLength;
        p.sampler.RecalcTiming();
        vWChanel& ch = p.sampler.channels.data[0];
        p.Send(std::vector<Midi>{Control(10, 127)});
        const double ticks = 0.01 / p.sampler.tickSeconds;
        // A glide of 10 ms takes about 6.9 ticks of 64 samples, so 7; 3.4 ticks of 128, so 4; and
        // one tick of 512. The 1e-9 keeps a rounding error just above a whole number from asking
        // for one more tick.
        const int32_t needed = static_cast<int32_t>(std::ceil(ticks - 1e-9));
        // Runs one step fewer than needed, by hand and without rendering, so that the pan can be
        // checked just before and just after the last step.
        for (int32_t t = 0; t + 1 < needed; ++t) ch.AdvanceRamps();
        if (needed > 1) {
            EXPECT_LT(ch.pan, 1.0f) << tickLength;
        }
        ch.AdvanceRamps();
        EXPECT_FLOAT_EQ(ch.pan, 1.0f) << tickLength;
        EXPECT_LT(ch.leftGain, 1e-6f) << "the channel's gains follow the pan";
    }
}

TEST_F(EventIntake, HostCommandsStoreWordsAndKeepParameterMemory) {
    // Only the low four bits of the channel number count, so 2 | 0xFFF0 still addresses channel 2.
    // Code 40 leaves no trace in the 32-bit mask checked below.
    play.Send({HostCommandEvent(2 | 0xFFF0, {Command(8, 3, 4), Command(8, 5, 6), Command(8, 0, 0), Command(2, 0, 0),
                                             Command(40, 1, 1), 0, Command(9, 1, 1)})});
    vWChanel& ch = channel(2);
    EXPECT_EQ(ch.commands[8], Command(8, 5, 6)) << "the later word wins; zero parameters repeat the last";
    EXPECT_EQ(ch.commands[2], Command(2, 0, 0)) << "code 2 always stores";
    EXPECT_EQ(ch.commandMask, (1u << 8) | (1u << 2));
    EXPECT_EQ(ch.commands[9], 0u) << "a zero word ends the list";
    EXPECT_EQ(ch.effectStamp, sampler.blockCounter);
    for (int32_t c = 0; c < 16; ++c) EXPECT_EQ(channel(c).commandMask, c == 2 ? ch.commandMask : 0u) << c;
}

TEST_F(EventIntake, ImmediateHoldIgnoresNoteOffsUntilTheEffectTick) {
    play.AddSine();
    play.Send({HostCommandEvent(0, {Command(30, 5, 0)})});
    play.Send(std::vector<Midi>{NoteOn(60)});
    // Both forms of a note off are sent, the real message and a note on with velocity 0, since the
    // hold has to stop each of them.
    play.Send(std::vector<Midi>{NoteOff(60), NoteOn(60, 0)});
    ASSERT_EQ(play.SoundingVoices(), 1);
    EXPECT_FALSE(sampler.voices.data[0].IsReleased()) << "note offs are held";
    play.Render(64);  // the effect tick of this block releases the hold
    EXPECT_EQ(channel(0).noteOffHold, 0);
    play.Send(std::vector<Midi>{NoteOn(60, 0)});
    EXPECT_TRUE(sampler.voices.data[0].IsReleased()) << "velocity 0 is a note off";
}

TEST_F(EventIntake, EffectTicksRunOnlyInBlocksWithEvents) {
    play.Send({HostCommandEvent(1, {Command(8, 1, 1)})});
    play.Render(32);
    EXPECT_EQ(channel(1).commandMask, 0u);
    // The mask is set by hand because sending a command would itself make the next block one with
    // events.
    channel(1).commandMask = 1u << 8;
    play.Render(32);
    EXPECT_EQ(channel(1).commandMask, 1u << 8) << "no events, no effect tick";
}

TEST_F(EventIntake, TheEditorQueueKeepsOrderAndDropsThe129th) {
    // The 129th event carries program 128 % 128 = 0. Had it been accepted, the channel would end
    // on program 0 and not on 127.
    for (int32_t i = 0; i < 129; ++i) sampler.QueueMidiEvent(MidiEvent({0xC0, static_cast<uint8_t>(i % 128), 0}));
    EXPECT_EQ(sampler.editorQueueCount, 128);
    const int32_t before = sampler.blockCounter;
    play.Render(16);
    EXPECT_EQ(sampler.editorQueueCount, 0);
    EXPECT_EQ(channel(0).program, 127) << "the 128th was the last handled";
    // The whole queue is taken in by one audio call, so the block counter moves by one and not
    // once per event.
    EXPECT_EQ(sampler.blockCounter, before + 1);

    // The ring goes on after a wrap, filled from another thread.
    std::thread editor([&] {
        for (int32_t i = 0; i < 5; ++i) sampler.QueueMidiEvent(MidiEvent({0xC0, static_cast<uint8_t>(40 + i), 0}));
    });
    // Joining before the render makes sure that all five events are queued, so the last one, 40 +
    // 4 = 44, decides the program.
    editor.join();
    play.Render(16);
    EXPECT_EQ(channel(0).program, 44);
}

}  // namespace
