#pragma once
// vWaveZone: a play range of a sample (start, loop start, end) with its loop, as held in
// the sample's zone list. Runs on the user-interface thread; the audio thread reads the
// record of a zone it plays.
#include "custom_wave_zone.h"
#include "wave_zone_record.h"

class vSample;

class vWaveZone : public vCustomWaveZone {
public:
    // The creation values of the record, with the id asked for.
    vWaveZone(vSample* owner, int32_t id);

    // Orders start and end; a start before the sample or at or beyond its stored length
    // becomes 0 (the end is not clamped); a loop start outside start..end becomes their
    // middle. Of a sample whose data is not read yet the stored length is its head's; with
    // no head it is not known and bounds no start.
    void SetRange(int32_t start, int32_t loopStart, int32_t end) override;
    void ApplyRange() override;

    vWaveZoneRecord record;
    vSample* sample;
};
