/*
 * Checks how a vParamCurve lays out, finds, links and removes its zones. SetCurvePoints supplies
 * the x positions; zone bounds are fitted against the last of them, and an index into the points
 * is stored beside each x. Zones live in a list that reports additions and deletions through
 * callbacks, while a separate table maps ids to zones for GetZone. UpdateSustainZones rearranges
 * zones 2 and 3 from the curve's flags, so it needs points and both zones in place.
 */
#include "instruments/curves/param_curve.h"
#include "param_curve_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Bounds {
    float start, loopX, end;
    int32_t startIndex, loopIndex, endIndex;
};

void ExpectBounds(const vCZone& zone, const Bounds& b) {
    EXPECT_FLOAT_EQ(zone.record.startX, b.start);
    EXPECT_FLOAT_EQ(zone.record.loopX, b.loopX);
    EXPECT_FLOAT_EQ(zone.record.endX, b.end);
    EXPECT_EQ(zone.record.startIndex, b.startIndex);
    EXPECT_EQ(zone.record.loopIndex, b.loopIndex);
    EXPECT_EQ(zone.record.endIndex, b.endIndex);
}

TEST(ParamCurveZones, SetBoundsOrdersClampsAndFindsPoints) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {2, 0}, {4, 0}, {10, 0}});
    struct Case {
        float s, l, e;
        Bounds expected;
    };
    // Start and end are ordered first, then a loop x outside them moves to the middle, and only
    // then is a value beyond the last x zeroed. In {4, 20, 30} the loop x lies inside 4..30, so it
    // is zeroed rather than centred and ends up below the start. Start and loop indices name the
    // last point at or before x: 3 lies between points 1 and 2, so 1. The end index looks forward:
    // 5 gives 3, and {2, 2, 2} gives 2 although point 1 sits at that x.
    const std::vector<Case> cases = {
        {1, 3, 5, {1, 3, 5, 0, 1, 3}},
        {5, 1, 2, {2, 3.5f, 5, 1, 1, 3}},        // ordered, loop x outside moves to the middle
        {11, 11, 12, {0, 0, 12, 0, 0, 3}},       // start beyond the last x becomes 0; the end stays
        {-3, -2, 1, {0, 0, 1, 0, 0, 1}},         // negative start and loop x become 0
        {2, 2, 2, {2, 2, 2, 1, 1, 2}},           // the end point is the one at or after the end
        {10, 10, 10, {10, 10, 10, 3, 3, 3}},     // at the last x: every index on the last point
        {4, 20, 30, {4, 0, 30, 2, 0, 3}},        // a loop x beyond the last x becomes 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bounds " << c.s << ", " << c.l << ", " << c.e);
        vCZone zone(&curve);
        zone.SetBounds(c.s, c.l, c.e);
        ExpectBounds(zone, c.expected);
    }

    vParamCurve empty;  // no points: the last x is 0 and every index 0
    vCZone zone(&empty);
    zone.SetBounds(1, 2, 3);
    ExpectBounds(zone, {0, 0, 3, 0, 0, 0});
}

TEST(ParamCurveZones, SetZoneCreatesOnceAndUpdates) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {4, 1}});
    std::vector<vCZone> added;  // copies taken when the list reports a new zone
    // A copy keeps the zone as it was during the callback, so the end x check below would fail if
    // the zone were reported before its fields were set.
    curve.zones.OnAdd = [&](vCZone* zone) { added.push_back(*zone); };

    EXPECT_EQ(curve.SetZone(vCZoneRecord::kForward, 5, 1, 2, 3, 1), 0);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_FLOAT_EQ(added[0].record.endX, 3.0f);  // complete before it is shown
    EXPECT_EQ(added[0].record.loopType, vCZoneRecord::kForward);
    vCZone* zone = curve.GetZone(5);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->curve, &curve);
    EXPECT_EQ(zone->record.nextId, -1);
    EXPECT_EQ(zone->record.holdAtEnd, 1u);
    // The table runs up to the highest id in use, so one zone with id 5 needs six entries, and the
    // gaps read as null.
    EXPECT_EQ(curve.ZoneIdTableLength(), 6);
    EXPECT_EQ(curve.GetZone(4), nullptr);

    curve.SetZone(vCZoneRecord::kPingPong, 5, 0, 1, 2, 0);
    EXPECT_EQ(added.size(), 1u);
    EXPECT_EQ(curve.GetZone(5), zone);
    EXPECT_EQ(zone->record.loopType, vCZoneRecord::kPingPong);
    EXPECT_EQ(zone->record.enabled, 0);
    EXPECT_FLOAT_EQ(zone->record.endX, 2.0f);

    // A refused id must neither add a zone nor stretch the table; the last one would ask for about
    // two billion entries.
    for (int32_t bad : {-1, 0xFFFF, 0x7FFFFFFF}) curve.SetZone(0, bad, 0, 0, 1, 1);
    EXPECT_EQ(curve.zones.GetCount(), 1);
    EXPECT_EQ(curve.ZoneIdTableLength(), 6);
}

