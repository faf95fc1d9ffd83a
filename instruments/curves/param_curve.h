#pragma once
// vParamCurve: a breakpoint envelope (points joined by straight lines, x in seconds of
// envelope time) with zones that delimit stretches of it for the cursors (vCurveInst).
//
// Threads: the editor thread changes points (X, Y) and zones; the audio thread steps
// cursors over them without a lock. It reads the points through Points(), a copy that
// every edit publishes whole when it marks itself (MarkRevised) and never changes after;
// the copy it replaces is freed once no audio call can be reading it. The zone-id table is
// published whole (published_table.h); a zone leaves it before the voices whose cursors
// stand on it are ended and it is freed (audio_readers.h). Every edit ends by raising the
// curve's revision: a cursor keeps what it derives from points and zones only while the
// revision stays the same.
#include "instruments/live_edit/audio_readers.h"
#include "param_curve_record.h"
#include "param_curve_zone.h"
#include "foundation/dual_list.h"
#include "foundation/obj_list.h"
#include "foundation/varray.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class vCurveInst;
class vObjReader;
class xFile;
template <class File>
class vChunkWriter;

// A straight line as the curves compute it: offset and slope in extended precision.
struct vCurveLine {
    // The line through (x0, y0) and (x1, y1); x0 - x1 must not be 0.
    static vCurveLine Through(float x0, float y0, float x1, float y1) {
        const float dx = x0 - x1;
        const float dy = y0 - y1;
        return {y0 - static_cast<long double>(dy) * x0 / dx,
                static_cast<long double>(dy) / (static_cast<long double>(x0) - x1)};
    }
    float At(float x) const { return static_cast<float>(offset + slope * x); }

    long double offset = 0.0L;
    long double slope = 0.0L;
};

// The points as the audio thread reads them: published whole, never changed after.
struct vCurvePoints {
    int32_t count = 0;
    std::unique_ptr<float[]> xs;
    std::unique_ptr<float[]> ys;
    // The least and the greatest of the Y values that are numbers (infinity and minus
    // infinity for points without any).
    float lowestY = 0.0f;
    float highestY = 0.0f;

    float LastX() const { return count > 0 ? xs[count - 1] : 0.0f; }
    // See vParamCurve::FindSegment and Interpolate.
    void FindSegment(float x, int32_t& lo, int32_t& hi) const;
    float Interpolate(int32_t segment, float x) const;
};

class vParamCurve {
public:
    // Results of FindSegment outside the points.
    static constexpr int32_t kBeforeFirst = -1;
    static constexpr int32_t kAtOrAfterLast = -2;
    static constexpr int32_t kNoFreeZoneId = 0xFFFF;
    // Fixed zone roles.
    static constexpr int32_t kWholeZone = 0;
    static constexpr int32_t kSustainZone = 2;
    static constexpr int32_t kLoopZone = 3;
    // Owner callback operations.
    static constexpr uint8_t kRelocate = 0;
    static constexpr uint8_t kSetBaseStep = 1;
    static constexpr uint8_t kSetBaseStepAndSpeed = 2;

    using OwnerCallback = std::function<void(uint8_t operation, vParamCurve* curve, double value)>;
    using InstanceLookup = std::function<vCurveInst*(int32_t id)>;

    vParamCurve();
    ~vParamCurve();
    vParamCurve(const vParamCurve&) = delete;
    vParamCurve& operator=(const vParamCurve&) = delete;

    // Points. Readable from the audio thread, which takes Points() once per step and
    // reads only that.
    const vCurvePoints& Points() const { return *published.load(std::memory_order_acquire); }
    int32_t PointCount() const { return Points().count; }
    float LastX() const { return Points().LastX(); }
    // lo, hi = i, i + 1 for X[i] <= x < X[i + 1]; both kBeforeFirst when there are no
    // points or x lies below the first; both kAtOrAfterLast at or above the last x.
    void FindSegment(float x, int32_t& lo, int32_t& hi) const;
    // The segment for x: 0 below the first point, count - 1 at or above the last.
    int32_t FindPointIndex(double x, int32_t& index) const;
    // y on the line through points segment and segment + 1, extended beyond them.
    // A segment outside the points takes the nearest one; one point gives its y, none 0.
    float Interpolate(int32_t segment, float x) const;
    // Changes with every edit of the points or zones, after the edit is complete: what a
    // cursor derives from them holds as long as the revision it was taken at. Readable
    // from the audio thread.
    uint32_t Revision() const {
        return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(revision)).load(std::memory_order_acquire);
    }
    // Editor thread: marks an edit of points or zones. The edits here mark themselves;
    // code that changes a zone record or point directly calls it afterwards.
    void MarkRevised();

    // Point edits (editor thread, import).
    // Inserts after any points of the same x; zones and cursors are not touched.
    int32_t InsertPoint(float x, float y, int32_t* index = nullptr);
    // Replaces all points by n pairs; n <= 0 empties the curve.
    int32_t SetPoints(const float* xs, const float* ys, int32_t n);

    // Zones (editor thread, import).
    // The zone of that id, or null. Readable from the audio thread.
    vCZone* GetZone(int32_t id) const;
    // The zone of the lowest id, or null. Readable from the audio thread.
    vCZone* FirstZone() const;
    int32_t ZoneIdTableLength() const;
    // Creates or updates the zone of that id; ids outside 0..0xFFFE are refused.
    int32_t SetZone(int32_t loopType, int32_t id, float start, float loopX, float end, int32_t enabled);
    int32_t GetFreeZoneId() const;
    int32_t DeleteZone(int32_t id);
    void RebuildZoneIdTable();
    void ClearZones();
    void SetDefaultZones();
    void UpdateSustainZones();

    void SetMode(int32_t mode) { record.mode = mode; }

    // The chunk stream (param_curve_chunks.cpp). SaveTo writes the curve chunk under the
    // record's tag: true. LoadFrom reads a curve chunk's body (the reader stands after its
    // length) and replaces record, points and zones, numbers no curve of its own tag can
    // play bounded (ReadCurveImage); false, with the curve untouched, for a damaged
    // chunk. Editor thread, with no voice on the curve.
    bool SaveTo(vChunkWriter<xFile>& writer);
    bool LoadFrom(vObjReader& reader);

    // Cursors (editor thread).
    int32_t RelocateInstances();
    int32_t SetInstSpeed(int32_t id, double value);
    // Registers a new cursor on this curve; its id is its place in the index array.
    int32_t AddInstance();
    // The registered cursor of that id, or null.
    vCurveInst* GetInstanceById(int32_t id) const;

    OwnerCallback ownerCallback;
    vAudioReaders::vAudioReach reach;  // a voice's cursor was bound to the curve
    vCurveRecord record;
    FOBJLIST<vCurveInst> instances;
    vArray<vCurveInst*> instanceIds;
    InstanceLookup instanceLookup;
    vArray<float> Y;
    vArray<float> X;
    vDualList<vCZone> zones;
    vArray<vCZone*> zoneIds;

private:
    uint32_t revision = 0;
    std::atomic<vCurvePoints*> published;
    // Rebuilds the id table as if `without` were not in the list.
    void PublishZoneIds(const vCZone* without);
    void ResetLoopZoneStart(vCZone& zone) const;
    void ReservePoints(int32_t n);
};
