#include "wave_zone.h"
#include "instruments/live_edit/whole_field.h"

#include "instruments/samples/sample.h"
#include "instruments/samples/sample_head.h"

#include <utility>

vWaveZone::vWaveZone(vSample* owner, int32_t id) : sample(owner) { record.id = id; }

namespace {

// The sample's stored length: of its data, else of the head its folder's listing read
// (callers off the audio thread hold the read gate, so the head stays meanwhile); 0 when
// neither is known.
int32_t KnownStoredLength(const vSample* sample) {
    if (!sample) return 0;
    if (sample->header.storedLength > 0) return sample->header.storedLength;
    const vSampleHead* head = sample->PublishedHead();
    return head ? head->storedLength : 0;
}

}  // namespace

void vWaveZone::SetRange(int32_t start, int32_t loopStart, int32_t end) {
    if (end < start) std::swap(start, end);
    // A sample whose length is not known yet keeps every start that is not negative.
    const int32_t storedLength = KnownStoredLength(sample);
    if (start < 0 || (storedLength > 0 && start >= storedLength)) start = 0;
    if (loopStart < start || loopStart > end)
        loopStart = static_cast<int32_t>((static_cast<int64_t>(start) + end) >> 1);
    // A voice may be reading the zone: each bound is written whole.
    WriteWhole(record.start, start);
    WriteWhole(record.loopStart, loopStart);
    WriteWhole(record.end, end);
}

void vWaveZone::ApplyRange() { SetRange(ReadWhole(record.start), ReadWhole(record.loopStart), ReadWhole(record.end)); }
