// vParamCurve in the chunk stream: SaveTo writes the curve chunk under the curve's tag,
// LoadFrom reads one whole (ReadCurveImage) before it changes the curve (ApplyCurveImage).
#include "param_curve_chunks.h"

#include "param_curve.h"
#include "instruments/chunks/chunk_stream.h"
#include "storage/packed/stored_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Y values or X positions of the points chunk: a count, then that many floats, all
// inside the chunk.
bool ReadPointArray(vObjReader& in, int64_t chunkEnd, std::vector<float>& values) {
    uint32_t n = 0;
    if (!in.U32(n)) return false;
    const int64_t room = chunkEnd - in.Position();
    if (room < 0 || n > static_cast<uint64_t>(room) / sizeof(float)) return false;
    values.resize(n);
    return in.Floats(values.data(), n);
}

bool ReadPoints(vObjReader& in, vCurveImage& image) {
    const int64_t lengthAt = in.Position();
    uint32_t length = 0;
    if (!in.U32(length)) return false;
    const int64_t chunkEnd = lengthAt + length;
    if (length < sizeof length || chunkEnd > in.Position() + in.Remaining()) return false;
    if (!ReadPointArray(in, chunkEnd, image.ys) || !ReadPointArray(in, chunkEnd, image.xs)) return false;
    image.hasPoints = true;
    return ReadTerminator(in);
}

bool ReadZone(vObjReader& in, vCurveImage& image) {
    uint32_t length = 0;
    auto& bytes = image.zones.emplace_back();
    return in.U32(length) && in.Bytes(bytes.data(), bytes.size()) && ReadTerminator(in);
}

// The zone-id table the image's zones make (one past the highest id) is one its zones
// and points pay for.
bool ZoneIdTableFits(const vCurveImage& image) {
    int64_t length = 0;
    int64_t zones = 0;
    for (const auto& bytes : image.zones) {
        vCZoneRecord record;
        record.ReadFrom(bytes.data(), bytes.size());
        if (!vCZone::IsValidId(record.id)) continue;
        length = std::max<int64_t>(length, record.id + int64_t{1});
        ++zones;
    }
    return ZoneTableFits(length, zones, static_cast<int64_t>(std::min(image.xs.size(), image.ys.size())));
}

bool IsCurveTag(uint16_t tag) { return tag >= chunk_tag::kFirstCurve && tag <= chunk_tag::kLastCurve; }

void ClampPointIndexes(vCZoneRecord& record, int32_t pointCount) {
    const int32_t last = std::max(pointCount - 1, 0);
    record.startIndex = std::clamp(record.startIndex, 0, last);
    record.endIndex = std::clamp(record.endIndex, 0, last);
    record.loopIndex = std::clamp(record.loopIndex, 0, last);
}

constexpr float kLargest = std::numeric_limits<float>::max();

// X positions ascending: one that is no finite number, or lies below the one before it,
// takes the one before it (0 for the first).
void KeepAscending(std::vector<float>& xs) {
    float before = 0.0f;
    for (size_t i = 0; i < xs.size(); ++i) {
        if (!std::isfinite(xs[i]) || (i > 0 && xs[i] < before)) xs[i] = before;
        before = xs[i];
    }
}

// The zone's bounds as finite numbers: NaN 0, an infinity the largest float of its sign.
void KeepZoneBounds(std::array<uint8_t, vCZoneRecord::kSize>& bytes) {
    vCZoneRecord record;
    record.ReadFrom(bytes.data(), bytes.size());
    for (float* x : {&record.startX, &record.loopX, &record.endX}) *x = StoredWithin(*x, -kLargest, kLargest, 0.0f);
    uint8_t image[vCZoneRecord::kSize];
    record.WriteTo(image);
    std::copy(std::begin(image), std::end(image), bytes.begin());
}

// A time scale or tempo lock that is no finite number takes `none`; any finite one is kept
// as stored (the editor skips a time scale of 0, the voices a tempo lock of 0).
template <class T>
T FiniteOr(T v, T none) {
    return std::isfinite(v) ? v : none;
}

