// Note on and note off: samples chosen by key and velocity, layers, key map, velocity
// and gain, legato, the base tone, and the bounds that events and instruments cannot
// break.
#include "instruments/model/instr_profile.h"
#include "note_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace note_testing;

// The two references bind into play, so play has to be declared before them: members are
// initialised in the order they are declared.
struct Notes : testing::Test {
    PlayingSampler play;
    vSampler& sampler = play.sampler;
    vWChanel& channel0 = sampler.channels.data[0];

    // Indexes the voice pool, not the notes. The tests count on a fresh pool handing out voices
    // from index 0 upwards, so Voice(0) is the first one started.
    WInst& Voice(int32_t i) { return sampler.voices.data[i]; }
    // All messages go in as the events of one block and nothing is rendered in between, so voices
    // a test has released still hold their places in the pool.
    void NoteOnOff(const std::vector<Midi>& messages) { play.Send(messages); }
};

// Of the five samples, the third stops at velocity 99 and the fifth starts at key 61, so key 60 at
// velocity 100 starts three voices. The first becomes the parent and the other two its layers.
TEST_F(Notes, LayersStartPerQualifyingSampleAndReleaseTogether) {
    play.AddSine({.keyLow = 50, .keyHigh = 70});
    play.AddSine({.keyLow = 60, .keyHigh = 60});
    play.AddSine({.keyLow = 0, .keyHigh = 127, .velocityLow = 0, .velocityHigh = 99});
    play.AddSine({.keyLow = 0, .keyHigh = 127, .velocityLow = 100, .velocityHigh = 127});
    play.AddSine({.keyLow = 61, .keyHigh = 127});
    NoteOnOff({NoteOn(60, 100)});
    ASSERT_EQ(play.SoundingVoices(), 3) << "samples 0, 1 and 3 hold key 60 at velocity 100";
    WInst& first = Voice(0);
    EXPECT_EQ(first.layerCount, 2);
    EXPECT_EQ(first.LayerVoice(0), &Voice(1));
    EXPECT_EQ(Voice(1).layerParent, &first);
    // Voices count what was started, not the sample table: sample 2 was passed over, so the third
    // voice plays sample 3.
    EXPECT_EQ(Voice(2).sample, play.instr->GetSample(3));
    EXPECT_EQ(channel0.voiceSlots.data[0], &Voice(2)) << "the slot holds the newest voice of the tag";

    NoteOnOff({NoteOff(60)});
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(Voice(i).IsReleased()) << i;
    // The release also detaches the layers from their parent.
    EXPECT_EQ(first.layerCount, 0);
}

// A velocity of 100 at sample volume 0.5 gives 50. The channel volume counts as value / 63, so 127
// makes the gain 50 / 127 * 127 / 63, about 0.79. Had the later volume of 63 reached the running
// note, its gain would have dropped to about 0.39.
TEST_F(Notes, VelocityAndGainFollowTheSampleVolumeAndChannelVolume) {
    play.AddSine({.volume = 0.5f});
    NoteOnOff({Control(7, 127), NoteOn(60, 100)});
    EXPECT_EQ(Voice(0).velocity, 50);
    EXPECT_FLOAT_EQ(Voice(0).gain, 50.0f * (127.0f / 63.0f) / 127.0f);
    NoteOnOff({Control(7, 63)});
    EXPECT_FLOAT_EQ(Voice(0).gain, 50.0f * (127.0f / 63.0f) / 127.0f) << "running notes keep their gain";
}

TEST_F(Notes, AVolumeCommandShapesOnlyTheFirstLayer) {
    play.AddSine();
    play.AddSine();
    // Sent in an event list of its own, the command stays pending on the channel until the next
    // note takes it.
    play.Send({HostCommandEvent(0, {Command(2, 40, 0)})});
    NoteOnOff({NoteOn(60, 100)});
    ASSERT_EQ(play.SoundingVoices(), 2);
    EXPECT_EQ(Voice(0).velocity, 40);
    EXPECT_EQ(Voice(1).velocity, 100) << "the first voice's set-up used the command up";
    EXPECT_FALSE(channel0.IsPending(2));
}

