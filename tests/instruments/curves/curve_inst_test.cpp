#include "instruments/curves/curve_inst.h"
#include "instruments/curves/param_curve.h"
#include "param_curve_helpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// One step's outcome: the cursor's result, position, value and finished flag.
struct Tick {
    bool running;
    double position;
    float value;
    bool finished;
};

std::vector<Tick> StepTimes(vCurveInst& cursor, int steps) {
    std::vector<Tick> ticks;
    for (int i = 0; i < steps; ++i) {
        const bool running = cursor.Step();
        ticks.push_back({running, cursor.position, cursor.value, cursor.finished != 0});
    }
    return ticks;
}

void ExpectTicks(const std::vector<Tick>& actual, const std::vector<Tick>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i + 1);
        EXPECT_EQ(actual[i].running, expected[i].running);
        EXPECT_NEAR(actual[i].position, expected[i].position, 1e-9);
        EXPECT_NEAR(actual[i].value, expected[i].value, 1e-5);
        EXPECT_EQ(actual[i].finished, expected[i].finished);
    }
}

// A cursor on the curve as the note-on sets it up: bound, stepped by `step`, jumped to
// its start zone and evaluated.
void StartCursor(vCurveInst& cursor, vParamCurve& curve, double step, int32_t zone) {
    cursor.Init(&curve);
    cursor.baseStep = cursor.step = step;
    cursor.released = 0;
    cursor.JumpToZone(zone, 1.0f, vCurveInst::kNoChangeLimit);
    cursor.Evaluate();
}

TEST(CurveInst, InitBindsZoneZeroAndLeavesTheRest) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {2, 1}});
    curve.SetDefaultZones();
    vCurveInst cursor;
    cursor.speed = 3.0f;
    cursor.value = 0.5f;
    cursor.released = 1;
    cursor.forward = 0;
    cursor.glide = 1;
    cursor.position = 9.0;
    cursor.Init(&curve);
    EXPECT_EQ(cursor.curve, &curve);
    EXPECT_EQ(cursor.zone, curve.GetZone(0));
    EXPECT_EQ(cursor.segment, 0);
    EXPECT_EQ(cursor.position, 0.0);
    EXPECT_EQ(cursor.forward, 1);
    EXPECT_EQ(cursor.glide, 0);
    EXPECT_FLOAT_EQ(cursor.speed, 3.0f);
    EXPECT_FLOAT_EQ(cursor.value, 0.5f);
    EXPECT_EQ(cursor.released, 1);
}

TEST(CurveInst, BeforeTheFirstPointGivesTheFirstValue) {
    vParamCurve curve;
    SetCurvePoints(curve, {{1, 0.25f}, {3, 1}});
    curve.SetZone(0, 0, 0, 0, 3, 1);
    vCurveInst cursor;
    cursor.Init(&curve);
    cursor.step = 0.5;
    ExpectTicks(StepTimes(cursor, 3), {{true, 0.5, 0.25f, false}, {true, 1.0, 0.25f, false}, {true, 1.5, 0.4375f, false}});
}

TEST(CurveInst, HoldsOnTheLastPointWhenTheZoneEndsBeyondIt) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {1, 1}, {2, 0.5f}});
    curve.SetZone(0, 0, 0, 0, 10, 1);
    vCurveInst cursor;
    StartCursor(cursor, curve, 0.75, 0);
    ExpectTicks(StepTimes(cursor, 4), {{true, 0.75, 0.75f, false},
                                 {true, 1.5, 0.75f, false},
                                 {true, 2.0, 0.5f, false},
                                 {false, 2.75, 0.5f, true}});
}

TEST(CurveInst, WithoutHoldRunsPastTheLastPointAndFinishes) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {1, 1}, {2, 0.5f}});
    curve.SetZone(0, 0, 0, 0, 10, 1);
    curve.GetZone(0)->record.holdAtEnd = 0;
    vCurveInst cursor;
    StartCursor(cursor, curve, 0.75, 0);
    ExpectTicks(StepTimes(cursor, 4), {{true, 0.75, 0.75f, false},
                                 {true, 1.5, 0.75f, false},
                                 {true, 2.25, 0.75f, false},  // past the points: the value stays
                                 {false, 3.0, 0.75f, true}});
}