TEST(ParamCurveZones, DefaultZones) {
    vParamCurve curve;
    curve.SetDefaultZones();  // no points: nothing to lay zones on
    EXPECT_EQ(curve.zones.GetCount(), 0);

    SetCurvePoints(curve, {{0, 0}, {3, 1}});
    curve.SetDefaultZones();
    EXPECT_EQ(ZoneIds(curve), (std::vector<int32_t>{0, 2, 3}));
    const vCZone* whole = curve.GetZone(0);
    const vCZone* sustain = curve.GetZone(2);
    const vCZone* loop = curve.GetZone(3);
    // The last x, 3, is halved: sustain ends and loop starts at 1.5. That lies between the two
    // points, so as an end it takes point 1 and as a start point 0.
    ExpectBounds(*whole, {0, 0, 3, 0, 0, 1});
    ExpectBounds(*sustain, {0, 1, 1.5f, 0, 0, 1});
    ExpectBounds(*loop, {1.5f, 1.5f, 3, 0, 0, 1});
    EXPECT_EQ(sustain->record.loopType, vCZoneRecord::kPingPong);
    for (const vCZone* zone : {whole, sustain, loop}) {
        EXPECT_EQ(zone->record.enabled, 1);
        EXPECT_EQ(zone->record.nextId, -1);
    }

    curve.SetDefaultZones();  // again: the same zones are updated, none added
    EXPECT_EQ(curve.zones.GetCount(), 3);
}

TEST(ParamCurveZones, FreeZoneId) {
    vParamCurve curve;
    EXPECT_EQ(curve.GetFreeZoneId(), 0);
    SetCurvePoints(curve, {{0, 0}, {3, 1}});
    curve.SetDefaultZones();
    EXPECT_EQ(curve.GetFreeZoneId(), 1);
    curve.SetZone(0, 1, 0, 0, 1, 1);
    EXPECT_EQ(curve.GetFreeZoneId(), 4);

    vParamCurve full;
    for (int32_t id = 0; id <= vCZone::kLastId; ++id) {
        // These zones go straight into the list rather than through SetZone, so the id table is
        // rebuilt by hand once they are all in.
        auto* zone = new vCZone(&full);
        zone->record.id = id;
        full.zones.Add(zone);
    }
    full.RebuildZoneIdTable();
    EXPECT_EQ(full.GetFreeZoneId(), vParamCurve::kNoFreeZoneId);
}

TEST(ParamCurveZones, DeleteZoneUnlinksAndRebuilds) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {3, 1}});
    curve.SetDefaultZones();
    // Builds the chain 0 to 2 to 3, so that deleting 3 has one link to cut and another, 0 to 2,
    // that must survive.
    curve.GetZone(2)->record.nextId = 3;
    curve.GetZone(0)->record.nextId = 2;
    std::vector<int32_t> deleted;
    curve.zones.OnDelete = [&](vCZone* zone) {
        deleted.push_back(zone->record.id);
        EXPECT_NE(curve.GetZone(zone->record.id), zone) << "the table must forget a zone before it goes";
    };

    EXPECT_EQ(curve.DeleteZone(3), 0);
    EXPECT_EQ(deleted, (std::vector<int32_t>{3}));
    EXPECT_EQ(ZoneIds(curve), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(curve.GetZone(3), nullptr);
    EXPECT_EQ(curve.GetZone(2)->record.nextId, -1);
    EXPECT_EQ(curve.GetZone(0)->record.nextId, 2);

    curve.DeleteZone(9);  // no such zone: nothing changes
    EXPECT_EQ(ZoneIds(curve), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(deleted.size(), 1u);
}

TEST(ParamCurveZones, ClearZonesReportsEveryZoneAndEmptiesTheTable) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {3, 1}});
    curve.SetDefaultZones();
    int reported = 0;
    curve.zones.OnDelete = [&](vCZone*) { ++reported; };
    curve.ClearZones();
    EXPECT_EQ(reported, 3);
    EXPECT_EQ(curve.zones.GetCount(), 0);
    EXPECT_EQ(curve.zones.index.count, 0);
    for (int32_t id : {0, 2, 3}) EXPECT_EQ(curve.GetZone(id), nullptr);
}

