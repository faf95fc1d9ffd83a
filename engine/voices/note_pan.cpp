#include "note_pan.h"
#include "instruments/live_edit/whole_field.h"

#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_profile.h"

float NotePanOffset(vInstr::vProf& profile, const vSampConfig& tables, const WInst& voice) {
    vProfRecord& record = profile.record;
    // The editor switches random pan and its kind while notes start.
    const uint8_t randomPan = ReadWhole(record.randomPan);
    if (randomPan == vProfRecord::kRandomPanOff) return 0.0f;
    float value = 0.0f;
    if (ReadWhole(record.keyBasedPan)) {
        value = tables.PanTableValue(vSampConfig::kRandomPanCount + voice.key);
    } else {
        // A stored position past the table starts it over.
        const int32_t position = randomPan < vSampConfig::kRandomPanCount ? randomPan : 0;
        value = tables.PanTableValue(position);
        // Advanced only while the editor left it alone: switching random pan off wins.
        uint8_t expected = randomPan;
        std::atomic_ref<uint8_t>(record.randomPan)
            .compare_exchange_strong(expected,
                                     static_cast<uint8_t>(position + 1 < vSampConfig::kRandomPanCount ? position + 1 : 0),
                                     std::memory_order_relaxed);
    }
    return value * ReadWhole(record.randomPanScale) + ReadWhole(record.randomPanOffset);
}
