// Writes the seed files of the instrument-file fuzz target with the instrument's own
// writer: one whose profile plays its volume, pan and pitch curves over a mono wave; one
// with two waves and two profiles whose filter curves are on, one on each filter, the
// default one's curves locked to the tempo and looping; and one with the settings the
// instrument and profile panels change. Usage: instrument_file_seeds <folder>
#include "instruments/model/instr.h"
#include "instruments/model/instr_profile.h"
#include "seed_files.h"

#include <string>

namespace {

// The key the target plays: each wave's base note, so that it plays at its own rate.
constexpr int32_t kPlayedKey = 60;
constexpr uint32_t kPlayed = vInstr::vProf::kVolume | vInstr::vProf::kPanning | vInstr::vProf::kPitch;
constexpr uint32_t kFilters = vInstr::vProf::kCutoff | vInstr::vProf::kResonance;

void AddWave(vInstr& instr, int32_t frames, int32_t channels, uint16_t index) {
    auto* sample = new vSample();
    sample->header.index = index;
    sample->header.baseValue = vSampleHeader::kBaseNoteOrigin - kPlayedKey;
    seed_files::Fill(*sample, frames, channels, seed_files::Sine);
    instr.AddSample(sample);
}

bool Write(const std::string& path, vInstr& instr) {
    return seed_files::Write(path, [&](xFile& file) { return instr.SaveToFile(file, true) == 1; });
}

bool WriteAll(const std::string& folder) {

    vInstr curves;
    curves.SetName("curves");
    vInstr::vProf* played = curves.GetOrCreateProfile(0, "main");
    played->record.curveFlags = kPlayed;
    played->GetCurve(vInstr::vProf::kVolume)->InsertPoint(0.01f, 0.25f);
    played->GetCurve(vInstr::vProf::kPanning)->InsertPoint(0.005f, 0.9f);
    played->GetCurve(vInstr::vProf::kPitch)->InsertPoint(0.002f, -3.0f);
    AddWave(curves, 400, 1, 0);

    vInstr filtered;
    filtered.SetName("filtered");
    vInstr::vProf* ladder = filtered.GetOrCreateProfile(0, "ladder");
    ladder->record.curveFlags = kPlayed | kFilters;
    ladder->record.filterKind = vProfRecord::kLadder;
    vInstr::vProf* twoPole = filtered.GetOrCreateProfile(3, "twopole");
    twoPole->record.curveFlags = vInstr::vProf::kVolume | kFilters;
    for (vInstr::vProf* profile : {ladder, twoPole})
        for (const auto& curve : profile->curves) {
            curve->record.flags = vCurveRecord::kSustain | vCurveRecord::kLoop | vCurveRecord::kTempoSync;
            curve->record.tempoLock = 0.5f;
            curve->GetZone(vParamCurve::kLoopZone)->record.loopType = vCZoneRecord::kForward;
            curve->UpdateSustainZones();
        }
    filtered.header.defaultProfile = 3;
    AddWave(filtered, 300, 2, 0);
    AddWave(filtered, 200, 1, 1);

    vInstr panels;
    panels.SetName("panels");
    panels.header.freqShift = 12.0f;
    panels.header.gain = 0.5f;
    panels.header.outputPair = 1;
    for (int32_t k = 0; k < vInstrHeader::kKeyCount; ++k) panels.header.keyMap[k] = static_cast<uint8_t>(127 - k);
    vInstr::vProf* knobs = panels.GetOrCreateProfile(0, "knobs");
    knobs->record.curveFlags = vInstr::vProf::kPitch;
    knobs->record.glideSpeed = 10.0f;
    knobs->record.randomPan = 0;
    knobs->record.keyBasedPan = 0;
    knobs->record.randomPanOffset = -0.25f;
    knobs->record.randomPanScale = 0.5f;
    knobs->record.noteFade = 0.0f;
    knobs->record.freqShiftScale = 4.0f;
    AddWave(panels, 300, 1, 0);

    return Write(folder + "curves", curves) && Write(folder + "filtered", filtered) && Write(folder + "panels", panels);
}

}  // namespace

int main(int argc, char** argv) { return seed_files::Main(argc, argv, WriteAll); }
