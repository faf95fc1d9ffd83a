#include "note_pan.h"

#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_profile.h"

float NotePanOffset(vInstr::vProf& profile, const vSampConfig& tables, const WInst& voice) {
    vProfRecord& record = profile.record;
    if (record.randomPan == vProfRecord::kRandomPanOff) return 0.0f;
    float value = 0.0f;
    if (record.keyBasedPan) {
        value = tables.PanTableValue(vSampConfig::kRandomPanCount + voice.key);
    } else {
        // A stored position past the table starts it over.
        const int32_t position = record.randomPan < vSampConfig::kRandomPanCount ? record.randomPan : 0;
        value = tables.PanTableValue(position);
        record.randomPan = static_cast<uint8_t>(position + 1 < vSampConfig::kRandomPanCount ? position + 1 : 0);
    }
    return value * record.randomPanScale + record.randomPanOffset;
}
