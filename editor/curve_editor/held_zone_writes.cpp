/*
 * Gathers moves of zone bounds per sample and zone, merging repeats into one entry, and writes
 * them into the zones in one later pass that empties the list.
 */
#include "held_zone_writes.h"

#include <algorithm>

#include "instruments/live_edit/whole_field.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"

void vHeldZoneWrites::Hold(vSample* sample, int32_t zoneId, const vBounds& moved) {
    auto held = std::find_if(held_.begin(), held_.end(),
                             [&](const vHeld& h) { return h.sample == sample && h.zoneId == zoneId; });
    if (held == held_.end()) held = held_.insert(held_.end(), {sample, zoneId, {}});
    // Bounds absent from this move keep what already waits: a start of 100 held earlier survives a
    // later move that carries just an end.
    if (moved.start) held->bounds.start = moved.start;
    if (moved.loop) held->bounds.loop = moved.loop;
    if (moved.end) held->bounds.end = moved.end;
}

void vHeldZoneWrites::WriteAll() {
    for (const vHeld& held : held_) {
        vWaveZone* zone = held.sample->FindZone(held.zoneId);
        if (!zone) continue;
        // Bounds that were not moved are read from the zone at write time, so changes made to them
        // since Hold survive.
        zone->SetRange(held.bounds.start.value_or(ReadWhole(zone->record.start)),
                       held.bounds.loop.value_or(ReadWhole(zone->record.loopStart)),
                       held.bounds.end.value_or(ReadWhole(zone->record.end)));
        // A save between the move and this write did not hold it.
        if (vInstr* instr = held.sample->owner) instr->bodyModified = instr->wavesModified = 1;
    }
    held_.clear();
}

bool vHeldZoneWrites::Forget(const std::function<bool(const vSample*)>& gone) {
    return std::erase_if(held_, [&](const vHeld& held) { return gone(held.sample); }) > 0;
}
