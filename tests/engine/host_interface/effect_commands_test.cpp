// The tracker host's effect commands at the channel's effect tick: each code's effect on
// the newest voice of a tag and on the channel, parameter memory, the note-off hold and
// the retrigger volume codes; no code makes a voice output a frame that is not finite.
#include "engine/rendering/filters.h"
#include "engine/voices/note_fixture.h"
#include "instruments/model/instr_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace note_testing;

// A note sounding on channel 0, and the voice it started; commands go to the channel
// in the next block and act at its effect tick.
struct CommandedNote {
    // The references below point into play, so play has to stay the first member: members are
    // built in the order they are declared.
    PlayingSampler play;
    vSampler& sampler = play.sampler;
    vWChanel& channel = sampler.channels.data[0];
    WInst* voice = nullptr;

    // The order matters: the sine gives the note something to play, and the voice can be looked up
    // once a rendered block has started it. It has then played 64 frames, so a case that finds the
    // position at 0 or 512 shows a jump, not a fresh start.
    CommandedNote() {
        play.AddSine();
        play.Send(std::vector<Midi>{NoteOn(60, 100)});
        play.Render(64);
        voice = channel.FindNewestVoice(0, false);
    }
    // Calls the effect tick by hand right after sending. No frame is rendered in between, so the
    // checks see targets and steps as the command set them, before a glide has moved far.
    void Command(const std::vector<uint32_t>& words) {
        play.Send({HostCommandEvent(0, words)});
        channel.EffectTick();
    }
    // These lengths are in seconds. Dividing one by Tick() gives a number of effect ticks, the
    // unit of glide steps and fades; multiplying it by a rate gives frames, the unit of slices and
    // start delays.
    double Beat() const { return sampler.beatSeconds; }
    double Beat32() const { return sampler.beat32Seconds; }
    double Tick() const { return sampler.tickSeconds; }
};

