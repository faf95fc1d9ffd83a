/*
 * Keeps a breakpoint envelope and its zones editable on one thread while another reads them
 * without a lock. Point edits change X and Y in place, then MarkRevised swaps in a fresh copy,
 * raises the revision and retires the old copy. Searches and interpolation read that copy, so a
 * change to X or Y shows in PointCount, FindSegment or LastX only after MarkRevised. Zone edits go
 * through the id table, which PublishZoneIds rebuilds from the zone list before it marks the
 * revision. Cursors are re-aimed or re-timed separately, by the owner callback where one is set.
 */
#include "param_curve.h"
#include "instruments/live_edit/whole_field.h"

#include "instruments/live_edit/audio_readers.h"
#include "curve_inst.h"
#include "instruments/live_edit/published_table.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace {

// A copy of the editor's points for the audio thread.
vCurvePoints* CopyPoints(const vArray<float>& xs, const vArray<float>& ys) {
    auto* points = new vCurvePoints;
    // Only whole pairs count: 5 X values and 4 Y values give 4 points.
    points->count = std::max(0, std::min(xs.count, ys.count));
    points->xs.reset(new float[static_cast<size_t>(points->count)]);
    points->ys.reset(new float[static_cast<size_t>(points->count)]);
    std::copy_n(xs.data, points->count, points->xs.get());
    std::copy_n(ys.data, points->count, points->ys.get());
    points->lowestY = std::numeric_limits<float>::infinity();
    points->highestY = -points->lowestY;
    for (int32_t i = 0; i < points->count; ++i) {
        // A Y that is no number compares false both ways.
        points->lowestY = points->ys[i] < points->lowestY ? points->ys[i] : points->lowestY;
        points->highestY = points->ys[i] > points->highestY ? points->ys[i] : points->highestY;
    }
    return points;
}

}  // namespace

// X and Y are declared before published, so they are already constructed when this initializer
// reads them. Points() dereferences the pointer unchecked, so it must never be null.
vParamCurve::vParamCurve() : published(CopyPoints(X, Y)) {
    zoneIds.SetClearingValue(static_cast<vCZone* const&>(nullptr));
    instanceIds.SetClearingValue(static_cast<vCurveInst* const&>(nullptr));
}

// Deletes the current copy at once instead of retiring it, so no audio call may still be reading
// the curve here.
vParamCurve::~vParamCurve() { delete published.load(); }

void vParamCurve::MarkRevised() {
    // The copy is swapped in before the revision rises, so a reader that sees the new revision
    // also gets the new points. The old copy is retired last, when no new reader can pick it up.
    // Even an edit of zones alone copies all points.
    vCurvePoints* replaced = published.exchange(CopyPoints(X, Y), std::memory_order_acq_rel);
    std::atomic_ref<uint32_t>(revision).store(revision + 1, std::memory_order_release);
    vAudioReaders::RetireAfterAudioCalls([replaced] { delete replaced; });
}

void vCurvePoints::FindSegment(float x, int32_t& lo, int32_t& hi) const {
    const int32_t n = count;
    const float* x_ = xs.get();
    if (n == 0 || x < x_[0]) {
        lo = hi = vParamCurve::kBeforeFirst;
        return;
    }
    if (x >= x_[n - 1]) {
        lo = hi = vParamCurve::kAtOrAfterLast;
        return;
    }
    // Here x lies inside the points, and x_[lo] <= x < x_[hi] holds throughout. Among equal X
    // values the last one wins: for 0, 1, 1, 2 and x = 1 the search ends with lo = 2, hi = 3.
    lo = 0;
    hi = n;
    while (hi > lo + 1) {
        const int32_t mid = (lo + hi) / 2;
        if (x >= x_[mid])
            lo = mid;
        else
            hi = mid;
    }
    hi = lo + 1;
}

float vCurvePoints::Interpolate(int32_t segment, float x) const {
    const int32_t n = count;
    if (n == 0) return 0.0f;
    if (n == 1) return ys[0];
    // With 4 points, segment 3 becomes 2, the last line. Both negative results of FindSegment
    // would become 0, so a position past the end has to come through FindPointIndex, which gives
    // count - 1.
    const int32_t i = std::clamp(segment, 0, n - 2);
    const float x0 = xs[i], x1 = xs[i + 1];
    const float y0 = ys[i];
    // Two points at the same X form a vertical step, which has no slope to divide by; the left Y
    // is used.
    if (x0 - x1 == 0.0f) return y0;
    return vCurveLine::Through(x0, y0, x1, ys[i + 1]).At(x);
}

