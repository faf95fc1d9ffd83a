// Curves locked to the beat run at the tempo the host gives for the block their note starts
// in: the first note after a load and the first after a tempo change alike.
#include "engine/voices/note_fixture.h"
#include "instruments/model/instr_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tempo_curves {

using note_testing::NoteOff;
using note_testing::NoteOn;
using note_testing::PlayingSampler;

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 512;
constexpr int32_t kSinePeriod = 100;  // frames of the sample's sine

// The tempo the host plays at, given with every block's time.
double hostTempo = 120.0;

VstIntPtr TempoHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    static VstTimeInfo info;
    if (opcode == audioMasterVersion) return 2400;
    if (opcode != audioMasterGetTime) return 0;
    info = {};
    info.tempo = hostTempo;
    info.flags = kVstTempoValid;
    return reinterpret_cast<VstIntPtr>(&info);
}

// A sine whose volume curve, locked to a beat of 0.5 s, rises from nothing to full level
// over one beat and stays there.
struct LockedSwell {
    LockedSwell() {
        play.AddSine({.frequency = kRate / kSinePeriod, .frames = 4 * static_cast<int32_t>(kRate)});
        vInstr::vProf& profile = *play.instr->GetProfile(0);
        auto curve = std::make_unique<vParamCurve>();
        const float xs[] = {0.0f, 0.5f, 8.0f};
        const float ys[] = {0.0f, 1.0f, 1.0f};
        curve->SetPoints(xs, ys, 3);
        curve->SetZone(0, vParamCurve::kWholeZone, 0.0f, 0.0f, 8.0f, 1);
        curve->record.tempoLock = 0.5f;
        profile.curves[0] = std::move(curve);
        profile.record.curveFlags = vInstr::vProf::kVolume;
    }

    // Plays a note for `seconds` from the next block and ends it; the level (a period's peak)
    // it reached after `at` seconds, against its full level.
    double LevelAt(double at, double seconds) {
        const size_t first = play.left.size();
        play.Send({NoteOn(60)});
        play.RenderFor(static_cast<int32_t>(seconds * kRate), kBlock);
        play.Send({NoteOff(60)});
        play.RenderFor(static_cast<int32_t>(kRate / 2), kBlock);  // the note fades out
        const auto peak = [&](double time) {
            const size_t from = first + static_cast<size_t>(time * kRate);
            double loudest = 0.0;
            for (size_t i = from; i < from + kSinePeriod; ++i) loudest = std::max(loudest, std::fabs(double{play.left[i]}));
            return loudest;
        };
        return peak(at) / peak(seconds - 0.05);
    }

    PlayingSampler play{kRate, kBlock, TempoHost};
};

TEST(TempoCurves, TheFirstNoteRunsAtTheHostsTempo) {
    // Half level after half a beat of the host's tempo.
    for (const double tempo : {60.0, 120.0, 240.0}) {
        SCOPED_TRACE(tempo);
        hostTempo = tempo;
        LockedSwell swell;  // a fresh instance, as after a load
        const double halfBeat = 30.0 / tempo;
        EXPECT_NEAR(swell.LevelAt(halfBeat, 4 * halfBeat + 0.1), 0.5, 0.03);
    }
}

TEST(TempoCurves, TheFirstNoteAfterATempoChangeRunsAtTheNewTempo) {
    hostTempo = 120.0;
    LockedSwell swell;
    EXPECT_NEAR(swell.LevelAt(0.25, 1.1), 0.5, 0.03);
    hostTempo = 60.0;
    EXPECT_NEAR(swell.LevelAt(0.5, 2.1), 0.5, 0.03);
    EXPECT_NEAR(swell.LevelAt(0.5, 2.1), 0.5, 0.03) << "and so does the next";
}

}  // namespace tempo_curves
