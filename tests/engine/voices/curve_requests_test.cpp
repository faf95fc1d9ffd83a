// Curve edits the editor hands to the audio thread: the cursors on the curve change at the
// start of the next audio call, never from the editor's thread.
#include <gtest/gtest.h>

#include "engine/host_interface/tolvsampler.h"
#include "engine/voices/note_fixture.h"
#include "instruments/model/instr_profile.h"

namespace {

using note_testing::NoteOn;
using note_testing::PlayingSampler;

TEST(CurveRequests, TheAudioThreadReseatsAndRescalesTheCursorsOnTheCurve) {
    PlayingSampler play;
    play.AddSine();
    vInstr::vProf& profile = *play.instr->GetProfile(0);
    profile.record.curveFlags = 1;
    vParamCurve& curve = *profile.GetCurve(1);
    curve.record.tempoLock = 0.5f;
    play.sampler.beatSeconds = 0.25f;
    play.Send({NoteOn(60)});
    play.Render(64);
    ASSERT_EQ(play.SoundingVoices(), 1);
    vCurveInst* cursor = nullptr;
    for (int32_t i = 0; i < play.sampler.curveInsts[0].count && !cursor; ++i)
        if (!play.sampler.voices.data[i].free) cursor = &play.sampler.curveInsts[0].data[i];
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->curve, &curve);

    cursor->segment = 1000;  // stale: beyond the points
    play.sampler.RequestCurveChange(1, vSampler::kCurveMoved, &curve, 0.0);
    EXPECT_EQ(cursor->segment, 1000);
    play.sampler.TakeRequests();
    EXPECT_EQ(cursor->segment, -1) << "found again for its position at the next step";
    play.RenderFor(2048, 64);
    EXPECT_GE(cursor->segment, 0);
    EXPECT_LT(cursor->segment, curve.PointCount());

    // Locked to a beat twice the host's, the curve runs twice as fast as its own time; a
    // rescale to the tick's own step keeps that pace, one to twice the tick's doubles it.
    const double step = cursor->step;
    const double tick = play.sampler.tickSeconds;
    EXPECT_DOUBLE_EQ(step, tick * cursor->speed * 0.5 / 0.25);
    play.sampler.RequestCurveChange(1, vSampler::kCurveRescaled, &curve, tick);
    play.sampler.RequestCurveChange(2, vSampler::kCurveRescaled, &curve, 4.0);  // no cursor of that kind is on it
    play.Render(64);
    EXPECT_DOUBLE_EQ(cursor->step, step);
    play.sampler.RequestCurveChange(1, vSampler::kCurveRescaled, &curve, 2.0 * tick);
    EXPECT_EQ(cursor->step, step) << "nothing changes before the audio call";
    play.Render(64);
    EXPECT_DOUBLE_EQ(cursor->step, 2.0 * step);
    EXPECT_DOUBLE_EQ(cursor->baseStep, 2.0 * tick);
}

}  // namespace