TEST(CurveInst, GlideMovesByTheMaximumChangePerStep) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0.35f}, {4, 0.35f}});
    curve.SetZone(0, 0, 0, 0, 4, 1);
    vCurveInst cursor;
    cursor.Init(&curve);
    cursor.baseStep = 0.1;
    cursor.JumpToZone(0, 1.0f, 0.1f);
    EXPECT_EQ(cursor.glide, 1);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.35f};
    for (float v : expected) {
        EXPECT_TRUE(cursor.Step());
        EXPECT_FLOAT_EQ(cursor.value, v);
    }
    EXPECT_EQ(cursor.glide, 0);

    cursor.glide = 1;  // downward the same limit applies
    cursor.value = 1.0f;
    cursor.Step();
    EXPECT_FLOAT_EQ(cursor.value, 0.9f);
}

TEST(CurveInst, EvaluateAfterJumpGivesTheZoneStartWithoutMoving) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {2, 1}, {4, 0}});
    curve.SetDefaultZones();  // zone 3 starts at 2
    vCurveInst cursor;
    cursor.Init(&curve);
    cursor.baseStep = 0.5;
    cursor.value = 0.3f;
    cursor.JumpToZone(3, 1.0f, vCurveInst::kNoChangeLimit);
    EXPECT_DOUBLE_EQ(cursor.step, 0.5);
    EXPECT_TRUE(cursor.Evaluate());
    EXPECT_DOUBLE_EQ(cursor.position, 2.0);
    EXPECT_FLOAT_EQ(cursor.value, 1.0f);
    EXPECT_EQ(cursor.glide, 0);  // no change limit: the glide ends at once
    EXPECT_DOUBLE_EQ(cursor.step, 0.5);
}

TEST(CurveInst, JumpToZoneOutsideTheTableSetsOnlySpeedAndLimit) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {2, 1}});
    curve.SetDefaultZones();
    vCurveInst cursor;
    cursor.Init(&curve);
    cursor.baseStep = 0.25;
    cursor.position = 0.7;
    for (int32_t id : {4, 1000, -1}) {
        cursor.JumpToZone(id, 2.0f, 0.05f);
        EXPECT_DOUBLE_EQ(cursor.step, 0.5);
        EXPECT_FLOAT_EQ(cursor.speed, 2.0f);
        EXPECT_FLOAT_EQ(cursor.maxChange, 0.05f);
        EXPECT_EQ(cursor.glide, 0);
        EXPECT_EQ(cursor.zone, curve.GetZone(0));
        EXPECT_DOUBLE_EQ(cursor.position, 0.7);
    }

    curve.SetZone(0, 5, 1, 1, 2, 1);  // id 1 is inside the table now but has no zone
    cursor.JumpToZone(1, 1.0f, 1.0f);
    EXPECT_EQ(cursor.zone, curve.zones.First());

    curve.record.zoneOverride = 1;  // every jump takes zone 0
    cursor.JumpToZone(5, 1.0f, 1.0f);
    EXPECT_EQ(cursor.zone, curve.GetZone(0));
}

TEST(CurveInst, PingPongTurnsAtTheEndAndAtTheLoopX) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {4, 1}});
    curve.SetZone(2, 2, 1, 2, 3, 1);
    vCurveInst cursor;
    StartCursor(cursor, curve, 0.5, 2);
    ExpectTicks(StepTimes(cursor, 8), {{true, 1.5, 0.375f, false},
                                 {true, 2.0, 0.5f, false},
                                 {true, 2.5, 0.625f, false},
                                 {true, 3.0, 0.75f, false},  // reaching the end turns back
                                 {true, 2.5, 0.625f, false},
                                 {true, 2.0, 0.5f, false},   // the loop x turns forward
                                 {true, 2.5, 0.625f, false},
                                 {true, 3.0, 0.75f, false}});
    EXPECT_EQ(cursor.forward, 0);
}

TEST(CurveInst, PingPongWithLoopXAtTheEndStandsStill) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {4, 1}});
    curve.SetZone(2, 2, 0, 2, 2, 1);
    vCurveInst cursor;
    StartCursor(cursor, curve, 0.5, 2);
    StepTimes(cursor, 4);
    for (int i = 0; i < 4; ++i) {
        const uint8_t wasForward = cursor.forward;
        EXPECT_TRUE(cursor.Step());
        EXPECT_NE(cursor.forward, wasForward);
        EXPECT_DOUBLE_EQ(cursor.position, 2.0);
        EXPECT_FLOAT_EQ(cursor.value, 0.5f);
    }
}

