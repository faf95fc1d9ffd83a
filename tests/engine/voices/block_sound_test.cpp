// What a host hears: the pitch of a sine sample, loops, release and start delays, all
// through processEvents and processReplacing.
#include "integration/audio_checks.h"
#include "instruments/model/instr_profile.h"
#include "note_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace note_testing;
using integration::firstSound;
using integration::measureFrequency;
using integration::peak;

// Copies the half-open range [begin, end) and takes its peak. Positions are frames since the first
// Render, because left and right grow with each block; the range must lie within what has been
// rendered.
float PeakOf(const std::vector<float>& samples, size_t begin, size_t end) {
    return peak(std::vector<float>(samples.begin() + static_cast<long>(begin), samples.begin() + static_cast<long>(end)));
}

TEST(Sound, ASineSamplePlaysAtThePitchOfTheKey) {
    // The expected pitch is 441 * 2^((key - 60) / 12): key 72 doubles it, key 48 halves it and key
    // 67 gives about 660.7 Hz. The rows at 48000 and 96000 Hz check that the host's rate does not
    // shift the pitch.
    const struct {
        float rate;
        int32_t key;
        double frequency;
    } cases[] = {{44100, 60, 441}, {44100, 72, 882}, {44100, 48, 220.5}, {48000, 60, 441}, {96000, 67, 441 * std::exp2(7.0 / 12)}};
    for (const auto& c : cases) {
        PlayingSampler play(c.rate, 256);
        play.AddSine({.frames = 88200});
        play.Send(std::vector<Midi>{NoteOn(c.key, 127)});
        const auto frames = static_cast<int32_t>(c.rate / 2);
        play.RenderFor(frames, 256);
        // The first tenth is left out so that the start of the note does not disturb the
        // measurement. The tolerance of 0.2 percent is about 3.5 cents.
        const double measured = measureFrequency(play.left, frames / 10, frames, c.rate);
        EXPECT_NEAR(measured, c.frequency, c.frequency * 0.002) << c.rate << " key " << c.key;
        EXPECT_GT(peak(play.right), 0.1f) << "a centred mono voice sounds on both sides";
    }
}

TEST(Sound, PitchBendMovesTheVoiceByUpToTwoSemitones) {
    PlayingSampler play;
    play.AddSine({.frames = 88200});
    // The bend stands before the note in the same list, so the channel is already bent when the
    // voice starts.
    play.Send(std::vector<Midi>{{0xE0, 0, 127}, NoteOn(60, 127)});
    play.RenderFor(22050, 512);
    // The top bend value gives 128/127 and not 1, so the bend is about 2.016 semitones and the
    // pitch about 495.5 Hz.
    const double expected = 441.0 * std::exp2(2.0 * (128.0 / 127.0) / 12.0);
    EXPECT_NEAR(measureFrequency(play.left, 2205, 22050, 44100), expected, expected * 0.002);
}

TEST(Sound, ALoopedSampleKeepsSoundingAndAnUnloopedOneEnds) {
    PlayingSampler play;
    vSample* looped = play.AddSine({.frames = 4410, .keyLow = 0, .keyHigh = 59});
    looped->FindZone(0)->record.loopType = vWaveZoneRecord::kForward;
    looped->FindZone(0)->record.loopEnabled = 1;
    looped->FindZone(0)->record.loopStart = 0;
    looped->FindZone(0)->record.end = 4409;
    play.AddSine({.frames = 4410, .keyLow = 60, .keyHigh = 127});

    // The order decides the voices: key 48 takes voice 0 with the looped sample, key 72 takes
    // voice 1. At double speed the 4410 frames of voice 1 last 2205 output frames, while voice 0
    // needs 8820 for one pass and must loop to fill the second.
    play.Send(std::vector<Midi>{NoteOn(48, 127), NoteOn(72, 127)});
    ASSERT_EQ(play.SoundingVoices(), 2);
    play.RenderFor(44100, 512);
    EXPECT_EQ(play.SoundingVoices(), 1) << "the unlooped sample ran out at twice its rate";
    EXPECT_TRUE(play.sampler.voices.data[1].free);
    EXPECT_GT(PeakOf(play.left, 40000, 44100), 0.2f) << "the loop still sounds after a second";
}