TEST_F(Notes, TheKeyMapChangesPitchNotSamplesAndNoteOffMatchesThePlayedKey) {
    // The sample holds key 60 alone, so a voice starts only if the sample is chosen by the played
    // key and not by the mapped 72.
    play.AddSine({.keyLow = 60, .keyHigh = 60});
    play.instr->header.keyMap[60] = 72;
    NoteOnOff({NoteOn(60)});
    ASSERT_EQ(play.SoundingVoices(), 1);
    WInst& voice = Voice(0);
    EXPECT_EQ(voice.key, 72);
    // The host's note off carries the key it played, so the voice keeps 60 for matching while 72
    // sets its pitch: 12 semitones up doubles 44100 to 88200.
    EXPECT_EQ(voice.noteOffKey, 60);
    EXPECT_EQ(voice.incrementWhole, 2u) << "an octave above the sample's base note";
    EXPECT_EQ(voice.rateAtKey, 88200);
    NoteOnOff({NoteOff(72)});
    EXPECT_TRUE(voice.IsReleased()) << "no voice matched key 72, so the channel's voices are released";

    // Voice 0 is released but not yet free, so key 60 takes voice 1. Key 61 lies outside the
    // sample's range and starts nothing.
    NoteOnOff({NoteOn(60), NoteOn(61), NoteOff(60)});
    EXPECT_TRUE(Voice(1).IsReleased());
}

// Key 64 has a voice of its own here, so the fallback that releases the whole channel must not run
// and key 60 plays on.
TEST_F(Notes, NoteOffReleasesOnlyTheMatchingKeyWhenOneMatches) {
    play.AddSine();
    NoteOnOff({NoteOn(60), NoteOn(64), NoteOff(64)});
    EXPECT_FALSE(Voice(0).IsReleased());
    EXPECT_TRUE(Voice(1).IsReleased());
    // The release is a falling fade whose end also ends the voice.
    EXPECT_EQ(Voice(1).fade1EndsObject, 1);
    EXPECT_LT(Voice(1).fade1Step, 0.0f);
}