// Runs one command word per case and compares the voice's fields with values worked out from the
// tempo. A glide's step is its distance divided by the number of ticks it lasts.
TEST(EffectCommands, EachCodeActsOnTheNewestVoiceOfTheTag) {
    struct Case {
        const char* what;
        int32_t code, x, y;
        std::function<void(CommandedNote&, const WInst&)> check;
    };
    const Case cases[] = {
        {"volume down at once", 8, 0, 10,
         [](CommandedNote& n, const WInst& v) {
             // A y of 10 takes 0.67 off. The note's gain is 100/127, about 0.787, so the target
             // still lies above silence and is not cut short.
             EXPECT_NEAR(v.volumeOffsetTarget, -0.67f, 1e-6f);
             EXPECT_EQ(v.volumeOffsetDelay, 0);
             EXPECT_NEAR(v.volumeOffsetStep, -0.67 / (0.05 / n.Tick()), 1e-6);
         }},
        {"volume down after half a beat", 8, 16, 10,
         [](CommandedNote& n, const WInst& v) {
             // An x of 16 is sixteen thirty-seconds of a beat. The delay counts whole ticks, so
             // the fraction is dropped.
             EXPECT_EQ(v.volumeOffsetDelay, static_cast<int32_t>(16 * n.Beat32() / n.Tick()));
         }},
        {"volume up", 19, 0, 10, [](CommandedNote&, const WInst& v) { EXPECT_NEAR(v.volumeOffsetTarget, 0.33f, 1e-6f); }},
        {"pitch up by thirty-seconds", 21, 4, 2,
         [](CommandedNote& n, const WInst& v) {
             // A y of 2 moves the pitch by 2/32, spread over the four thirty-seconds of a beat
             // that x asks for.
             EXPECT_FLOAT_EQ(v.pitchTarget, 2.0f / 32);
             EXPECT_NEAR(v.pitchStep, (2.0 / 32) / (4 * n.Beat32() / n.Tick()), 1e-7);
         }},
        {"pitch up by eighths", 21, 1, 5, [](CommandedNote&, const WInst& v) { EXPECT_FLOAT_EQ(v.pitchTarget, 5.0f / 8); }},
        {"pitch up by halves", 21, 1, 20, [](CommandedNote&, const WInst& v) { EXPECT_FLOAT_EQ(v.pitchTarget, 10.0f); }},
        {"pitch down", 20, 0, 2,
         [](CommandedNote& n, const WInst& v) {
             EXPECT_FLOAT_EQ(v.pitchTarget, -2.0f / 32);
             EXPECT_NEAR(v.pitchStep, (-2.0 / 32) / (n.Beat32() / n.Tick()), 1e-7) << "no time counts as one";
         }},
        {"fine tune", 7, 255, 0, [](CommandedNote&, const WInst& v) { EXPECT_FLOAT_EQ(v.pitchOffset, 1.0f); }},
        {"volume", 2, 127, 0,
         [](CommandedNote&, const WInst& v) {
             EXPECT_FLOAT_EQ(v.gain, 1.0f);
             EXPECT_FLOAT_EQ(v.volumeOffsetTarget, 0.0f);
         }},
        {"volume 255 keeps the note's", 2, 255, 0,
         [](CommandedNote&, const WInst& v) { EXPECT_FLOAT_EQ(v.gain, 100.0f / 127); }},
        {"retrigger", 0, 9, 4,
         [](CommandedNote& n, const WInst& v) {
             // x is the volume code for each repeat. y sets both the count and the slice: 4 gives
             // five repeats of a quarter of a beat.
             EXPECT_EQ(v.repeatVolumeCode, 9);
             EXPECT_EQ(v.repeatCount, 5);
             EXPECT_EQ(v.repeatsRemaining, 5);
             EXPECT_EQ(v.sliceLength, static_cast<int32_t>(n.Beat() / 4 * v.rateAtKey));
             EXPECT_EQ(v.fade2Delay, 0) << "a slice shorter than 0.15 s fades over its whole length";
             // Slice frames over the rate give seconds, and seconds over Tick() give ticks. This
             // expectation holds while a quarter of a beat is shorter than 0.15 s, so a slower
             // default tempo in the fixture would break the case.
             EXPECT_NEAR(v.fade2Step, -v.FullFade() / (v.sliceLength / static_cast<double>(v.rateAtKey) / n.Tick()),
                         1e-3);
         }},
        {"repeat without a count", 14, 0, 3,
         [](CommandedNote& n, const WInst& v) {
             // Here y alone sets the slice, and 3 gives four thirty-seconds of a beat. With x at 0
             // the repeats are not counted down.
             EXPECT_EQ(v.sliceLength, static_cast<int32_t>(4 * n.Beat32() * v.rateAtKey));
             EXPECT_EQ(v.repeatsRemaining, WInst::kNoRepeat);
         }},
        {"sample offset", 6, 2, 0,
         [](CommandedNote& n, const WInst& v) {
             // x counts steps of 256 frames, so 2 gives 512. The offset is measured from the start
             // of the sample, not from the 64 frames already played.
             EXPECT_EQ(v.phasePosition, 512u);
             EXPECT_EQ(v.fade1Position, 0.0f);
             // After the jump the voice fades in from zero and reaches its full level within 0.01
             // s.
             EXPECT_NEAR(v.fade1Step, v.FullFade() / (0.01 / n.Tick()), 1e-3);
         }},
        {"long sample offset", 15, 1, 2, [](CommandedNote&, const WInst& v) { EXPECT_EQ(v.phasePosition, 2u * 256 * 3); }},
        {"long sample offset of x alone", 15, 1, 0, [](CommandedNote&, const WInst& v) { EXPECT_EQ(v.phasePosition, 2048u); }},
        {"sample offset beyond the end", 15, 255, 255,
         [](CommandedNote&, const WInst& v) { EXPECT_EQ(v.phasePosition, static_cast<uint32_t>(v.PlayableLength() - 1)); }},
        {"backwards once", 5, 0, 1,
         [](CommandedNote&, const WInst& v) {
             EXPECT_TRUE(v.flags & vWObject::kReversePlay);
             EXPECT_TRUE(v.flags & vWObject::kMovingBackwards);
             EXPECT_EQ(v.endAtStart, 1);
             // Going backwards begins at the last playable frame, whose index is one less than the
             // length.
             EXPECT_EQ(v.phasePosition, static_cast<uint32_t>(v.PlayableLength() - 1));
         }},
        {"start delay", 5, 8, 0,
         [](CommandedNote& n, const WInst& v) {
             // This delay is counted in frames, unlike the tick count of the volume slide's delay.
             // The voice also goes back to frame 0, though it has already sounded.
             EXPECT_EQ(v.startDelay, static_cast<int32_t>(8 * n.Beat32() * v.rateAtKey));
             EXPECT_EQ(v.phasePosition, 0u);
         }},
        {"ladder filter", 12, 20, 35,
         [](CommandedNote&, const WInst& v) {
             // An x from 16 to 31 chooses the ladder and gives its resonance as (x - 16) / 15, so
             // 20 gives 4/15. A y of 35 opens the cutoff fully.
             EXPECT_FLOAT_EQ(v.resonance, 4.0f / 15);
             EXPECT_FLOAT_EQ(v.cutoff, 1.0f);
             EXPECT_EQ(v.filterProcess, &MoogVar2Process);
         }},
        {"output pair", 29, 0, 3,
         [](CommandedNote& n, const WInst& v) {
             // The index names the first output of the pair, so pair 3 gives 6. The command writes
             // it to the instrument as well as to the voice.
             EXPECT_EQ(v.outputIndex, 6);
             EXPECT_EQ(n.play.instr->outputIndex, 6);
         }},
        {"output pair beyond the outputs", 29, 0, 16, [](CommandedNote&, const WInst& v) { EXPECT_EQ(v.outputIndex, 0); }},
        {"voice pan glide", 17, 1, 35,
         [](CommandedNote& n, const WInst& v) {
             EXPECT_FLOAT_EQ(v.panTarget, 1.0f);
             // From the middle at 0.5 to the right at 1.0 is a distance of 0.5, and an x of 1
             // makes the glide last two beats.
             EXPECT_NEAR(v.panStep, 0.5 / (2 * n.Beat() / n.Tick()), 1e-7);
         }},
        {"pan to the left", 3, 35, 0, [](CommandedNote&, const WInst& v) { EXPECT_FLOAT_EQ(v.pan, 0.0f); }},
        {"tremolo", 27, 1, 8, [](CommandedNote&, const WInst& v) { EXPECT_TRUE(v.gainStepper.IsActive()); }},
        {"tremolo of form 0 is none", 27, 0, 8, [](CommandedNote&, const WInst& v) { EXPECT_FALSE(v.gainStepper.IsActive()); }},
        {"vibrato", 23, 0, 8, [](CommandedNote&, const WInst& v) { EXPECT_TRUE(v.pitchStepper.IsActive()); }},
        {"codes without effect", 9, 5, 5, [](CommandedNote&, const WInst& v) { EXPECT_FLOAT_EQ(v.pitchOffset, 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sampler and note for each case keep remembered parameters and running glides of
        // one code out of the next.
        CommandedNote note;
        // The checks dereference the voice, so a note that failed to start has to end the test
        // here.
        ASSERT_NE(note.voice, nullptr);
        note.Command({Command(c.code, c.x, c.y)});
        c.check(note, *note.voice);
        EXPECT_EQ(note.channel.commandMask, 0u) << "the tick clears the mask";
    }
}

// The commands run one after another on the same note, so later expectations build on what earlier
// ones left behind.
TEST(EffectCommands, ChannelCodesActOnTheChannel) {
    CommandedNote note;
    note.Command({Command(31, 0, 35)});
    // A pitch of 1.0 is two semitones: 32 semitones make 16.0.
    EXPECT_FLOAT_EQ(note.channel.pitchTarget, 16.0f) << "32 semitones";
    EXPECT_NEAR(note.channel.pitchStep, 16.0 / (note.Beat() / note.Tick()), 1e-6) << "over one beat";
    note.Command({Command(31, 35, 0)});
    // The way down is measured from where the pitch stands now, not from the target of 16 that the
    // unfinished glide was heading for.
    EXPECT_FLOAT_EQ(note.channel.pitchTarget, note.channel.pitchOffset - 16.0f);
    note.Command({Command(31, 1, 4)});
    EXPECT_TRUE(note.channel.pitchStepper.IsActive()) << "both: the vibrato";

    // 127 is the middle and means no change. 254 lies as far above it as the scale is tested, and
    // gives 2.0, four semitones up.
    note.Command({Command(4, 254, 0)});
    EXPECT_FLOAT_EQ(note.channel.pitchOffset, 2.0f);
    note.Command({Command(4, 127, 0)});
    EXPECT_FLOAT_EQ(note.channel.pitchOffset, 0.0f);

    note.Command({Command(16, 0, 35)});
    EXPECT_FLOAT_EQ(note.channel.panTarget, 1.0f);
    // Code 16 above sets a target to glide to, while code 3 places the pan at once.
    note.Command({Command(3, 0, 35)});
    EXPECT_FLOAT_EQ(note.channel.channelPan, 1.0f);
    EXPECT_FLOAT_EQ(note.voice->pan, 1.0f) << "and the voice";
}

TEST(EffectCommands, AWordWithoutParametersRepeatsTheLastAndLevelsStayAboveZero) {
    CommandedNote note;
    note.Command({Command(8, 0, 10)});
    EXPECT_NEAR(note.voice->volumeOffsetTarget, -0.67f, 1e-6f);
    // Zero for both x and y brings back 0 and 10. The gain of about 0.787 has 0.117 left after the
    // first slide, so another 0.67 would go below zero; the target is held at minus the gain
    // instead.
    note.Command({Command(8, 0, 0)});
    EXPECT_FLOAT_EQ(note.voice->gain + note.voice->volumeOffsetTarget, 0.0f) << "the second slide stops at silence";
}

TEST(EffectCommands, OnlyTheNewestNoteOfATagIsCommanded) {
    CommandedNote note;
    WInst* older = note.voice;
    note.play.Send(std::vector<Midi>{NoteOn(64, 100)});
    note.play.Render(64);
    WInst* newer = note.channel.FindNewestVoice(0, false);
    // Without two separate voices the comparisons below would prove nothing about which one was
    // commanded.
    ASSERT_NE(newer, older);
    note.Command({Command(7, 255, 0)});
    EXPECT_FLOAT_EQ(newer->pitchOffset, 1.0f);
    EXPECT_FLOAT_EQ(older->pitchOffset, 0.0f);

    note.play.Send(std::vector<Midi>{NoteOff(64)});
    // The scale of code 7 has its middle at 128: 255 gives (255 - 128) / 127 = 1, and 1 gives (1 -
    // 128) / 127 = -1.
    note.Command({Command(7, 1, 0)});
    EXPECT_FLOAT_EQ(newer->pitchOffset, -1.0f) << "a released note still is the newest";
}

TEST(EffectCommands, NoteOffHoldLastsUntilTheEffectTick) {
    CommandedNote note;
    const VstMidiEvent off = MidiEvent(NoteOff(60));
    VstEvent offEvent;
    // A list that mixes commands and notes takes the general event type, so the MIDI event's bytes
    // are copied into one.
    std::memcpy(&offEvent, &off, sizeof offEvent);
    // Sent directly and not through Command(), whose tick would end the hold before the note-off
    // arrives. The command also has to come first in the list to be in force for it.
    note.play.Send({HostCommandEvent(0, {Command(30, 5, 0)}), offEvent});
    EXPECT_FALSE(note.voice->IsReleased());
    // Rendering brings the effect tick that ends the hold, so the next note-off takes effect.
    note.play.Render(64);
    note.play.Send(std::vector<Midi>{NoteOff(60)});
    EXPECT_TRUE(note.voice->IsReleased());
}

TEST(EffectCommands, SampleOffsetKeepsTheSliceInsideAndMovesBackInReverse) {
    CommandedNote note;
    WInst& v = *note.voice;
    v.sliceLength = 1000;
    // From 10 frames before the end, a slice of 1000 would run 990 frames past it, so its start is
    // pulled back until it just fits.
    v.SetSampleOffset(v.PlayableLength() - 10);
    EXPECT_EQ(v.sliceStart, v.PlayableLength() - 1000);
    v.flags |= vWObject::kReversePlay;
    v.phasePosition = 300;
    // In reverse the offset is taken off the position: 300 - 512 lies before the sample's start,
    // so the position stops at 0, as an unsigned value cannot go below it.
    v.SetSampleOffset(512);
    EXPECT_EQ(v.phasePosition, 0u);
}

TEST(EffectCommands, RetriggerVolumeCodes) {
    // The results stay between 0 and 10. Code 15 doubles, but 9 becomes 10 and not 18; code 4
    // takes 0.1 down to 0 and no further. Code 200 names no change, yet 12 is still brought down
    // to 10.
    const struct {
        int32_t code;
        float before, after;
    } cases[] = {{0, 1.0f, 1.0f - 4.0f / 64}, {5, 1.0f, 0.75f},    {6, 1.0f, 0.625f},  {7, 1.0f, 0.5f},
                 {8, 1.0f, 1.0f},             {9, 1.0f, 1.0f + 1.0f / 64}, {13, 1.0f, 1.25f}, {14, 1.0f, 1.5f},
                 {15, 1.0f, 2.0f},            {15, 9.0f, 10.0f},   {4, 0.1f, 0.0f},    {200, 12.0f, 10.0f}};
    // The calculation needs just the voice's own factor, so a bare voice without a sampler will
    // do. The factor is set again before each case.
    WInst voice;
    for (const auto& c : cases) {
        voice.volumeFactor = c.before;
        voice.ApplyRetriggerVolume(c.code);
        EXPECT_FLOAT_EQ(voice.volumeFactor, c.after) << c.code;
    }
}

TEST(EffectCommands, ARetriggeredNoteSoundsLouderAtEachRepeat) {
    CommandedNote note;
    note.Command({Command(0, 15, 8)});
    // A y of 8 repeats every eighth of a beat. In 0.3 beats the repeats at 0.125 and 0.25 fall due
    // and the one at 0.375 does not, so code 15 takes the factor from 1 to 2 to 4.
    note.play.RenderFor(static_cast<int32_t>(note.Beat() * 44100 * 0.3), 64);
    EXPECT_FLOAT_EQ(note.voice->volumeFactor, 4.0f) << "two repeats at twice the volume each";
}

}  // namespace

namespace {

// Every code at x and y across their ranges, on notes that filter through either filter (or
// through none, where code 12 chooses one), and code 12 choosing the ladder at every
// resonance and cutoff it can give: each output frame stays finite.
TEST(EffectCommands, NoCommandMakesAVoiceOutputANonFiniteFrame) {
    struct Case {
        int32_t code, x, y;
    };
    // The values sit at the ends of ranges the codes use: 16 and 31 bound the ladder's resonance,
    // 35 is full cutoff or full pan, and 36 is one past it.
    constexpr int32_t kSpread[] = {0, 1, 16, 31, 35, 36, 128, 255};
    // The names below are looked up by these values, so both lists have to keep the same order.
    enum class Filter { None, TwoPole, Ladder };
    struct Table {
        Filter filter;
        std::vector<Case> cases;
    };
    const char* const filterNames[] = {"no filter of the profile's", "the profile's two-pole", "the profile's ladder"};
    std::vector<Case> spread;
    for (int32_t code = 0; code < vWChanel::kCommandCodes; ++code)
        for (int32_t x : kSpread)
            for (int32_t y : kSpread) spread.push_back({code, x, y});
    std::vector<Case> ladder;
    // 16 resonances by 256 cutoffs make 4096 cases, which is 256 rounds of 16 channels.
    for (int32_t x = 16; x <= 31; ++x)
        for (int32_t y = 0; y <= 255; ++y) ladder.push_back({12, x, y});
    const Table tables[] = {{Filter::None, ladder}, {Filter::None, spread}, {Filter::TwoPole, spread},
                            {Filter::Ladder, spread}};

    constexpr int32_t kChannels = 16;  // one case per channel at a time
    constexpr int32_t kBlock = 512;
    // Four blocks of 512 are 2048 frames, enough for such a runaway to show.
    constexpr int32_t kBlocks = 4;  // a ladder out of its range runs away within 1,300 frames
    // 400 blocks are 204,800 frames, about twice that longest hold.
    constexpr int32_t kMostReleaseBlocks = 400;  // code 5 may hold a note back by 100,000 frames
    for (const Table& table : tables) {
        PlayingSampler play(44100.0f, kBlock);
        // Sounding a little longer than a round at the key played: most notes end by themselves.
        play.AddSine({.frames = (kBlocks + 2) * kBlock, .amplitude = 1.0f});
        // The profile needs both curves switched on besides the kind of filter. With None it stays
        // as the fixture made it, so code 12 alone brings in a filter.
        if (table.filter != Filter::None) {
            vInstr::vProf& profile = *play.instr->GetProfile(0);
            profile.record.curveFlags = vInstr::vProf::kCutoff | vInstr::vProf::kResonance;
            profile.record.filterKind = table.filter == Filter::Ladder ? vProfRecord::kLadder : vProfRecord::kTwoPole;
        }
        for (size_t first = 0; first < table.cases.size(); first += kChannels) {
            const size_t count = std::min<size_t>(kChannels, table.cases.size() - first);
            // Renders one block and returns false at the first frame that is not finite. A lambda
            // cannot end the test itself, so its callers return on false.
            const auto render = [&](int32_t block) {
                play.Render(kBlock);
                // Looks through all outputs and not just the first pair, because code 29 moves
                // voices to others.
                for (size_t o = 0; o < play.outputs.size(); ++o)
                    for (float frame : play.outputs[o])
                        if (!std::isfinite(frame)) {
                            // The channels are mixed in the outputs, so the bad frame cannot be
                            // traced to one of them; the message lists the whole round's cases
                            // instead.
                            std::string named;
                            for (size_t i = 0; i < count; ++i) {
                                const Case& c = table.cases[first + i];
                                named += " " + std::to_string(c.code) + "/" + std::to_string(c.x) + "/" +
                                         std::to_string(c.y);
                            }
                            ADD_FAILURE() << filterNames[static_cast<int>(table.filter)] << ", output " << o
                                          << ", block " << block << ", one of the codes/x/y" << named;
                            return false;
                        }
                return true;
            };
            std::vector<Midi> notes;
            std::vector<VstEvent> commands;
            std::vector<Midi> ends;
            for (size_t i = 0; i < count; ++i) {
                const Case& c = table.cases[first + i];
                const auto channel = static_cast<int32_t>(i);
                // Full velocity drives the filters with the loudest signal a note can give.
                notes.push_back(NoteOn(60, 127, channel));
                commands.push_back(HostCommandEvent(channel, {Command(c.code, c.x, c.y)}));
                // The next case on the channel starts afresh: controllers reset, a short release.
                for (const Midi& end : {Control(121, 0, channel), Control(72, 0, channel), Control(123, 0, channel)})
                    ends.push_back(end);
            }
            play.Send(notes);
            // One block sounds before the commands go out, so that they find a voice on each
            // channel to act on.
            if (!render(0)) return;
            play.Send(commands);
            for (int32_t block = 1; block <= kBlocks; ++block)
                if (!render(block)) return;
            // By the MIDI standard these are reset controllers (121), release time (72) and all
            // notes off (123). The release is shortened before the notes are ended.
            play.Send(ends);
            for (int32_t block = 0; block < kMostReleaseBlocks && play.SoundingVoices() > 0; ++block)
                if (!render(kBlocks + 1 + block)) return;
            // A voice left over would sound into the next round, and its bad frame would be blamed
            // on the wrong cases.
            ASSERT_EQ(play.SoundingVoices(), 0);
        }
    }
}

}  // namespace
