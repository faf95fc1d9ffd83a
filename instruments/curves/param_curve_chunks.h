#pragma once
// A curve as its chunk stores it, parsed whole before it replaces what a curve holds.
//
// The curve chunk carries the curve's own tag (9..13) and holds the 56-byte curve
// record, one points chunk (tag 6: u32 ny, ny Y values, u32 nx, nx X positions, all f32)
// and one chunk (tag 7) per zone with its 112-byte zone record, each child followed by
// its terminator.
#include "param_curve_record.h"

#include <array>
#include <cstdint>
#include <vector>

class vObjReader;
class vParamCurve;

struct vCurveImage {
    vCurveRecord record;
    bool hasPoints = false;  // a points chunk was read
    std::vector<float> ys;
    std::vector<float> xs;
    std::vector<std::array<uint8_t, vCZoneRecord::kSize>> zones;  // stored zone records, in order
};

// Reads a curve chunk's body (the reader stands after its length) up to the 0 that ends
// its children. false for a stream that is cut, holds a chunk a curve does not have,
// point counts that run past their chunk, or zone ids whose table its zones and points do
// not pay for (ZoneTableFits, chunk_stream.h).
//
// Numbers that no curve of the chunk tag `curveTag` can play are bounded, every other
// one is kept as stored: the range's ends and the Y values within the widest values of
// the tag (vCurveRecord::WidestOf; a Y that is no number the middle of the range, a range
// end that is no number the one a profile gives the tag, vCurveRecord::RangeOf); X
// positions ascending and finite (ones that are not take the X before them, 0 for the
// first); zone bounds finite (NaN 0, an infinity the largest float); a time scale that is
// no finite number 1, a tempo lock that is none 0 (not locked).
bool ReadCurveImage(vObjReader& in, uint16_t curveTag, vCurveImage& image);

// Replaces the curve's record, points and zones by the image's. Points and indexes are
// made safe to step over: X and Y keep equal counts, an image without points keeps the
// curve's points (a curve left without any gets one in the middle of its value range),
// zone records with an id outside 0..0xFFFE are dropped, point indexes are clamped to the
// points, and a curve without zone 0 gets one over all its points.
//
// Editor thread; the caller has taken the voices off the curve first.
void ApplyCurveImage(vParamCurve& curve, const vCurveImage& image);