// A curve with points 0..6 and the fixed zones: sustain 2 and loop 3 as given.
struct SustainCase {
    const char* name;
    uint8_t flags;
    struct Span {
        float start, loopX, end;
    } sustain, loop;
    // A type of 0 comes back as 2 (ping-pong) even in the row with no flags; 1 and 2 come back as
    // given.
    int32_t loopTypeBefore;
    // Expected afterwards.
    float loopStart, loopLoopX, loopEnd;
    int32_t loopEnabled, sustainEnabled, sustainNext, loopTypeAfter;
};

TEST(ParamCurveZones, UpdateSustainZones) {
    // With sustain on and the loop behind it, the loop start is pulled back to the sustain end (4
    // becomes 3) and sustain links to zone 3. Where the spans overlap, the loop starts at 0: if it
    // is on and ends inside sustain, sustain is disabled; otherwise the loop is disabled and
    // sustain's link is cut to -1. The loop flag alone also moves the start to 0, and with no
    // flags the bounds stay.
    const std::vector<SustainCase> cases = {
        {"loop after sustain, loop on", vCurveRecord::kSustain | vCurveRecord::kLoop, {1, 2, 3}, {4, 4.5f, 5}, 1,
         3, 4.5f, 5, 1, 1, 3, 1},
        {"loop after sustain, loop off", vCurveRecord::kSustain, {1, 2, 3}, {4, 4.5f, 5}, 0, 3, 4.5f, 5, 0, 1, 3, 2},
        {"loop inside sustain, loop on", vCurveRecord::kSustain | vCurveRecord::kLoop, {1, 2, 5}, {1.5f, 2.5f, 4}, 1,
         0, 2.5f, 4, 1, 0, 7, 1},
        {"loop inside sustain, loop off", vCurveRecord::kSustain, {1, 2, 5}, {1.5f, 2.5f, 4}, 1, 0, 2.5f, 4, 0, 1, -1,
         1},
        {"loop covers sustain", vCurveRecord::kSustain | vCurveRecord::kLoop, {2, 3, 4}, {1, 2, 5}, 2, 0, 2, 5, 0, 1,
         -1, 2},
        {"loop only", vCurveRecord::kLoop, {1, 2, 3}, {4, 4.5f, 5}, 1, 0, 4.5f, 5, 1, 1, 7, 1},
        {"neither", 0, {1, 2, 3}, {4, 4.5f, 5}, 0, 4, 4.5f, 5, 1, 1, 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vParamCurve curve;
        SetCurvePoints(curve, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
        curve.SetZone(vCZoneRecord::kPingPong, 2, c.sustain.start, c.sustain.loopX, c.sustain.end, 1);
        curve.SetZone(c.loopTypeBefore, 3, c.loop.start, c.loop.loopX, c.loop.end, 1);
        // No zone 7 exists here; the value is a marker that shows in which rows the link is left
        // alone.
        curve.GetZone(2)->record.nextId = 7;
        curve.record.flags = c.flags;
        curve.UpdateSustainZones();
        const vCZoneRecord& s = curve.GetZone(2)->record;
        const vCZoneRecord& l = curve.GetZone(3)->record;
        EXPECT_FLOAT_EQ(l.startX, c.loopStart);
        EXPECT_FLOAT_EQ(l.loopX, c.loopLoopX);
        EXPECT_FLOAT_EQ(l.endX, c.loopEnd);
        EXPECT_EQ(l.startIndex, static_cast<int32_t>(c.loopStart));  // points sit on whole numbers
        EXPECT_EQ(l.enabled, c.loopEnabled);
        EXPECT_EQ(s.enabled, c.sustainEnabled);
        EXPECT_EQ(s.nextId, c.sustainNext);
        EXPECT_EQ(l.loopType, c.loopTypeAfter);
    }
}

TEST(ParamCurveZones, UpdateSustainZonesNeedsPointsAndBothZones) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {3, 1}});
    curve.SetDefaultZones();
    // Only zones 0 and 2 remain, so the sustain flag finds no loop zone to link to and zone 2 must
    // stay untouched.
    curve.DeleteZone(3);
    curve.record.flags = vCurveRecord::kSustain;
    curve.UpdateSustainZones();
    EXPECT_EQ(curve.GetZone(2)->record.nextId, -1);
    EXPECT_EQ(curve.GetZone(2)->record.loopType, vCZoneRecord::kPingPong);

    vParamCurve bare;
    bare.UpdateSustainZones();
    EXPECT_EQ(bare.zones.GetCount(), 0);
}

}  // namespace
