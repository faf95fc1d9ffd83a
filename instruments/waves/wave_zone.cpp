#include "wave_zone.h"
#include "instruments/live_edit/whole_field.h"

#include "instruments/samples/sample.h"

#include <utility>

vWaveZone::vWaveZone(vSample* owner, int32_t id) : sample(owner) { record.id = id; }

void vWaveZone::SetRange(int32_t start, int32_t loopStart, int32_t end) {
    if (end < start) std::swap(start, end);
    const int32_t storedLength = sample ? sample->header.storedLength : 0;
    if (start < 0 || start >= storedLength) start = 0;
    if (loopStart < start || loopStart > end)
        loopStart = static_cast<int32_t>((static_cast<int64_t>(start) + end) >> 1);
    // A voice may be reading the zone: each bound is written whole.
    WriteWhole(record.start, start);
    WriteWhole(record.loopStart, loopStart);
    WriteWhole(record.end, end);
}

void vWaveZone::ApplyRange() { SetRange(ReadWhole(record.start), ReadWhole(record.loopStart), ReadWhole(record.end)); }