TEST(CurveInst, PingPongTurnFindsTheSegmentOfTheEnd) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {1, 1}, {1.1f, 0}, {4, 0}});
    curve.SetZone(2, 2, 0, 0.5f, 1.5f, 1);
    vCurveInst cursor;
    StartCursor(cursor, curve, 0.9, 2);
    cursor.Step();                        // 0.9, inside the first segment
    EXPECT_TRUE(cursor.Step());           // 1.8 turns at the end, 1.5, two points further on
    EXPECT_DOUBLE_EQ(cursor.position, 1.5);
    EXPECT_FLOAT_EQ(cursor.value, 0.0f);  // not the first segment's line carried on to 1.5
}

TEST(CurveInst, ForwardLoopJumpsBackAndReportsFinishedOnce) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {4, 1}});
    curve.SetZone(1, 3, 1, 2, 3, 1);
    vCurveInst cursor;
    StartCursor(cursor, curve, 0.75, 3);
    ExpectTicks(StepTimes(cursor, 4), {{true, 1.75, 0.4375f, false},
                                 {true, 2.5, 0.625f, false},
                                 {true, 2.0, 0.8125f, true},  // value at 3.25, then back to the loop x
                                 {true, 2.75, 0.6875f, false}});
}

// A forward loop's jump past the last point values its position on the last segment's line
// carried on, and a ping-pong turn at a loop x before the first point on the first
// segment's: as far as the curve's own range reaches (its record's minimum..maximum in
// either order, widened to its points' values; an end that is no number bounds nothing).
TEST(CurveInst, PositionsBeyondThePointsFollowTheEndLinesWithinTheCurvesRange) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::initializer_list<std::pair<float, float>> rising = {{0, 0}, {1, 0.5f}};
    const struct {
        const char* what;
        std::initializer_list<std::pair<float, float>> points;
        float minimum, maximum;
        int32_t loopType;
        float start, loopX, end;
        double step;
        int steps;
        float value;  // at the last step
    } cases[] = {
        // 0.3 steps reach 1.2 past the loop's end at the last point: 0.6 on the line.
        {"forward loop, the line within the range", rising, 0, 1, vCZoneRecord::kForward, 0, 0, 1, 0.3, 4, 0.6f},
        {"forward loop, the range's maximum", rising, 0, 0.55f, vCZoneRecord::kForward, 0, 0, 1, 0.3, 4, 0.55f},
        {"forward loop, an inverted range", rising, 0.55f, 0, vCZoneRecord::kForward, 0, 0, 1, 0.3, 4, 0.55f},
        {"forward loop, an empty range: the points'", rising, 0, 0, vCZoneRecord::kForward, 0, 0, 1, 0.3, 4, 0.5f},
        {"forward loop, a range of no number: the points'", rising, kNaN, kNaN, vCZoneRecord::kForward, 0, 0, 1,
         0.3, 4, 0.5f},
        {"forward loop, points beyond the range widen it", {{0, 0}, {1, 1.5f}}, 0, 1, vCZoneRecord::kForward, 0, 0,
         1, 0.3, 4, 1.5f},
        {"forward loop past a steep last segment", {{0, 0}, {0.01f, 0}, {0.0101f, 1}}, 0, 1,
         vCZoneRecord::kForward, 0, 0, 0.0101f, 0.003, 4, 1.0f},
        // Back from 1.0001 by 2 to the loop x 0.5: 2.0 on the first segment's line.
        {"ping-pong turn before the first point, the line within the range", {{1, 1}, {3, 0}}, -4, 4,
         vCZoneRecord::kPingPong, 0, 0.5f, 1.0001f, 2.0, 2, 1.25f},
        {"ping-pong turn before a steep first segment", {{1, 1}, {1.0001f, 0}, {3, 0}}, 0, 1,
         vCZoneRecord::kPingPong, 0, 0.5f, 1.0001f, 2.0, 2, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vParamCurve curve;
        SetCurvePoints(curve, c.points);
        curve.record.minimum = c.minimum;
        curve.record.maximum = c.maximum;
        curve.SetZone(c.loopType, 0, c.start, c.loopX, c.end, 1);
        vCurveInst cursor;
        StartCursor(cursor, curve, c.step, 0);
        const std::vector<Tick> ticks = StepTimes(cursor, c.steps);
        EXPECT_NEAR(ticks.back().value, c.value, 1e-5);
    }
}

TEST(CurveInst, ZoneWithoutLoopOrLinkRunsOnAlongTheCurve) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {4, 1}});
    curve.SetZone(0, 0, 0, 0, 1, 1);
    vCurveInst cursor;
    StartCursor(cursor, curve, 1.5, 0);
    ExpectTicks(StepTimes(cursor, 4), {{true, 1.5, 0.375f, false},
                                 {true, 3.0, 0.75f, false},
                                 {true, 4.0, 1.0f, false},
                                 {false, 5.5, 1.0f, true}});
}

