#include "sample_file_copy.h"

#include "sample.h"
#include "sample_head.h"
#include "instruments/waves/wave_file_stamp.h"
#include "instruments/waves/wave_image.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kCopyGuard = vSample::kGuardCount;

// Whether the image holds every frame its file held when it was opened (no early end).
bool HoldsWholeFile(const vWaveImage& image) {
    const int64_t frames = image.left ? static_cast<int64_t>(image.left->count) - 2 * kCopyGuard : 0;
    return frames > 0 && frames == std::min<int64_t>(image.fileFrames, kMaxWaveImageValues / std::max(image.channels, 1));
}

// The elements zone 0 was made for: the data's, or, before it is read, its head's.
int64_t FittedLength(const vSample& sample) {
    if (sample.IsUnloaded() && sample.head) return sample.head->storedLength;
    return sample.header.storedLength;
}

}  // namespace

std::unique_ptr<vSample> SampleAsItsFileHolds(vSample& sample, const AnsiString& path) {
    auto copy = std::make_unique<vSample>();
    copy->header = sample.header;
    copy->BindDisplayGetter();
    for (int32_t i = 0; i < sample.zones.GetCount(); ++i) {
        auto* zone = new vWaveZone(copy.get(), sample.zones[i]->record.id);
        zone->record = sample.zones[i]->record;
        copy->zones.Add(zone);
    }
    copy->IndexZones();
    vWaveImage image;
    // A file written while it is read gives no one content of it.
    const vFileStamp before = vFileStamp::Of(path);
    try {
        if (!ReadWaveImage(path, 0, image) || !HoldsWholeFile(image) || vFileStamp::Of(path) != before) return copy;
    } catch (const std::bad_alloc&) {
        return copy;
    }
    InstallWaveImage(*copy, image, vFramesSource::kFile);
    copy->RefitZoneZero(FittedLength(sample), copy->leftChannel->count, kCopyGuard);
    return copy;
}