void KeepInRange(vCurveImage& image, uint16_t tag) {
    const vCurveRange own = vCurveRecord::RangeOf(tag);
    const vCurveRange widest = vCurveRecord::WidestOf(tag);
    vCurveRecord& record = image.record;
    record.minimum = StoredWithin(record.minimum, widest.minimum, widest.maximum, own.minimum);
    record.maximum = StoredWithin(record.maximum, widest.minimum, widest.maximum, own.maximum);
    record.timeScale = FiniteOr(record.timeScale, vCurveRecord{}.timeScale);
    record.tempoLock = FiniteOr(record.tempoLock, 0.0f);
    const float middle = record.minimum * 0.5f + record.maximum * 0.5f;
    for (float& y : image.ys) y = StoredWithin(y, widest.minimum, widest.maximum, middle);
    KeepAscending(image.xs);
    for (auto& zone : image.zones) KeepZoneBounds(zone);
}

}  // namespace

bool ReadCurveImage(vObjReader& in, uint16_t curveTag, vCurveImage& image) {
    uint8_t record[vCurveRecord::kSize];
    if (!in.Bytes(record, sizeof record)) return false;
    image.record.ReadFrom(record, sizeof record);
    for (;;) {
        uint16_t tag = 0;
        if (!in.U16(tag)) return false;
        switch (tag) {
            case chunk_tag::kEnd:
                KeepInRange(image, curveTag);
                return ZoneIdTableFits(image);
            case chunk_tag::kCurvePoints:
                if (!ReadPoints(in, image)) return false;
                break;
            case chunk_tag::kCurveZone:
                if (!ReadZone(in, image)) return false;
                break;
            default:
                return false;
        }
    }
}

void ApplyCurveImage(vParamCurve& curve, const vCurveImage& image) {
    curve.ClearZones();
    const uint16_t ownTag = curve.record.tag;
    curve.record = image.record;
    curve.record.size = vCurveRecord::kSize;
    if (!IsCurveTag(curve.record.tag)) curve.record.tag = ownTag;

    const auto stored = static_cast<int32_t>(std::min(image.xs.size(), image.ys.size()));
    if (stored > 0) curve.SetPoints(image.xs.data(), image.ys.data(), stored);
    if (curve.PointCount() == 0) {
        const float x = 0.0f;
        const float y = (curve.record.minimum + curve.record.maximum) * 0.5f;
        curve.SetPoints(&x, &y, 1);
    }

    const int32_t points = curve.PointCount();
    for (const auto& bytes : image.zones) {
        auto* zone = new vCZone(&curve);
        zone->record.ReadFrom(bytes.data(), bytes.size());
        if (!vCZone::IsValidId(zone->record.id)) {
            delete zone;
            continue;
        }
        zone->record.size = vCZoneRecord::kSize;
        ClampPointIndexes(zone->record, points);
        curve.zones.Add(zone);
    }
    curve.RebuildZoneIdTable();
    if (!curve.GetZone(vParamCurve::kWholeZone)) {
        const float first = curve.X.data[0];
        curve.SetZone(vCZoneRecord::kNoLoop, vParamCurve::kWholeZone, first, first, curve.LastX(), 1);
    }
}

bool vParamCurve::SaveTo(vChunkWriter<xFile>& out) {
    out.BeginChunk(record.tag);
    out.PutRecord(record);
    // Both arrays are written with the count of whole points.
    const int32_t n = PointCount();
    out.BeginChunk(chunk_tag::kCurvePoints);
    for (const vArray<float>* values : {&Y, &X}) {
        out.PutU32(static_cast<uint32_t>(n));
        out.Put(values->data, static_cast<size_t>(n) * sizeof(float));
    }
    out.EndChunk();
    out.Terminator();
    for (int32_t i = 0; i < zones.GetCount(); ++i) {
        out.BeginChunk(chunk_tag::kCurveZone);
        out.PutRecord(zones[i]->record);
        out.EndChunk();
        out.Terminator();
    }
    out.EndChunk();
    out.Terminator();
    return true;
}

bool vParamCurve::LoadFrom(vObjReader& in) {
    vCurveImage image;
    if (!ReadCurveImage(in, record.tag, image)) return false;
    ApplyCurveImage(*this, image);
    return true;
}
