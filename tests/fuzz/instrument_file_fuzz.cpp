// libFuzzer target over the instrument reader with the voices that play what it reads: the
// input is read as an instrument file (an instrument chunk with its profiles, their curves
// and its samples) into the instrument a running plug-in object plays (note_player.h), and
// a note of it is rendered.
//
// What loads keeps the numbers of its header, profiles, curves and samples in their
// ranges. Its note outputs numbers only; with the filter curves off (a resonant filter
// may lift what passes it), within the sum of what each sample's voice can give at its
// volume and the loudest its profiles' volume curves may play.
#include "instruments/curves/param_curve.h"
#include "note_player.h"
#include "storage/files/mfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using note_player::kCubicGain;
using note_player::Loudest;
using note_player::RequireInRange;

bool Within(float v, vCurveRange range) { return v >= range.minimum && v <= range.maximum; }

void RequireInRange(const vParamCurve& curve) {
    const vCurveRecord& r = curve.record;
    const vCurveRange range = vCurveRecord::WidestOf(r.tag);
    Require(Within(r.minimum, range) && Within(r.maximum, range));
    Require(std::isfinite(r.timeScale) && std::isfinite(r.tempoLock));
    const vCurvePoints& points = curve.Points();
    for (int32_t i = 0; i < points.count; ++i) {
        Require(Within(points.ys[i], range));
        Require(std::isfinite(points.xs[i]) && (i == 0 || points.xs[i] >= points.xs[i - 1]));
    }
    for (int32_t i = 0; i < curve.zones.GetCount(); ++i) {
        const vCZoneRecord& zone = curve.zones[i]->record;
        Require(std::isfinite(zone.startX) && std::isfinite(zone.loopX) && std::isfinite(zone.endX));
    }
}

void RequireInRange(const vInstr& instr) {
    Require(std::fabs(instr.header.freqShift) <= vSampleHeader::kWidestPitch);
    Require(std::isfinite(instr.header.gain));
    for (int32_t i = 0; i < instr.profiles.GetCount(); ++i) {
        const vInstr::vProf& profile = *instr.profiles[i];
        const vProfRecord& r = profile.record;
        for (float v : {r.glideSpeed, r.randomPanOffset, r.randomPanScale, r.noteFade, r.freqShiftScale})
            Require(std::isfinite(v));
        for (const auto& curve : profile.curves) RequireInRange(*curve);
    }
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) RequireInRange(instr.samples[i]->header);
}

// How much louder than 1 a volume curve of the instrument's profiles may play: the
// greatest of its range's ends and its points' values, where that is above 1.
float VolumeCurveGain(const vInstr& instr) {
    float gain = 1.0f;
    for (int32_t i = 0; i < instr.profiles.GetCount(); ++i) {
        const vParamCurve& curve = *instr.profiles[i]->curves[0];
        gain = std::max({gain, curve.record.minimum, curve.record.maximum, curve.Points().highestY});
    }
    return gain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static note_player::Player player;
    mFile input;
    if (size > 0) input.Write(data, static_cast<uint32_t>(size), 1);
    vInstr& instr = *player.instr;
    if (instr.LoadFromFile(input) != 1) return 0;
    RequireInRange(instr);

    // Every sample with data plays on every key and velocity.
    instr.RemoveUnloadedSamples();
    float loudest = 0.0f;
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) {
        vSampleHeader& h = instr.samples[i]->header;
        h.keyLow = h.velocityLow = 0;
        h.keyHigh = h.velocityHigh = 127;
        loudest += Loudest(*instr.samples[i]) * note_player::VolumeGain(*instr.samples[i]);
    }
    loudest *= VolumeCurveGain(instr);
    Require(std::isfinite(player.PlayNote()));
    player.sampler.StopAllVoices();
    for (int32_t i = 0; i < instr.profiles.GetCount(); ++i)
        instr.profiles[i]->record.curveFlags &= ~static_cast<uint32_t>(vInstr::vProf::kCutoff | vInstr::vProf::kResonance);
    Require(player.PlayNote() <= kCubicGain * loudest * 1.0001f);
    player.Clear();
    return 0;
}
