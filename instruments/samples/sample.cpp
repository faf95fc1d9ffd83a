#include "sample.h"

#include "foundation/ownership.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_owner.h"
#include "instruments/model/list_take.h"
#include "instruments/model/model_views.h"
#include "instruments/live_edit/published_table.h"
#include "instruments/live_edit/audio_readers.h"
#include "sample_head.h"
#include "sample_reads.h"
#include "undo_record.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// A stored frame value as it may be played. The largest float would overflow the first
// sum the renderer makes with it, and values far beyond full scale are only noise bursts.
float Playable(float v) {
    if (std::isnan(v)) return 0.0f;
    if (std::isinf(v)) return v > 0 ? 1.0f : -1.0f;
    return std::clamp(v, -vSample::kLoudestValue, vSample::kLoudestValue);
}

bool AllFinite(const float* d, int32_t n) {
    constexpr uint32_t kExponent = 0x7F800000u;
    uint32_t notFinite = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, d + i, sizeof bits);
        notFinite |= (bits & kExponent) == kExponent;
    }
    return notFinite == 0;
}

// Playable over a run of values. Finite values are only clamped, in a loop the compiler
// vectorises; nearly every sample has nothing else.
void MakePlayable(float* d, int32_t n) {
    if (!AllFinite(d, n)) {
        for (int32_t i = 0; i < n; ++i) d[i] = Playable(d[i]);
        return;
    }
    for (int32_t i = 0; i < n; ++i) d[i] = std::min(std::max(d[i], -vSample::kLoudestValue), vSample::kLoudestValue);
}

}  // namespace

vSample::vSample() {
    zoneTable.SetAutoGrow(true);
    vWaveZone* const none = nullptr;
    zoneTable.SetClearingValue(none);
}

vSample::~vSample() {
    // Without an owner its instrument let go of it, and of all its samples, with a notice of
    // its own (made before the sample reader's gate was taken, which the views may need).
    vModelViews::SampleGoing(this, owner);
    DetachFromVoices();
    vSampleReads::Cancel(this);
    RemoveUndoFiles();
    VDeleteAndNull(undoList);
    PublishTable<vWaveZone>(zoneTable, {});
    zones.DeleteAll();
    zoneTable.Resize(0);
    SetChannelPointers(nullptr, nullptr);
    VDeleteAndNull(leftChannel);
    VDeleteAndNull(rightChannel);
    delete std::exchange(head, nullptr);
}

int32_t vSample::PlayableFrames() const {
    int64_t length = 0;
    if (HasPublishedData()) length = header.storedLength;
    else if (const vSampleHead* h = PublishedHead()) length = h->storedLength;
    const int64_t frames = length - 2 * static_cast<int64_t>(guardCount);
    return frames > 0 ? static_cast<int32_t>(frames) : 0;
}

void vSample::SetHead(std::unique_ptr<vSampleHead> made) {
    vSampleHead* former = head;
    std::atomic_ref<vSampleHead*>(head).store(made.release(), std::memory_order_release);
    delete former;
}

void vSample::SwapHead(std::unique_ptr<vSampleHead> made) {
    vSampleHead* former = head;
    std::atomic_ref<vSampleHead*>(head).store(made.release(), std::memory_order_release);
    if (former) vAudioReaders::RetireWithoutWaiting([former] { delete former; });
}

void vSample::AdoptHeadData(vFramesSource source) {
    vSampleHead* former = head;
    if (!former || !former->WholeLength()) return;
    fileRead.frames = source;
    fileRead.error = 0;
    leftChannel = former->left.release();
    rightChannel = former->right.release();
    header.storedLength = leftChannel->count;
    emptied.store(false, std::memory_order_release);
    EnsureZoneZero(leftChannel->count, guardCount);
    SetChannelPointers(leftChannel->data, rightChannel ? rightChannel->data : leftChannel->data);
    std::atomic_ref<vSampleHead*>(head).store(nullptr, std::memory_order_release);
    vAudioReaders::RetireWithoutWaiting([former] { delete former; });
}

int32_t vSample::GetLength() {
    const int64_t frames = static_cast<int64_t>(header.storedLength) - 2 * static_cast<int64_t>(guardCount);
    return frames > 0 ? static_cast<int32_t>(frames) : 0;
}

