#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "controls/knobs/knob_value_holder.h"
#include "foundation/qx_comma_locale.h"
#include "platform/win/windows/window_messages.h"

namespace {

// Counts or lists the calls, so a test can tell one notification from two. begin and end are
// fractions of the track length, handed back to the holder when it maps a track position.
class RecordingOwner : public KnobHolderOwner {
public:
    void InvalidateBackBuffer() override { ++invalidated; }
    void Unprepare() override { ++unprepared; }
    void UpdateParamHotTrackVisualization(TKnobParamID id) override { hotTracked.push_back(id); }
    void RedrawParam(TKnobParamID id) override { redrawn.push_back(id); }
    void ValueChange(TKnobParamID id) override { changed.push_back(id); }
    double TrackBegOffPos() const override { return begin; }
    double TrackEndOffPos() const override { return end; }

    int invalidated = 0;
    int unprepared = 0;
    std::vector<TKnobParamID> hotTracked, redrawn, changed;
    double begin = 0, end = 0;
};

TEST(KnobValueHolder, SetValueClampsAndRaisesOneEventPerChange) {
    RecordingOwner owner;
    TKnobParamValueHolder holder(&owner, kpiKnobVal);
    std::vector<double> events;
    holder.OnValueChanging = [&](TObject*, double& v) { events.push_back(v); };

    holder.SetValue(250);
    holder.SetValue(300);  // clamps to the stored Max again: nothing
    EXPECT_EQ(holder.GetValue(), 100);
    EXPECT_EQ(events, std::vector<double>{100});
    EXPECT_EQ(owner.changed, std::vector<TKnobParamID>{kpiKnobVal});

    // NaN raises no event, and the following -5 is clamped to the minimum, which leaves the events
    // at 100 and 0.
    holder.SetValue(std::nan(""));
    holder.SetValue(-5);
    EXPECT_EQ(holder.GetValue(), 0);
    EXPECT_EQ(events, (std::vector<double>{100, 0}));
}

TEST(KnobValueHolder, HandlerValueIsStoredUnclampedAndUpdateValueRaisesNothing) {
    RecordingOwner owner;
    TKnobParamValueHolder holder(&owner, kpiTrackVal);
    int events = 0;
    // Clamping comes before the handler: 10 goes in, the handler writes 500, and 500 is stored
    // although the maximum is 100.
    holder.OnValueChanging = [&](TObject*, double& v) {
        ++events;
        v = 500;
    };
    holder.SetValue(10);
    EXPECT_EQ(holder.GetValue(), 500);

    EXPECT_TRUE(holder.UpdateValue(-20));  // not clamped either
    EXPECT_FALSE(holder.UpdateValue(-20));
    EXPECT_EQ(holder.GetValue(), -20);
    EXPECT_EQ(events, 1);
    // The owner hears of both stored changes, 500 and -20, while the handler ran once. The
    // repeated -20 changes nothing, returns false and reports nothing.
    EXPECT_EQ(owner.changed.size(), 2u);
}

// A disabled holder refuses SetValue but must still follow UpdateValue. The hint goes on naming
// the state, not the new value. A null owner is accepted.
TEST(KnobValueHolder, DisabledHolderIgnoresSetValueButStoresUpdateValue) {
    TKnobParamValueHolder holder(nullptr, kpiKnobVal);
    EXPECT_TRUE(holder.SetStateType(knobDisabled));
    EXPECT_FALSE(holder.SetStateType(knobDisabled));
    holder.SetValue(40);
    EXPECT_EQ(holder.GetValue(), 0);
    EXPECT_TRUE(holder.UpdateValue(40));
    EXPECT_EQ(holder.GetValue(), 40);
    EXPECT_EQ(holder.CurrentHint().str(), "Disabled");
}

TEST(KnobValueHolder, HintNamesEndsAndMiddleElseFormatsWithAPoint) {
    struct Case {
        double value;
        const char* minStr;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {0, "Min", "%.0f", "Min"},
        {100, "Min", "%.0f", "Max"},
        {50, "Min", "%.0f", "Mid"},
        {0, "", "%.0f", "0"},
        {12.75, "Min", "%.2f dB", "12.75 dB"},
        {12.75, "Min", "%s", "13"},          // a text conversion for a number: the default format
        {12.75, "Min", "%f %f", "13"},       // two conversions: the default format
        {12.75, "Min", "%n", "13"},
        {12.75, "Min", "no number", "13"},
    };
    for (const Case& c : cases) {
        TKnobParamValueHolder holder(nullptr, kpiKnobVal);
        holder.MinStr = c.minStr;
        holder.Format = c.format;
        holder.UpdateValue(c.value);
        holder.CalcCurrentHint();
        EXPECT_EQ(holder.CurrentHint().str(), c.expected) << c.value << " " << c.format;
    }
}

// printf-style output takes its decimal sign from the locale, so the holder has to produce the
// point itself. UpdateValue alone is enough to bring the hint up to date.
TEST(KnobValueHolder, HintPrintsAPointWhateverTheLocale) {
    CommaLocale comma;
    if (!comma.Available()) GTEST_SKIP() << "no locale with a decimal comma";
    TKnobParamValueHolder holder(nullptr, kpiKnobVal);
    holder.Format = "%.1f";
    holder.UpdateValue(2.5);
    EXPECT_EQ(holder.CurrentHint().str(), "2.5");
}

TEST(KnobValueHolder, StateHintsFollowAutoHint) {
    RecordingOwner owner;
    TKnobParamValueHolder holder(&owner, kpiKnobVal);
    KNOBSTATETYPE asked = knobWorked;
    holder.OnStateChanging = [&](TObject*, KNOBSTATETYPE& s) { asked = s; };
    holder.SetStateType(knobMuted);
    EXPECT_EQ(asked, knobMuted);
    EXPECT_EQ(holder.CurrentHint().str(), "Muted");
    EXPECT_EQ(owner.invalidated, 1);

    // Without AutoHint the state changes but the old text stays, so the hint can name a state the
    // holder has left.
    holder.AutoHint = false;
    holder.SetStateType(knobWorked);
    EXPECT_EQ(holder.CurrentHint().str(), "Muted");

    // The handler may replace the requested state: muted is asked for, disabled is stored, and the
    // hint names the stored one.
    holder.OnStateChanging = [](TObject*, KNOBSTATETYPE& s) { s = knobDisabled; };
    holder.AutoHint = true;
    holder.SetStateType(knobMuted);
    EXPECT_EQ(holder.StateType(), knobDisabled);
    EXPECT_EQ(holder.CurrentHint().str(), "Disabled");
}

TEST(KnobValueHolder, AutomationGoesThroughTheHandlersWhenAssigned) {
    RecordingOwner owner;
    TKnobParamValueHolder holder(&owner, kpiKnobVal);
    holder.SetAutomated(true);
    EXPECT_TRUE(holder.GetAutomated());

    bool external = false;
    holder.OnGetIsAutomated = [&](TObject*, bool& v) { v = external; };
    holder.OnSetIsAutomated = [&](TObject*, bool& v) { external = v; };
    EXPECT_FALSE(holder.GetAutomated());
    holder.SetAutomated(true);
    EXPECT_TRUE(external);
    EXPECT_TRUE(holder.GetAutomated());
    EXPECT_EQ(owner.invalidated, 2);

    // With a set handler the holder's own flag is not written. Once the get handler is gone, the
    // flag shows the true stored by the first call.
    holder.OnGetIsAutomated = nullptr;
    holder.OnSetIsAutomated = [](TObject*, bool&) {};  // the handler keeps the flag elsewhere
    holder.SetAutomated(false);
    EXPECT_TRUE(holder.GetAutomated());
}

// The handler receives the stored value and its result is stored back, so reading is not free of
// effects: 0 becomes 7, then 14.
TEST(KnobValueHolder, GetValueKeepsTheExternalValue) {
    TKnobParamValueHolder holder(nullptr, kpiKnobVal);
    holder.OnGetExtValue = [](TObject*, double& v) { v += 7; };
    EXPECT_EQ(holder.GetValue(), 7);
    EXPECT_EQ(holder.GetValue(), 14);
}

TEST(KnobValueHolder, SettersTellTheOwnerOnlyOnChange) {
    RecordingOwner owner;
    TKnobParamValueHolder holder(&owner, kpiTrackVal);
    holder.SetMin(0);
    holder.SetMax(100);
    holder.SetStep(1);
    EXPECT_EQ(owner.invalidated, 0);
    holder.SetMin(-10);
    holder.SetMax(10);
    holder.SetStep(2);
    EXPECT_EQ(owner.invalidated, 3);
    holder.SetInverted(true);
    holder.SetInverted(true);
    EXPECT_EQ(owner.unprepared, 1);
    holder.SetState(kpsHotTracked);
    holder.SetState(kpsHotTracked);
    EXPECT_EQ(owner.hotTracked, std::vector<TKnobParamID>{kpiTrackVal});
    holder.SetAllowHilightHotTrack(false);
    EXPECT_EQ(owner.redrawn, std::vector<TKnobParamID>{kpiTrackVal});
}

TEST(KnobValueHolder, PixelPositionsMapOntoTheRange) {
    RecordingOwner owner;
    TKnobParamValueHolder knob(&owner, kpiKnobVal);
    knob.Area = TRect{0, 0, 10, 200};
    // 50 of 200 pixels is a quarter of the range, hence 25, and 75 when inverted.
    EXPECT_EQ(knob.PixPosInRectToValue(0, 50), 25);
    knob.SetInverted(true);
    EXPECT_EQ(knob.PixPosInRectToValue(0, 50), 75);
    knob.MouseXYDependency = mdX;
    EXPECT_EQ(knob.PixPosInRectToValue(5, 0), 50);

    TKnobParamValueHolder track(&owner, kpiTrackVal);
    // Each offset takes a tenth of the 100 pixels, so the range spans pixels 10 to 90 and those
    // two points give the ends.
    owner.begin = 0.1;
    owner.end = 0.1;
    track.Area = TRect{0, 0, 10, 100};
    EXPECT_DOUBLE_EQ(track.PixPosInRectToValue(0, 10), 0);
    EXPECT_DOUBLE_EQ(track.PixPosInRectToValue(0, 90), 100);

    TKnobParamValueHolder empty(&owner, kpiKnobVal);
    empty.UpdateValue(30);
    empty.Area = TRect{5, 5, 5, 5};
    EXPECT_EQ(empty.PixPosInRectToValue(0, 3), 30);  // no length: the value stays
}

TEST(KnobValueHolder, ButtonCombinationMustMatchExactly) {
    TKnobParamValueHolder holder(nullptr, kpiKnobVal);
    EXPECT_FALSE(holder.IsButtonCombinationForChange(MK_LBUTTON));
    EXPECT_TRUE(holder.IsButtonCombinationForChange(0));  // empty set: no button pressed at all
    holder.ShiftStateToChange = ssLeft;
    EXPECT_TRUE(holder.IsButtonCombinationForChange(MK_LBUTTON));
    EXPECT_FALSE(holder.IsButtonCombinationForChange(MK_LBUTTON | MK_SHIFT));
    // The MK_ flags have no bit for Alt, so ssAlt in the set cannot be compared and does not
    // prevent the match.
    holder.ShiftStateToChange = ssRight | ssCtrl | ssShift | ssMiddle | ssAlt;
    EXPECT_TRUE(holder.IsButtonCombinationForChange(MK_RBUTTON | MK_CONTROL | MK_SHIFT | MK_MBUTTON));
}

}  // namespace