void vParamCurve::FindSegment(float x, int32_t& lo, int32_t& hi) const { Points().FindSegment(x, lo, hi); }

// Turns FindSegment's two outside markers into an index that Interpolate can take. The return
// value is always 0; an empty curve gives index 0.
int32_t vParamCurve::FindPointIndex(double x, int32_t& index) const {
    int32_t lo, hi;
    FindSegment(static_cast<float>(x), lo, hi);
    if (lo == kBeforeFirst)
        index = 0;
    else if (lo == kAtOrAfterLast)
        index = PointCount() - 1;
    else
        index = lo;
    return 0;
}

float vParamCurve::Interpolate(int32_t segment, float x) const { return Points().Interpolate(segment, x); }

// Grows by at least growStep, so single inserts don't reallocate each time: capacity 16 with step
// 8 goes to 24 for 17 points, but to 40 for 40. The counts are left to the caller.
void vParamCurve::ReservePoints(int32_t n) {
    for (vArray<float>* a : {&X, &Y})
        if (a->capacity < n) a->SetCapacity(std::max(n, a->capacity + a->growStep));
}

int32_t vParamCurve::InsertPoint(float x, float y, int32_t* index) {
    int32_t lo, hi;
    FindSegment(x, lo, hi);
    const int32_t n = PointCount();
    // Inside the points the new one goes to hi, behind its equals: x = 1 in 0, 1, 1, 2 lands at
    // index 3.
    const int32_t at = lo == kBeforeFirst ? 0 : lo == kAtOrAfterLast ? n : hi;
    ReservePoints(n + 1);
    // Runs from the end down so that each value is moved before its place is overwritten.
    for (int32_t i = n; i > at; --i) {
        X.data[i] = X.data[i - 1];
        Y.data[i] = Y.data[i - 1];
    }
    X.data[at] = x;
    Y.data[at] = y;
    X.count = Y.count = n + 1;
    MarkRevised();
    if (index) *index = at;
    return 0;
}

int32_t vParamCurve::SetPoints(const float* xs, const float* ys, int32_t n) {
    if (n <= 0 || !xs || !ys) n = 0;
    if (n == 0) {
        X.Resize(0);
        Y.Resize(0);
        MarkRevised();
        return 0;
    }
    ReservePoints(n);
    std::copy(xs, xs + n, X.data);
    std::copy(ys, ys + n, Y.data);
    X.count = Y.count = n;
    MarkRevised();
    return 0;
}

int32_t vParamCurve::ZoneIdTableLength() const {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(zoneIds.count)).load(std::memory_order_acquire);
}

vCZone* vParamCurve::GetZone(int32_t id) const { return PublishedEntry(zoneIds, id); }

vCZone* vParamCurve::FirstZone() const {
    const int32_t n = ZoneIdTableLength();
    for (int32_t id = 0; id < n; ++id)
        if (vCZone* zone = GetZone(id)) return zone;
    return nullptr;
}

// An existing zone is changed in place, field by field, so pointers and references to it stay
// good. The result is 0 even for a refused id.
int32_t vParamCurve::SetZone(int32_t loopType, int32_t id, float start, float loopX, float end, int32_t enabled) {
    if (!vCZone::IsValidId(id)) return 0;
    if (vCZone* zone = GetZone(id)) {
        WriteWhole(zone->record.loopType, loopType);
        zone->SetBounds(start, loopX, end);
        WriteWhole(zone->record.enabled, enabled);
        MarkRevised();
        return 0;
    }
    // A new zone is complete before the list and the id table show it.
    auto* zone = new vCZone(this);
    zone->record.id = id;
    zone->record.loopType = loopType;
    zone->SetBounds(start, loopX, end);
    zone->record.enabled = enabled;
    zones.Add(zone);
    RebuildZoneIdTable();
    return 0;
}