TEST(Sound, ReleaseFadesOutOverTheNoteFadeAndEndsTheVoice) {
    PlayingSampler play;
    play.AddSine({.frames = 88200});
    play.Send(std::vector<Midi>{NoteOn(60, 127)});
    play.RenderFor(4410, 441);
    play.Send(std::vector<Midi>{NoteOff(60)});
    play.RenderFor(4410, 441);
    EXPECT_GT(PeakOf(play.left, 4410, 4410 + 441), 0.2f) << "the release starts from full level";
    // Compares the first and last 10 ms of the 0.1 s after the note off, which is only half of the
    // note fade, so the voice is still falling.
    EXPECT_LT(PeakOf(play.left, 4410 + 3969, 8820), PeakOf(play.left, 4410, 4851)) << "it falls";
    play.RenderFor(44100 / 5, 441);  // the profile's note fade is 0.2 s
    EXPECT_EQ(play.SoundingVoices(), 0);
    EXPECT_EQ(play.sampler.activeVoiceCount, 0);
    const size_t end = play.left.size();
    EXPECT_EQ(PeakOf(play.left, end - 441, end), 0.0f);
}

TEST(Sound, SustainReleaseMovesIntoTheNextZone) {
    PlayingSampler play;
    vSample* sample = play.AddSine({.frames = 30000});
    vWaveZone* sustain = sample->FindZone(0);
    sustain->record.loopType = vWaveZoneRecord::kForward;
    sustain->record.loopEnabled = 1;
    sustain->record.sustain = 1;
    sustain->record.start = 0;
    sustain->record.loopStart = 1000;
    sustain->record.end = 2000;
    // The next zone is named by its id; the zone created below gets id 1 to match.
    sustain->record.nextId = 1;
    vWaveZone* after = sample->GetOrCreateZone(0, 1, vWaveZoneRecord::kNoLoop, 2500, 2500, 29000, 0);
    ASSERT_NE(after, nullptr);
    // A fade of 5 s keeps the released voice alive while it moves on; a short one could end it
    // before the zone is checked.
    play.instr->GetProfile(0)->record.noteFade = 5.0f;

    play.Send(std::vector<Midi>{NoteOn(60, 127)});
    play.RenderFor(20000, 500);
    WInst& voice = play.sampler.voices.data[0];
    EXPECT_EQ(voice.zone, sustain);
    EXPECT_LE(voice.phasePosition, 2000u) << "held in the sustain loop";
    play.Send(std::vector<Midi>{NoteOff(60)});
    // The loop spans 1000 frames, so 1500 are enough to leave it from any position and enter the
    // zone that starts at 2500.
    play.RenderFor(1500, 500);
    EXPECT_EQ(voice.zone, after);
    EXPECT_GT(voice.phasePosition, 2000u);
}

TEST(Sound, ChordStartDelaysSpanSlices) {
    PlayingSampler play(44100.0f, 128);
    // The played key 48 uses this silent sample, and the chord note 48 + 12 = 60 uses the audible
    // one. The first sound in the output therefore belongs to the delayed chord voice.
    play.AddSine({.frames = 44100, .keyLow = 0, .keyHigh = 59, .amplitude = 0.0f});
    play.AddSine({.frames = 44100, .keyLow = 60, .keyHigh = 127});
    vChordInfo& chord = play.sampler.chords.data[0];
    chord.count = 1;
    chord.offsets[0] = 12;
    chord.delays[0] = 1;
    // The command is sent ahead of the note so that the channel has its chord when the voice
    // starts.
    play.Send({HostCommandEvent(0, {Command(13, 1, 0)})});
    play.Send(std::vector<Midi>{NoteOn(48, 127)});
    WInst* chordVoice = play.sampler.voices.data[0].ChordVoice(0);
    ASSERT_NE(chordVoice, nullptr);
    const int32_t delay = chordVoice->startDelay;
    EXPECT_EQ(delay, static_cast<int32_t>(play.sampler.beat32Seconds * chordVoice->rateAtKey));
    // A delay above 256 frames spans more than two blocks of 128, so it has to be counted down
    // across calls.
    ASSERT_GT(delay, 256);
    play.RenderFor(4096, 128);
    // The sine starts at 0 and the gain slews up from 0: the first audible sample comes
    // a sample or two after the delay.
    const auto first = static_cast<int32_t>(firstSound(play.left));
    EXPECT_GE(first, delay);
    EXPECT_LE(first, delay + 2);
}

}  // namespace