// The profile's default volume shape: sustain zone 2 linked to zone 3 after the release.
struct SustainedCurve {
    SustainedCurve() {
        SetCurvePoints(curve, {{0, 0}, {1, 1}, {2, 0.5f}, {3, 0}});
        curve.SetDefaultZones();  // zone 2: 0..1.5, loop x 1; zone 3: 1.5..3
        curve.record.flags = vCurveRecord::kSustain;
        curve.UpdateSustainZones();
    }
    vParamCurve curve;
};

TEST(CurveInst, SustainZoneReleasedIntoTheLinkedZone) {
    SustainedCurve shape;
    ASSERT_EQ(shape.curve.GetZone(2)->record.nextId, 3);
    vCurveInst cursor;
    StartCursor(cursor, shape.curve, 0.5, 2);
    ExpectTicks(StepTimes(cursor, 6), {{true, 0.5, 0.5f, false},
                                 {true, 1.0, 1.0f, false},
                                 {true, 1.5, 0.75f, false},  // turn at the end
                                 {true, 1.0, 1.0f, false},   // loop x: forward again
                                 {true, 1.5, 0.75f, false},
                                 {true, 1.0, 1.0f, false}});
    cursor.released = 1;
    // The end of zone 2 leads into zone 3 at 1.5, and the same step goes on from there.
    ExpectTicks(StepTimes(cursor, 5), {{true, 2.0, 0.5f, false},
                                 {true, 2.5, 0.25f, false},
                                 {true, 3.0, 0.0f, false},
                                 {true, 3.0, 0.0f, false},  // held on the last point
                                 {false, 3.5, 0.0f, true}});
    EXPECT_EQ(cursor.zone, shape.curve.GetZone(3));
}

TEST(CurveInst, ReleasedSustainWithoutLinkReportsFinishedAndRunsOn) {
    SustainedCurve shape;
    shape.curve.GetZone(2)->record.nextId = -1;
    vCurveInst cursor;
    StartCursor(cursor, shape.curve, 0.5, 2);
    cursor.released = 1;
    ExpectTicks(StepTimes(cursor, 5), {{true, 0.5, 0.5f, false},
                                 {true, 1.0, 1.0f, false},
                                 {false, 1.5, 0.75f, true},
                                 {false, 2.0, 0.5f, true},
                                 {false, 2.5, 0.25f, true}});
}

TEST(CurveInst, ZoneLinkCycleEndsTheStep) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {4, 1}});
    curve.SetZone(0, 0, 0, 0, 1, 1);
    curve.SetZone(0, 1, 2, 2, 2, 1);  // zero-length zones linked to each other
    curve.SetZone(0, 4, 2, 2, 2, 1);
    curve.GetZone(0)->record.nextId = 1;
    curve.GetZone(1)->record.nextId = 4;
    curve.GetZone(4)->record.nextId = 1;
    vCurveInst cursor;
    StartCursor(cursor, curve, 0.5, 0);
    EXPECT_TRUE(cursor.Step());
    EXPECT_FALSE(cursor.Step());  // 1.0 reaches the end of zone 0 and runs into the cycle
    EXPECT_EQ(cursor.finished, 1);
    EXPECT_FALSE(cursor.Evaluate());

    // A link to a zone that does not exist leaves the cursor where it is: also bounded.
    curve.GetZone(0)->record.nextId = 300;
    StartCursor(cursor, curve, 1.0, 0);
    EXPECT_FALSE(cursor.Step());
    EXPECT_EQ(cursor.zone, curve.GetZone(0));
}

TEST(CurveInst, CurvesWithoutPointsOrZonesAreNeverRead) {
    vCurveInst cursor;
    EXPECT_FALSE(cursor.Step());  // bound to nothing
    cursor.JumpToZone(0, 1.0f, 1.0f);

    vParamCurve empty;
    cursor.Init(&empty);
    EXPECT_EQ(cursor.zone, nullptr);
    cursor.JumpToZone(0, 1.0f, 1.0f);
    EXPECT_FALSE(cursor.Step());
    EXPECT_EQ(cursor.finished, 1);

    vParamCurve noZones;  // points but no zone 0: the cursor runs along the curve
    SetCurvePoints(noZones, {{0, 0}, {1, 1}});
    StartCursor(cursor, noZones, 0.5, 0);
    EXPECT_EQ(cursor.zone, nullptr);
    ExpectTicks(StepTimes(cursor, 4), {{true, 0.5, 0.5f, false},
                                 {true, 1.0, 1.0f, false},
                                 {true, 1.0, 1.0f, false},
                                 {false, 1.5, 1.0f, true}});
}