vWaveZone* vSample::GetOrCreateZone(int32_t, int32_t id, int32_t loopType, int32_t start, int32_t loopStart,
                                    int32_t end, int32_t loopEnabled) {
    if (id == -1) id = GetFreeZoneId();
    if (!vWaveZoneRecord::IsValidId(id)) return nullptr;
    vWaveZone* zone = FindZone(id);
    const bool fresh = !zone;
    if (fresh) zone = new vWaveZone(this, id);
    zone->record.loopType = loopType;
    zone->SetRange(start, loopStart, end);
    zone->record.loopEnabled = loopEnabled;
    if (fresh) {
        // A new zone is complete before the table shows it.
        zones.Add(zone);
        IndexZones();
    }
    return zone;
}

int32_t vSample::GetZoneCount() { return zones.GetCount(); }

vWaveZone* vSample::GetZone(int32_t position) { return zones[position]; }

vWaveZone* vSample::FindZone(int32_t id) { return PublishedEntry(zoneTable, id); }

bool vSample::DeleteZone(int32_t id) {
    for (int32_t i = 0; i < zones.GetCount(); ++i) {
        if (zones[i]->record.id != id) continue;
        vWaveZone* doomed = TakeFromList(zones, i);
        IndexZones();
        DetachFromVoices();
        delete doomed;
        return true;
    }
    return false;
}

void vSample::SetDisplayRatio(int32_t a, int32_t b) {
    if (b == 0) return;
    const int64_t step = static_cast<int64_t>(a) / b;
    displayStep = static_cast<int32_t>(std::min<int64_t>(step, std::numeric_limits<int32_t>::max()));
}

void vSample::GetDisplayMinMax(int32_t channel, int32_t position, float& max, float& min) {
    const vArray<float>* array = channel ? rightChannel : leftChannel;
    if (!array) {
        max = min = 0.0f;
        return;
    }
    ScanMinMax(*array, position, max, min);
}

void vSample::ScanMinMax(const vArray<float>& array, int32_t p, float& max, float& min) const {
    const int64_t n = array.count;
    const int64_t g = guardCount;
    const int64_t i = g + p;
    const auto at = [&](int64_t k) { return array.data[std::clamp<int64_t>(k, 0, n - 1)]; };
    if (n <= 0) {
        max = min = 0.0f;
        return;
    }
    if (displayStep == 0) {
        max = min = at(i);
        return;
    }
    const int64_t half = (static_cast<int64_t>(displayStep) + 2) >> 1;
    int64_t begin = std::max<int64_t>(i - half, 0);
    int64_t end = std::min(i + half, n - 1);
    if (begin < g) begin = i;
    if (end >= n - 1 - g) end = n - 1 - g;
    // Positions outside the data keep the window inside the array.
    begin = std::clamp<int64_t>(begin, 0, n - 1);
    end = std::clamp<int64_t>(end, 0, n - 1);
    max = min = at(begin);
    for (int64_t k = begin; k < end; k += 4) {
        max = std::max(max, at(k));
        min = std::min(min, at(k));
    }
    max = std::max(max, at(end));
    min = std::min(min, at(end));
}

void vSample::PrepareData(int32_t g) {
    g = std::max(g, 0);
    const int64_t n = leftChannel ? leftChannel->count : 0;
    if (n < 2 * static_cast<int64_t>(g) + 1) {
        if (!IsUnloaded()) {
            // What the frames were read from stays: the empty wave was cut from them.
            ReleaseData();
            header.storedLength = 0;
            emptied.store(true, std::memory_order_release);
        }
        return;
    }
    emptied.store(false, std::memory_order_release);
    const auto count = static_cast<int32_t>(n);
    // Both channels are read over the left one's length.
    if (rightChannel && rightChannel->count != count) {
        rightChannel->SetClearNewElements(true);
        rightChannel->Resize(count);
    }
    for (vArray<float>* array : {leftChannel, rightChannel})
        if (array) PrepareArray(array->data, count, g);
    header.storedLength = count;
    // Zone 0 exists before the data is published: a note that finds the data finds it.
    EnsureZoneZero(n, g);
    SetChannelPointers(leftChannel->data, rightChannel ? rightChannel->data : leftChannel->data);
}