// Looks at the zone list, not the id table. Ids 0, 2 and 3 give 1; with every id taken the result
// is kNoFreeZoneId, which SetZone refuses.
int32_t vParamCurve::GetFreeZoneId() const {
    std::vector<bool> taken(vCZone::kLastId + 1, false);
    for (int32_t i = 0; i < zones.GetCount(); ++i)
        if (const vCZone* zone = zones[i]; zone && vCZone::IsValidId(zone->record.id)) taken[zone->record.id] = true;
    for (int32_t id = 0; id <= vCZone::kLastId; ++id)
        if (!taken[id]) return id;
    return kNoFreeZoneId;
}

int32_t vParamCurve::DeleteZone(int32_t id) {
    int32_t position = -1;
    for (int32_t i = 0; i < zones.GetCount(); ++i)
        if (zones[i] && zones[i]->record.id == id) {
            position = i;
            break;
        }
    if (position < 0) return 0;
    // The table forgets the zone, and the voices whose cursors stand on it end, before
    // it is freed.
    vCZone* doomed = zones[position];
    PublishZoneIds(doomed);
    if (reach.Ever()) vAudioReaders::EndVoicesReaching(doomed);
    zones.DeleteRange(position, position);
    // Links go by id, so a zone that led to the deleted one must lose its link, or it would lead
    // to a later zone given the same id.
    for (int32_t i = 0; i < zones.GetCount(); ++i)
        if (zones[i] && zones[i]->record.nextId == id) WriteWhole(zones[i]->record.nextId, vCZoneRecord::kNoZone);
    // Raises the revision once more, now that the links have changed too.
    RebuildZoneIdTable();
    return 0;
}

void vParamCurve::RebuildZoneIdTable() { PublishZoneIds(nullptr); }

void vParamCurve::PublishZoneIds(const vCZone* without) {
    std::vector<vCZone*> table;
    for (int32_t i = 0; i < zones.GetCount(); ++i) {
        vCZone* zone = zones[i];
        if (!zone || zone == without || !vCZone::IsValidId(zone->record.id)) continue;
        const auto id = static_cast<size_t>(zone->record.id);
        // The table reaches only to the highest id, with null in the gaps: ids 0, 2 and 3 give 4
        // entries, entry 1 null. If two zones share an id, the later one in the list takes the
        // entry.
        if (id >= table.size()) table.resize(id + 1, nullptr);
        table[id] = zone;
    }
    PublishTable(zoneIds, table);
    MarkRevised();
}

void vParamCurve::ClearZones() {
    // The id table is emptied first: it must never point at a freed zone.
    PublishTable<vCZone>(zoneIds, {});
    if (zones.GetCount() > 0 && reach.Ever()) vAudioReaders::EndVoicesReaching(this);
    zones.DeleteAll();
    MarkRevised();
}

// With points from 0 to 6 this gives zone 0 the bounds 0, 0, 6, zone 2 the bounds 0, 2, 3 and zone
// 3 the bounds 3, 3, 6 (start, loop, end).
void vParamCurve::SetDefaultZones() {
    if (PointCount() == 0) return;
    const float x0 = X.data[0];
    const float xl = LastX();
    SetZone(vCZoneRecord::kNoLoop, kWholeZone, x0, x0, xl, 1);
    SetZone(vCZoneRecord::kPingPong, kSustainZone, x0, xl / 3, xl * 0.5f, 1);
    SetZone(vCZoneRecord::kNoLoop, kLoopZone, xl * 0.5f, xl * 0.5f, xl, 1);
}

// Moves the start to 0 and finds its point index anew, leaving the loop and end bounds alone. It
// doesn't mark the edit; the caller does.
void vParamCurve::ResetLoopZoneStart(vCZone& zone) const {
    WriteWhole(zone.record.startX, 0.0f);
    int32_t lo, hi;
    FindSegment(0.0f, lo, hi);
    WriteWhole(zone.record.startIndex, lo == kBeforeFirst ? 0 : lo == kAtOrAfterLast ? PointCount() - 1 : lo);
}