TEST(CurveInst, StaleSegmentsAreFoundAgain) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}});
    curve.SetZone(0, 0, 0, 0, 4, 1);
    vCurveInst cursor;
    StartCursor(cursor, curve, 0.25, 0);
    StepTimes(cursor, 11);  // at 2.75, in segment 2
    EXPECT_EQ(cursor.segment, 2);
    SetCurvePoints(curve, {{0, 0}, {4, 1}});  // points removed, no relocation
    EXPECT_TRUE(cursor.Step());
    EXPECT_FLOAT_EQ(cursor.value, 0.75f);

    // A zone record whose indexes do not fit the curve, written over a zone directly.
    vCZoneRecord stored;
    stored.id = 6;
    stored.startX = 1.0f;
    stored.endX = 3.0f;
    stored.startIndex = 5000;
    stored.loopIndex = -7;
    stored.loopX = 2.0f;
    stored.loopType = vCZoneRecord::kForward;
    stored.enabled = 1;
    curve.SetZone(0, 6, 0, 0, 0, 1);
    curve.GetZone(6)->record = stored;
    curve.MarkRevised();
    StartCursor(cursor, curve, 1.5, 6);
    EXPECT_FLOAT_EQ(cursor.value, 0.25f);
    ExpectTicks(StepTimes(cursor, 3), {{true, 2.5, 0.625f, false},
                                 {true, 2.0, 1.0f, true},  // the stored loop index is found again ...
                                 {true, 2.0, 0.875f, true}});  // ... at the next step
}

// A cursor that has been stepping along a segment follows an edit made between two of its
// steps: points, zones and zone records changed after the marked revision.
TEST(CurveInst, EditsBetweenStepsAreFollowed) {
    struct Case {
        const char* name;
        double step;
        int steps;  // before the edit
        void (*edit)(vParamCurve& curve);
        Tick next;
    };
    const Case cases[] = {
        {"points moved", 0.5, 2, [](vParamCurve& c) { SetCurvePoints(c, {{0, 0}, {4, 2}}); },
         {true, 1.5, 0.75f, false}},
        {"point inserted into the segment", 0.5, 2, [](vParamCurve& c) { c.InsertPoint(2, 0); },
         {true, 1.5, 0.0f, false}},
        {"zone end moved into a forward loop", 0.5, 2, [](vParamCurve& c) { c.SetZone(1, 0, 0, 0.5f, 1.2f, 1); },
         {true, 0.5, 0.375f, true}},
        {"record linked after running out", 1.5, 5,
         [](vParamCurve& c) {
             c.GetZone(0)->record.nextId = 1;
             c.MarkRevised();
         },
         {true, 1.5, 0.375f, false}},  // into zone 1 from its start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vParamCurve curve;
        SetCurvePoints(curve, {{0, 0}, {4, 1}});
        curve.SetZone(0, 0, 0, 0, 4, 1);
        curve.SetZone(0, 1, 0, 0, 4, 1);
        vCurveInst cursor;
        StartCursor(cursor, curve, c.step, 0);
        StepTimes(cursor, c.steps);
        c.edit(curve);
        ExpectTicks(StepTimes(cursor, 1), {c.next});
    }
}

#if defined(__SSE__)
// Values small enough that flushing subnormals changes the line: the cursor gives the
// curve's own interpolation under the mode it steps in, whatever mode it started in.
TEST(CurveInst, TinyValuesFollowTheFlushModeOfEachStep) {
    const std::pair<float, float> curves[][2] = {
        {{0, 0}, {4, 1e-39f}},         // a subnormal y
        {{0, 2e-38f}, {4, 2.5e-38f}},  // a subnormal difference
    };
    for (const auto& points : curves) {
        vParamCurve curve;
        SetCurvePoints(curve, {points[0], points[1]});
        curve.SetZone(0, 0, 0, 0, 4, 1);
        vCurveInst cursor;
        StartCursor(cursor, curve, 0.5, 0);  // flushing off
        const unsigned int saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040);  // flush to zero, denormals are zero
        std::vector<float> values, expected;
        for (int i = 0; i < 3; ++i) {
            cursor.Step();
            values.push_back(cursor.value);
            expected.push_back(curve.Interpolate(cursor.segment, static_cast<float>(cursor.position)));
        }
        _mm_setcsr(saved);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(values[i]), std::bit_cast<uint32_t>(expected[i])) << i;
    }
}
#endif

}  // namespace