void vSample::PrepareArray(float* d, int32_t count, int32_t g) {
    const int32_t last = count - g - 1;
    MakePlayable(d + g, last - g + 1);
    for (int32_t k = 1; k <= g; ++k) {
        d[g - k] = d[g + k];
        d[last + k] = d[last - k];
    }
}

float vSample::PlayableFrame(float v) { return Playable(v); }

void vSample::MakePlayableRun(float* d, int32_t n) { MakePlayable(d, n); }

namespace {

// Zone 0 of a sample of `count` elements with g guards as EnsureZoneZero makes it: the
// requested loop start lies beyond the end for the usual guard, so SetRange puts it in the
// middle of the zone.
int32_t ZoneZeroEnd(int64_t count, int32_t g) { return static_cast<int32_t>(count - 2 * g - 1); }
int32_t ZoneZeroLoopStart(int64_t count, int32_t g) {
    return static_cast<int32_t>(std::trunc((count - g - 1) - g * 2.0 / 3.0));
}

}  // namespace

void vSample::EnsureZoneZero(int64_t count, int32_t g) {
    if (FindZone(0)) return;
    GetOrCreateZone(0, 0, vWaveZoneRecord::kNoLoop, 0, ZoneZeroLoopStart(count, g), ZoneZeroEnd(count, g), 1);
}

void vSample::RefitZoneZero(int64_t listed, int64_t count, int32_t g) {
    vWaveZone* zone = FindZone(0);
    if (!zone || listed <= 2 * g || listed == count) return;
    const vWaveZoneRecord& r = zone->record;
    const int32_t end = ZoneZeroEnd(listed, g);
    if (r.loopType != vWaveZoneRecord::kNoLoop || r.start != 0 || r.end != end || r.loopStart != end / 2) return;
    zone->SetRange(0, ZoneZeroLoopStart(count, g), ZoneZeroEnd(count, g));
}

void vSample::IndexZones() {
    std::vector<vWaveZone*> table;
    for (int32_t i = 0; i < zones.GetCount(); ++i) {
        vWaveZone* zone = zones[i];
        if (!zone || !vWaveZoneRecord::IsValidId(zone->record.id)) continue;
        const auto id = static_cast<size_t>(zone->record.id);
        if (id >= table.size()) table.resize(id + 1, nullptr);
        table[id] = zone;
    }
    PublishTable(zoneTable, table);
}

int32_t vSample::GetFreeZoneId() {
    const int32_t n = zoneTable.count;
    for (int32_t id = 0; id < n; ++id)
        if (!zoneTable.data[id]) return id;
    return n < kNoFreeZoneId ? n : kNoFreeZoneId;
}

void vSample::DetachFromVoices() {
    if (owner && owner->owner && owner->reach.Ever()) owner->owner->DetachSampleVoices(this);
}

void vSample::FreeData() {
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    ReleaseData();
    // Its frames are its file's to give again: a read of it starts afresh and says what it gave.
    fileRead.frames = vFramesSource::kUnread;
    fileRead.error = 0;
    fileRead.openFailure = 0;
}

void vSample::ReleaseData() {
    // The one reader of its data is stopped first; then the data is unpublished: a note
    // that starts meanwhile passes over a sample without data.
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    vSampleReads::Cancel(this);
    SetChannelPointers(nullptr, nullptr);
    vSampleHead* formerHead = std::atomic_ref<vSampleHead*>(head).exchange(nullptr, std::memory_order_acq_rel);
    DetachFromVoices();
    VDeleteAndNull(leftChannel);
    VDeleteAndNull(rightChannel);
    delete formerHead;
}

void vSample::BindDisplayGetter() {
    displayGetter = [this](int32_t channel, int32_t frame, float& max, float& min) {
        GetDisplayMinMax(channel, frame, max, min);
    };
}

void vSample::SetChannelPointers(float* left, float* right) {
    // The left pointer is what the audio thread checks (HasPublishedData): it is set last
    // and cleared first, so the right one is set whenever the left one is.
    if (left) std::atomic_ref<float*>(rightData).store(right, std::memory_order_release);
    std::atomic_ref<float*>(leftData).store(left, std::memory_order_release);
    if (!left) std::atomic_ref<float*>(rightData).store(right, std::memory_order_release);
}