void vParamCurve::UpdateSustainZones() {
    vCZone* z2 = GetZone(kSustainZone);
    vCZone* z3 = GetZone(kLoopZone);
    if (PointCount() == 0 || !z2 || !z3) return;
    // These references survive the SetZone calls below, because zone 3 exists and is updated in
    // place.
    vCZoneRecord& s = z2->record;
    vCZoneRecord& l = z3->record;
    const bool loop = record.flags & vCurveRecord::kLoop;

    if (record.flags & vCurveRecord::kSustain) {
        // The loop zone's loop lies behind the sustain zone: it is made to start where sustain
        // ends and is chained after it. With sustain ending at 3 and a loop from 4 to 6, zone 3
        // becomes 3, 4, 6.
        if (l.loopX >= s.endX) {
            SetZone(l.loopType, kLoopZone, s.endX, l.loopX, l.endX, l.enabled);
            WriteWhole<int32_t>(s.nextId, kLoopZone);
            WriteWhole<int32_t>(s.enabled, 1);
            WriteWhole<int32_t>(l.enabled, loop ? 1 : 0);
        } else if (l.startX <= s.loopX) {
            ResetLoopZoneStart(*z3);
            if (loop) {
                WriteWhole<int32_t>(l.enabled, 1);
                WriteWhole<int32_t>(s.enabled, 0);
            } else {
                WriteWhole<int32_t>(l.enabled, 0);
                WriteWhole<int32_t>(s.enabled, 1);
                WriteWhole<int32_t>(s.nextId, vCZoneRecord::kNoZone);
            }
        }
        // Tested on its own, after the branches above, and overrides them: a loop that encloses
        // the sustain loop, such as 1 to 6 around 2 to 3, is switched off even if it was just
        // enabled, and sustain is switched back on.
        if (l.loopX <= s.loopX && l.endX >= s.endX) {
            SetZone(l.loopType, kLoopZone, 0.0f, l.loopX, l.endX, 0);
            WriteWhole<int32_t>(s.nextId, vCZoneRecord::kNoZone);
            WriteWhole<int32_t>(s.enabled, 1);
        }
    } else if (loop) {
        ResetLoopZoneStart(*z3);
    }
    // Applies whatever the flags are, so the kNoLoop that SetDefaultZones gives zone 3 doesn't
    // outlast this call.
    if (l.loopType == vCZoneRecord::kNoLoop) WriteWhole<int32_t>(l.loopType, vCZoneRecord::kPingPong);
    MarkRevised();
}

// Finds each cursor's segment again from its position, since point edits leave cursors untouched.
// With an owner callback the whole task is the owner's.
int32_t vParamCurve::RelocateInstances() {
    if (ownerCallback) {
        ownerCallback(kRelocate, this, 0.0);
        return 0;
    }
    for (vCurveInst* cursor = instances.First(); cursor; cursor = instances.Next())
        FindPointIndex(cursor->position, cursor->segment);
    return 0;
}

int32_t vParamCurve::SetInstSpeed(int32_t id, double value) {
    // -1 sets the base step of all cursors; -2 also sets each step, scaled by the cursor's speed:
    // speed 2 and value 0.01 give step 0.02. Any other id names one cursor through instanceLookup,
    // whose step takes the value unscaled.
    if (id == -1 || id == -2) {
        const bool withSpeed = id == -2;
        if (ownerCallback) {
            ownerCallback(withSpeed ? kSetBaseStepAndSpeed : kSetBaseStep, this, value);
            return 0;
        }
        for (vCurveInst* cursor = instances.First(); cursor; cursor = instances.Next()) {
            if (withSpeed) cursor->step = cursor->speed * value;
            cursor->baseStep = value;
        }
        return 0;
    }
    if (!instanceLookup) return 0;
    if (vCurveInst* cursor = instanceLookup(id)) {
        cursor->baseStep = value;
        cursor->step = value;
    }
    return 0;
}

int32_t vParamCurve::AddInstance() {
    auto* cursor = new vCurveInst();
    cursor->Init(this);
    instances.Append(cursor);
    // Taken after the append, so the first cursor gets id 0.
    const int32_t id = instances.GetCount() - 1;
    instanceIds[id] = cursor;
    return id;
}

vCurveInst* vParamCurve::GetInstanceById(int32_t id) const {
    return id >= 0 && id < instanceIds.count ? instanceIds.data[id] : nullptr;
}