// The second note takes over the first one's voice instead of starting another. Its gain moves
// from 127 / 127 to 64 / 127 in equal steps over 20 ms, counted in ticks, so the step is negative.
TEST_F(Notes, LegatoReusesTheNewestVoiceAndGlidesItsGain) {
    play.AddSine();
    play.Send({HostCommandEvent(0, {Command(1, 4, 0)})});
    NoteOnOff({NoteOn(60, 127), NoteOn(64, 64), NoteOff(60)});
    ASSERT_EQ(play.SoundingVoices(), 1);
    WInst& voice = Voice(0);
    EXPECT_EQ(voice.currentKey, 64);
    EXPECT_EQ(voice.velocity, 64);
    EXPECT_FLOAT_EQ(voice.gainTarget, 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(voice.gainStep, (64.0f / 127.0f - 1.0f) / static_cast<float>(0.02 / sampler.tickSeconds));
    EXPECT_FALSE(voice.IsReleased()) << "legato holds note offs";
}

TEST_F(Notes, TagTenPlaysTheBaseToneInstrumentAndDoublingAddsIt) {
    play.AddSine({.keyLow = 0, .keyHigh = 127});
    auto* base = new vSample();
    auto* data = new vArray<float>();
    // Room for 1000 frames and two guards; the array and the index are in place before PrepareData
    // runs and the instrument takes the sample.
    data->Resize(1000 + 2 * vSample::kGuardCount);
    base->leftChannel = data;
    base->header.index = 0;
    base->PrepareData(vSample::kGuardCount);
    sampler.baseToneInstr->AddSample(base);

    sampler.baseToneDoubling = true;
    NoteOnOff({NoteOn(60, 101)});
    ASSERT_EQ(play.SoundingVoices(), 2);
    EXPECT_EQ(Voice(0).sample, base);
    EXPECT_EQ(Voice(0).tag, vWChanel::kBaseToneTag);
    // The doubled tone plays at half the note's velocity, rounded down: 101 gives 50. The odd
    // velocity makes the rounding visible.
    EXPECT_EQ(Voice(0).velocity, 50);
    EXPECT_EQ(Voice(1).tag, 0);
    EXPECT_EQ(channel0.voiceSlots.data[vWChanel::kBaseToneTag], &Voice(0));
}

TEST_F(Notes, ChordsStartDelayedNotesAndForgetVoicesOfOtherNotes) {
    play.AddSine({.frames = 2000});
    const vChordInfo& chord = sampler.chords.data[0];
    ASSERT_GT(chord.count, 0);
    // An x of 1 selects the first chord, chords.data[0].
    play.Send({HostCommandEvent(0, {Command(13, 1, 0)})});
    NoteOnOff({NoteOn(48)});
    WInst& root = Voice(0);
    // A chord with more notes than kMaxChordVoices is cut to that many.
    ASSERT_EQ(root.chordCount, std::min(chord.count, WInst::kMaxChordVoices));
    for (int32_t i = 0; i < root.chordCount; ++i) {
        WInst* voice = root.ChordVoice(i);
        ASSERT_NE(voice, nullptr) << i;
        EXPECT_EQ(voice->key, 48 + chord.offsets[i]);
        // Each chord note gets a tag of its own, counted on from 1.
        EXPECT_EQ(voice->tag, vWChanel::SlotOf(1 + i));
        EXPECT_EQ(voice->startDelay > 0, chord.delays[i] != 0) << i;
    }

    // A chord voice ends and its pool slot goes to a note of another channel.
    WInst* chordVoice = root.ChordVoice(0);
    // Ending the voice directly frees it without rendering, so the next note gets the same object
    // while the root still has it on its list. ChordVoice must then see that it belongs to another
    // note and give null.
    chordVoice->channel->EndVoice(chordVoice);
    NoteOnOff({NoteOn(90, 100, 5)});
    ASSERT_EQ(chordVoice->channel, &sampler.channels.data[5]) << "the pool handed the same voice out again";
    EXPECT_EQ(root.ChordVoice(0), nullptr);
    NoteOnOff({NoteOff(48)});
    EXPECT_FALSE(chordVoice->IsReleased()) << "releasing the chord left the other note alone";
}

// Every value out of range is brought back to a usable one: output 100 to 30, the left side of the
// last of 16 pairs (2 * 15), mapped key 250 to 127, and tags -7 and 99 to 0.
TEST_F(Notes, EventsAndInstrumentsCannotIndexOutOfBounds) {
    play.AddSine();
    play.instr->outputIndex = 100;  // an output byte beyond the 16 pairs
    play.instr->header.keyMap[60] = 250;
    // The fourth byte of a message is read as a tag in the host edition, so the flag must be set
    // before the tagged note is sent.
    sampler.hostEdition = true;
    Midi tagged = NoteOn(60);
    tagged.tag = -7;
    NoteOnOff({tagged});
    ASSERT_EQ(play.SoundingVoices(), 1);
    WInst& voice = Voice(0);
    EXPECT_EQ(voice.outputIndex, 30);
    EXPECT_EQ(voice.key, 127);
    EXPECT_EQ(voice.tag, 0);
    EXPECT_EQ(channel0.voiceSlots.count, vWChanel::kLastTag + 1) << "the slot array never grows";
    Midi off = NoteOff(60);
    off.tag = 99;
    NoteOnOff({off});
    EXPECT_TRUE(voice.IsReleased()) << "tags outside 0..10 pair up as tag 0";
    play.Render(256);
    for (float value : play.outputs[30]) ASSERT_TRUE(std::isfinite(value));
}

TEST(NoteOnBaseValue, AStoredBaseValueAtTheEndsOfInt32PlaysNothingAndTheNoteStillEnds) {
    // The ends of int32 are where 32-bit arithmetic with the key could overflow; -1000 is an
    // ordinary value that is far out of range.
    for (const int32_t baseValue : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), -1000}) {
        PlayingSampler play;
        play.AddSine()->header.baseValue = baseValue;
        // A short fade, so that the release is over within the 2048 frames rendered below, about
        // 46 ms.
        play.instr->GetProfile(0)->record.noteFade = 0.01f;
        play.Send(std::vector<Midi>{NoteOn(127)});
        ASSERT_EQ(play.SoundingVoices(), 1) << baseValue;
        WInst& voice = play.sampler.voices.data[0];
        EXPECT_EQ(voice.rateAtKey, 0) << baseValue;
        EXPECT_EQ(voice.incrementWhole, 0u) << baseValue;
        // A voice that cannot move is silent: released, it ends with its release.
        voice.leftGainNow = voice.rightGainNow = 1.0f;
        play.Send(std::vector<Midi>{NoteOff(127)});
        play.RenderFor(2048, 512);
        EXPECT_EQ(play.SoundingVoices(), 0) << baseValue;
        for (float value : play.left) ASSERT_EQ(value, 0.0f);
    }
}

