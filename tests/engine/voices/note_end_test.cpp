// The end of a note: the voice's output falls to silence before the voice is ended, for
// short and long release times, with and without a filter, and for a volume curve that
// ends silent while the key is held.
#include "instruments/model/instr_profile.h"
#include "instruments/curves/param_curve.h"
#include "note_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace note_testing;

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 256;
constexpr int32_t kHeldFrames = 8820;  // 0.2 s before the note off
// The last sample a note sounds lies 60 dB or more below its loudest.
constexpr float kLargestEndStep = 0.001f;

enum class Filter { None, TwoPole, Ladder };

struct Release {
    int32_t cc72;    // the channel's release time: 0 is 20 ms
    float noteFade;  // the profile's own release time in seconds, 0 for none
};

const char* FilterName(Filter filter) {
    switch (filter) {
    case Filter::None: return "no filter";
    case Filter::TwoPole: return "2Pole";
    case Filter::Ladder: return "MoogVar2";
    }
    return "";
}

// The index of the last sample that is not 0 (size when there is none).
size_t LastSound(const std::vector<float>& samples) {
    for (size_t i = samples.size(); i > 0; --i)
        if (samples[i - 1] != 0.0f) return i - 1;
    return samples.size();
}

TEST(NoteEnd, TheLastSampleOfAReleasedNoteIsSixtyDecibelsDown) {
    const Release releases[] = {{0, 0.0f}, {1, 0.0f}, {3, 0.0f}, {16, 0.0f}, {0, 0.005f}, {0, 0.001f}};
    for (const Filter filter : {Filter::None, Filter::TwoPole, Filter::Ladder}) {
        for (const Release& release : releases) {
            SCOPED_TRACE(testing::Message() << FilterName(filter) << ", CC 72 = " << release.cc72
                                            << ", note fade " << release.noteFade << " s");
            PlayingSampler play(kRate, kBlock);
            play.AddSine({.frames = 3 * static_cast<int32_t>(kRate), .amplitude = 0.8f});
            vInstr::vProf& profile = *play.instr->GetProfile(0);
            profile.record.noteFade = release.noteFade;
            if (filter != Filter::None) {
                profile.record.curveFlags = vInstr::vProf::kCutoff | vInstr::vProf::kResonance;
                profile.record.filterKind = filter == Filter::Ladder ? vProfRecord::kLadder : vProfRecord::kTwoPole;
            }
            play.Send(std::vector<Midi>{Control(72, release.cc72), NoteOn(60, 127)});
            play.RenderFor(kHeldFrames, kBlock);
            play.Send(std::vector<Midi>{NoteOff(60)});
            const float releaseSeconds =
                release.noteFade > 0.0f ? release.noteFade : play.sampler.channels.data[0].releaseTime;
            // The release, the fall of the lagging gain and a tick or two to spare.
            play.RenderFor(static_cast<int32_t>(releaseSeconds * kRate) + 4096, kBlock);
            ASSERT_EQ(play.SoundingVoices(), 0) << "the note has ended";

            float loudest = 0.0f;
            for (float value : play.left) loudest = std::max(loudest, std::fabs(value));
            ASSERT_GT(loudest, 0.05f) << "the note sounds";
            const size_t last = LastSound(play.left);
            ASSERT_LT(last, play.left.size());
            EXPECT_GT(last, static_cast<size_t>(kHeldFrames));
            EXPECT_LE(std::fabs(play.left[last]), loudest * kLargestEndStep)
                << "the note stops at " << 20.0 * std::log10(std::fabs(play.left[last]) / loudest) << " dB";
        }
    }
}

TEST(NoteEnd, AVolumeCurveThatEndsSilentEndsAHeldNoteSixtyDecibelsDown) {
    PlayingSampler play(kRate, kBlock);
    play.AddSine({.frames = static_cast<int32_t>(kRate), .amplitude = 0.8f});
    vInstr::vProf& profile = *play.instr->GetProfile(0);
    // Full level for 0.1 s, then down to nothing within 5 ms, where the curve finishes.
    auto curve = std::make_unique<vParamCurve>();
    const float xs[] = {0.0f, 0.1f, 0.105f};
    const float ys[] = {1.0f, 1.0f, 0.0f};
    curve->SetPoints(xs, ys, 3);
    curve->SetZone(0, vParamCurve::kWholeZone, 0.0f, 0.0f, 0.105f, 1);
    profile.curves[0] = std::move(curve);
    profile.record.curveFlags = vInstr::vProf::kVolume;

    play.Send(std::vector<Midi>{NoteOn(60, 127)});
    play.RenderFor(static_cast<int32_t>(0.3f * kRate), kBlock);
    ASSERT_EQ(play.SoundingVoices(), 0) << "the curve's end has ended the note";
    float loudest = 0.0f;
    for (float value : play.left) loudest = std::max(loudest, std::fabs(value));
    ASSERT_GT(loudest, 0.05f);
    const size_t last = LastSound(play.left);
    ASSERT_LT(last, play.left.size());
    EXPECT_LE(std::fabs(play.left[last]), loudest * kLargestEndStep)
        << "the note stops at " << 20.0 * std::log10(std::fabs(play.left[last]) / loudest) << " dB";
}

}  // namespace
