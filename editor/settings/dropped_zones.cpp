/*
 * Builds the warning text for zones that a library save leaves out, walking each wave of the given
 * instruments and changing nothing.
 */
#include "dropped_zones.h"

#include <string>

#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"

AnsiString ZonesTheSaveDrops(const std::set<const vInstr*>& instruments) {
    constexpr int kNamed = 10;
    std::string lines;
    int waves = 0;
    for (const vInstr* instr : instruments)
        for (int32_t i = 0; i < instr->samples.GetCount(); ++i) {
            vSample* sample = instr->samples[i];
            if (!sample || sample->GetZoneCount() < 2) continue;
            // Waves past the tenth are still counted but not listed: 13 waves give ten lines and
            // "(and 3 more waves)".
            if (++waves > kNamed) continue;
            std::string zones;
            // Starts at 1 because the first zone is kept.
            for (int32_t z = 1; z < sample->GetZoneCount(); ++z)
                if (const vWaveZone* zone = sample->GetZone(z))
                    zones += (zones.empty() ? "" : ", ") + std::to_string(zone->record.id + 1);
            // Two zones mean one is dropped, hence the singular.
            lines += "\n'" + instr->GetName().str() + "', wave '" + sample->GetName().str() + "': zone" +
                     (sample->GetZoneCount() > 2 ? "s " : " ") + zones;
        }
    if (waves == 0) return AnsiString();
    if (waves > kNamed) lines += "\n(and " + std::to_string(waves - kNamed) + " more waves)";
    return AnsiString("The library's wave files keep only a wave's first zone; these zones are not saved:" + lines);
}