TEST_F(Notes, SamplesWithoutDataOrTooShortAreNotStarted) {
    vSample* unloaded = play.AddSine();
    unloaded->FreeData();
    // Key 50 falls in the range of both samples, so neither is skipped for its keys. The range
    // ends at 59 to keep this one out of the later note on key 60.
    vSample* tiny = play.AddSine({.frames = 31, .keyLow = 0, .keyHigh = 59});
    NoteOnOff({NoteOn(50)});
    EXPECT_EQ(play.SoundingVoices(), 0);
    // A sample that is refused must not be left counted as in use.
    EXPECT_EQ(tiny->usage, 0);
    EXPECT_EQ(unloaded->usage, 0);
    play.AddSine({.keyLow = 60, .keyHigh = 60});
    NoteOnOff({NoteOn(60)});
    EXPECT_EQ(play.SoundingVoices(), 1) << "the sample without data is passed over";
}

TEST_F(Notes, NoInstrumentAtTheChannelsPlaceGivesSilence) {
    play.AddSine();
    // The program change comes first in the list, so the note already looks at the empty program
    // 9.
    NoteOnOff({{0xC0, 9, 0}, NoteOn(60)});
    EXPECT_EQ(play.SoundingVoices(), 0);
    // Program 0 does hold an instrument, but its redirect leads to the empty program 9, and the
    // note does not fall back to the instrument it came from.
    play.instr->header.redirectBank = 0;
    play.instr->header.redirectProgram = 9;
    NoteOnOff({{0xC0, 0, 0}, NoteOn(60)});
    EXPECT_EQ(play.SoundingVoices(), 0) << "a redirect to an empty place plays nothing";
}

TEST_F(Notes, ProfileRandomPanWalksTheTable) {
    play.AddSine();
    vInstr::vProf* profile = play.instr->GetProfile(0);
    profile->record.randomPan = 252;
    profile->record.keyBasedPan = 0;
    profile->record.randomPanScale = 0.0f;
    profile->record.randomPanOffset = 0.25f;
    // A scale of 0 cancels the table's values and leaves only the offset, 0.5 + 0.25 = 0.75, while
    // the position still moves on with each note.
    NoteOnOff({NoteOn(60), NoteOn(61), NoteOn(62)});
    EXPECT_EQ(profile->record.randomPan, 1) << "positions 252, 253, then 0";
    EXPECT_FLOAT_EQ(Voice(0).pan, 0.75f);

    profile->record.keyBasedPan = 1;
    profile->record.randomPanScale = 1.0f;
    profile->record.randomPanOffset = 0.0f;
    NoteOnOff({NoteOn(96)});
    // With key-based pan the key takes the table's place: 96 / 128 is 0.75, and centred on 0.5 it
    // stays 0.75. The three earlier notes still sound, so this is voice 3.
    EXPECT_FLOAT_EQ(Voice(3).pan, 0.5f + 96.0f / 128.0f - 0.5f);
}

}  // namespace
