/*
 * Checks how a curve reaches the cursors registered with it, and the display names for loop types
 * and zone phases. AddInstance puts cursors into the curve's registry, and relocation and speed
 * changes then go either through that registry or to the owner callback if one is set. A speed
 * change for one cursor id goes through instanceLookup instead, which has to be bound first.
 */
#include "instruments/curves/curve_inst.h"
#include "instruments/curves/param_curve.h"
#include "instruments/curves/param_curve_names.h"
#include "param_curve_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the profile: it binds the curve's cursor lookup to the curve's own registry.
struct ProfileStandIn {
    ProfileStandIn() {
        SetCurvePoints(curve, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
        curve.SetDefaultZones();
        curve.instanceLookup = [this](int32_t id) { return curve.GetInstanceById(id); };
    }
    vParamCurve curve;
};

// One call of the owner callback with its arguments, kept so that order and values can be compared
// after the calls.
struct OwnerCall {
    uint8_t operation;
    vParamCurve* curve;
    double value;
};

// Ids count up from 0 in the order of adding, and a new cursor is already bound to the curve and
// its zone 0. Ids on either side of the range give null.
TEST(ParamCurveCursors, RegistryGivesCursorsById) {
    ProfileStandIn profile;
    vParamCurve& curve = profile.curve;
    EXPECT_EQ(curve.AddInstance(), 0);
    EXPECT_EQ(curve.AddInstance(), 1);
    vCurveInst* first = curve.GetInstanceById(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->curve, &curve);
    EXPECT_EQ(first->zone, curve.GetZone(0));
    EXPECT_NE(curve.GetInstanceById(1), first);
    EXPECT_EQ(curve.GetInstanceById(2), nullptr);
    EXPECT_EQ(curve.GetInstanceById(-1), nullptr);
}

TEST(ParamCurveCursors, RelocateAndSpeedWithoutOwnerGoToTheRegistry) {
    ProfileStandIn profile;
    vParamCurve& curve = profile.curve;
    curve.AddInstance();
    curve.AddInstance();
    vCurveInst* a = curve.GetInstanceById(0);
    vCurveInst* b = curve.GetInstanceById(1);
    a->position = 2.5;
    b->position = 7.0;
    // 99 fits no segment of this curve, so the values checked below must come from the relocation:
    // 2.5 lies between the points at 2 and 3, which is segment 2.
    a->segment = b->segment = 99;
    EXPECT_EQ(curve.RelocateInstances(), 0);
    EXPECT_EQ(a->segment, 2);
    EXPECT_EQ(b->segment, 3);  // at or past the last point: the last point's index

    a->speed = 2.0f;
    b->speed = 0.5f;
    // Id -1 sets the base step of the registered cursors and leaves their current step alone.
    curve.SetInstSpeed(-1, 0.01);
    EXPECT_DOUBLE_EQ(a->baseStep, 0.01);
    EXPECT_DOUBLE_EQ(a->step, 0.0);
    // Id -2 sets the base step and also the step, scaled by each cursor's own speed: 0.1 * 2 = 0.2
    // for a, 0.1 * 0.5 = 0.05 for b.
    curve.SetInstSpeed(-2, 0.1);
    EXPECT_DOUBLE_EQ(a->step, 0.2);
    EXPECT_DOUBLE_EQ(b->step, 0.05);
    EXPECT_DOUBLE_EQ(b->baseStep, 0.1);

    // A single id sets both steps to the value as given: b's step is 0.3, not 0.15, although its
    // speed was set to 0.5.
    curve.SetInstSpeed(1, 0.3);  // through the lookup the profile bound
    EXPECT_DOUBLE_EQ(b->step, 0.3);
    EXPECT_DOUBLE_EQ(b->baseStep, 0.3);
    EXPECT_DOUBLE_EQ(a->step, 0.2);
    curve.SetInstSpeed(5, 0.4);  // no cursor of that id: nothing to set
    // Without a lookup even an existing id cannot be resolved, so a keeps its step of 0.2.
    curve.instanceLookup = nullptr;
    curve.SetInstSpeed(0, 0.4);
    EXPECT_DOUBLE_EQ(a->step, 0.2);
}

TEST(ParamCurveCursors, OwnerCallbackTakesOverRelocationAndSpeed) {
    ProfileStandIn profile;
    vParamCurve& curve = profile.curve;
    curve.AddInstance();
    vCurveInst* cursor = curve.GetInstanceById(0);
    cursor->segment = 42;
    std::vector<OwnerCall> calls;
    curve.ownerCallback = [&](uint8_t op, vParamCurve* c, double v) { calls.push_back({op, c, v}); };

    curve.RelocateInstances();
    curve.SetInstSpeed(-1, 0.25);
    curve.SetInstSpeed(-2, 0.5);
    ASSERT_EQ(calls.size(), 3u);
    const uint8_t ops[] = {vParamCurve::kRelocate, vParamCurve::kSetBaseStep, vParamCurve::kSetBaseStepAndSpeed};
    // Relocation has no value to pass on, so the callback receives 0.0.
    const double values[] = {0.0, 0.25, 0.5};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].operation, ops[i]);
        EXPECT_EQ(calls[i].curve, &curve);
        EXPECT_DOUBLE_EQ(calls[i].value, values[i]);
    }
    EXPECT_EQ(cursor->segment, 42);  // the registry was left to the owner
    EXPECT_DOUBLE_EQ(cursor->baseStep, 0.0);

    curve.SetInstSpeed(0, 0.75);  // a single cursor is set directly, owner or not
    EXPECT_DOUBLE_EQ(cursor->step, 0.75);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(ParamCurveNames, LoopTypesAndPhases) {
    struct LoopName {
        int32_t type;
        bool blank;
        const char* text;
    };
    for (const auto& [type, blank, text] : std::vector<LoopName>{{0, false, "No loop"},
                                                                   {0, true, ""},
                                                                   {1, true, "Forward"},
                                                                   {2, false, "Ping pong"},
                                                                   {3, false, "CrossFade"},
                                                                   {4, false, "??"},
                                                                   {-1, true, "??"}})
        EXPECT_EQ(GetLoopTypeName(type, blank), AnsiString(text)) << type;

    struct PhaseName {
        int32_t phase;
        const char* text;
    };
    // Phases without a name, here 7 and -5, come out as their number.
    for (const auto& [phase, text] : std::vector<PhaseName>{
             {-1, "None"}, {0, "No press"}, {1, "Attack"}, {2, "Sust."}, {3, "Loop"}, {7, "7"}, {-5, "-5"}})
        EXPECT_EQ(GetZonePhaseName(phase), AnsiString(text)) << phase;
}

}  // namespace
