// The editor form's modes, binding, view and cursors, driven through its handlers.
#include "curve_editor_test_support.h"

namespace {

using curve_editor_testing::EditorForm;
using curve_editor_testing::MakeSample;

// The flag true makes the base class prepare the form for waves, not curves.
class WaveEditor : public EditorForm {
protected:
    WaveEditor() : EditorForm(true) {}
};

TEST_F(WaveEditor, MonoAndStereoSamplesArePlacedOnTheirAxes) {
    auto mono = MakeSample(1000, 1), stereo = MakeSample(1000, 2);
    form->SetWave("mono", mono.get());
    // Positions are percentages of the plot height. One channel takes 7 to 93; two channels share
    // the height as 5 to 45 and 55 to 95, with a gap of 10 between them.
    EXPECT_EQ(form->Axis1->StartPosition, 7);
    EXPECT_EQ(form->Axis1->EndPosition, 93);
    EXPECT_FALSE(form->Axis2->Visible);
    EXPECT_FALSE(form->Series2->Active);
    EXPECT_TRUE(form->ctParamHint->Active);

    form->SetWave("", stereo.get());
    EXPECT_EQ(form->Axis1->StartPosition, 5);
    EXPECT_EQ(form->Axis1->EndPosition, 45);
    EXPECT_EQ(form->Axis2->StartPosition, 55);
    EXPECT_EQ(form->Axis2->EndPosition, 95);
    EXPECT_TRUE(form->Axis2->Visible);
    EXPECT_TRUE(form->Series2->Active);
    // Channel indexes start at 0, so 1 is the sample's right channel.
    EXPECT_EQ(form->Series2->y.channel, 1);
    EXPECT_FALSE(form->ctParamHint->Active);
    EXPECT_EQ(form->Series1->Count(), 1000);

    // A null sample unbinds the form: the zones go, Series1 lets go of its source and the time
    // axis returns to a maximum of 1.
    form->SetWave("", nullptr);
    EXPECT_EQ(form->Zones.GetCount(), 0);
    EXPECT_EQ(form->Series1->y.source, nullptr);
    EXPECT_DOUBLE_EQ(chart()->BottomAxis()->Maximum(), 1.0);
}

TEST_F(WaveEditor, ViewSelectionAndPositionInFrames) {
    auto shortWave = MakeSample(100, 1);
    form->SetWave("", shortWave.get());
    EXPECT_DOUBLE_EQ(chart()->BottomAxis()->Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart()->BottomAxis()->Maximum(), 0.1);  // 100 frames last 2.3 ms: the least view

    auto wave = MakeSample(44100, 2);
    form->SetWave("", wave.get());
    // 44100 frames at 44100 Hz last exactly one second.
    EXPECT_DOUBLE_EQ(chart()->BottomAxis()->Maximum(), 1.0);
    int from = -1, to = -1;
    form->GetSelection(from, to);  // hidden cursors: everything
    EXPECT_EQ(from, 0);
    // Both results are inclusive frame indexes, so the last of 44100 frames is 44099.
    EXPECT_EQ(to, 44099);
    // SetSelection takes an exclusive end while GetSelection answers the last selected frame: 200
    // goes in and 199 comes out. The cursors must be active for the second query, since hidden
    // ones select the whole wave.
    form->SetSelection(100, 200);
    form->ctCursor1->Active = form->ctCursor2->Active = true;
    form->GetSelection(from, to);
    EXPECT_EQ(from, 100);
    EXPECT_EQ(to, 199);
    form->SetPositionCursor(500);
    EXPECT_EQ(form->GetPositionCursor(), 500);
    // A position may stand one past the last frame, so 90000 is cut to 44100 and not to 44099.
    form->SetPositionCursor(90000);
    EXPECT_EQ(form->GetPositionCursor(), 44100);  // the wave's end
}

TEST_F(WaveEditor, ShiftZoomSelectsAndKeepsTheView) {
    auto wave = MakeSample(44100, 1);
    form->SetWave("", wave.get());
    Layout();
    TChartAxis* bottom = chart()->BottomAxis();
    // The calls follow the order of a zoom: press, BeforeZoom, the axis change, Zoom. The test
    // changes the axis itself in the chart's place. The axis already holds 0.2 to 0.4 when
    // chCurvesZoom runs, so going back to 0 to 1 needs a view kept earlier.
    form->chCurvesMouseDown(chart(), mbLeft, ssShift | ssLeft, px(0.2), 100);
    bool allow = true;
    form->chCurvesBeforeZoom(chart(), allow);
    bottom->SetMinMax(0.2, 0.4);
    form->chCurvesZoom(chart());
    EXPECT_DOUBLE_EQ(bottom->Minimum(), 0);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), 1);
    EXPECT_TRUE(form->ctCursor1->Active && form->ctCursor2->Active);
    EXPECT_DOUBLE_EQ(form->ctCursor1->Value, 0.2);
    EXPECT_DOUBLE_EQ(form->ctCursor2->Value, 0.4);

    // Without Shift the zoom stays, unless narrower than a millisecond.
    form->chCurvesMouseDown(chart(), mbLeft, ssLeft, px(0.2), 100);
    form->chCurvesBeforeZoom(chart(), allow);
    bottom->SetMinMax(0.2, 0.4);
    form->chCurvesZoom(chart());
    EXPECT_DOUBLE_EQ(bottom->Maximum(), 0.4);
    form->chCurvesBeforeZoom(chart(), allow);
    // 0.3 to 0.3005 is half a millisecond, so the view that stood at chCurvesBeforeZoom, 0.2 to
    // 0.4, comes back.
    bottom->SetMinMax(0.3, 0.3005);
    form->chCurvesZoom(chart());
    EXPECT_DOUBLE_EQ(bottom->Minimum(), 0.2);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), 0.4);
}

TEST_F(WaveEditor, OnlyAStillPlainRightClickOpensTheMenu) {
    int opened = 0;
    form->popmOnChannels->OnPopup = [&](TObject*) { ++opened; };
    // dx is how far the pointer moves between press and release: 2 pixels still count as a click,
    // 3 do not. Ctrl or Shift keeps the menu shut even without movement.
    struct Case {
        int dx;
        TShiftState shift;
        int opens;
    } cases[] = {{0, 0, 1}, {2, 0, 1}, {3, 0, 0}, {0, ssCtrl, 0}, {0, ssShift, 0}};
    for (const Case& c : cases) {
        opened = 0;
        // Cleared before each press so that a flag left by one case cannot affect the next.
        chart()->CancelMouse = false;
        form->chCurvesMouseDown(chart(), mbRight, c.shift | ssRight, 100, 100);
        form->chCurvesMouseMove(chart(), c.shift | ssRight, 100 + c.dx, 100);
        form->chCurvesMouseUp(chart(), mbRight, c.shift, 100 + c.dx, 100);
        EXPECT_EQ(opened, c.opens) << c.dx << " " << c.shift;
    }
}

// A press dragged off the top of the chart (Y below 0, far off) is no click: no menu opens.
TEST_F(WaveEditor, ADragLeavingTheChartUpwardsIsNoClick) {
    int opened = 0;
    form->popmOnChannels->OnPopup = [&](TObject*) { ++opened; };
    form->chCurvesMouseDown(chart(), mbRight, ssRight, 100, 10);
    // Press and release share one point, so only these moves can rule the click out. The last Y
    // lies 2000000010 pixels from the press, a distance that fits a 32-bit int but whose square
    // does not.
    for (int y : {5, -20, -2000000000}) form->chCurvesMouseMove(chart(), ssRight, 100, y);
    form->chCurvesMouseUp(chart(), mbRight, 0, 100, 10);  // released where it was pressed
    EXPECT_EQ(opened, 0);
}

TEST_F(WaveEditor, ShiftClicksPlaceTheSelectionCursors) {
    auto wave = MakeSample(44100, 1);
    form->SetWave("", wave.get());
    Layout();
    form->chCurvesMouseDown(chart(), mbLeft, ssShift | ssLeft, px(0.25), 100);
    form->chCurvesMouseUp(chart(), mbLeft, ssShift, px(0.25), 100);
    form->chCurvesMouseDown(chart(), mbRight, ssShift | ssRight, px(0.75), 100);
    form->chCurvesMouseUp(chart(), mbRight, ssShift, px(0.75), 100);
    EXPECT_TRUE(form->ctCursor1->Active && form->ctCursor2->Active);
    // Clicks land on whole pixels. With one second on a chart 600 pixels wide, a pixel is worth at
    // least 1/600, about 0.0017 s, so the tolerance is three pixels at most.
    EXPECT_NEAR(form->ctCursor1->Value, 0.25, 0.005);
    EXPECT_NEAR(form->ctCursor2->Value, 0.75, 0.005);
}

// The beat grid: dotted lines of the band's middle colour, none over more than 40 beats.
TEST_F(WaveEditor, TheBeatGridUpToFortyBeats) {
    auto wave = MakeSample(44100 * 30, 1);
    form->SetWave("", wave.get());
    form->SetBeatLength(0.5);
    const TColor grid = form->ctBand1->Gradient.MidColor;
    // Counts grid lines as pixel columns of the grid colour. The lines are dotted, so a column
    // counts once more than a fifth of its height matches; the columns at the plot's edges are
    // left out.
    const auto gridColumns = [&] {
        chart()->Draw();
        TCanvas& c = *chart()->GetInternalCanvas();
        const TRect r = chart()->ChartRect();
        int columns = 0;
        for (int x = r.Left + 1; x < r.Right - 1; ++x) {
            int hits = 0;
            for (int y = r.Top; y < r.Bottom; ++y) hits += c.Pixel(x, y) == grid;
            columns += hits > (r.Bottom - r.Top) / 5;
        }
        return columns;
    };
    EXPECT_EQ(gridColumns(), 0);  // 60 beats
    // 10 s at 0.5 s a beat stay under the limit of 40, and a count above 20 needs the half-beat
    // lines as well as the beats.
    chart()->BottomAxis()->SetMinMax(0, 10);
    EXPECT_GT(gridColumns(), 20);  // 20 beats and their halves
    form->SetBeatLength(0);
    EXPECT_EQ(gridColumns(), 0);
}

// Eight pointers of the given events on the chart; the idle refresh hands over the chart.
TEST_F(WaveEditor, PlayPointersAreMadeAndRefreshed) {
    // The redrawer may already hold pointers, so the new ones are looked up from this index on.
    const int before = chart()->Redrawer->GetCount();
    std::vector<int> asked;
    TChartExt* refreshed = nullptr;
    form->RefreshPlayPointers();  // nothing set: nothing called
    form->SetupPlayPointers(
        [&](TObject*, int id, int*, int*, int, int, int*, int*) {
            asked.push_back(id);
            return false;
        },
        nullptr, [&](TChartExt* c) { refreshed = c; });
    // A wrong count must end the test here, because the loop below indexes the new entries.
    ASSERT_EQ(chart()->Redrawer->GetCount(), before + 8);
    for (int i = 0; i < 8; ++i) {
        TOneFastPtr* p = (*chart()->Redrawer)[before + i];
        EXPECT_EQ(p->id, i);
        EXPECT_EQ(p->W(), 21);
        EXPECT_FALSE(p->image->Transparent);
    }
    form->RefreshPlayPointers();
    EXPECT_EQ(refreshed, chart());
}

class CurveEditor : public EditorForm {
protected:
    CurveEditor() : EditorForm(false) {
        const float xs[] = {1.0f, 2.0f, 3.0f}, ys[] = {0.2f, 0.5f, 0.8f};
        curve.SetPoints(xs, ys, 3);
        curve.SetDefaultZones();
        form->SetValueRange(0, 1);
        form->SetCurve("Volume", &curve, true);
        Layout();
    }
    // Unbinds before the members go: this body runs first, then curve is destroyed, and the base
    // class deletes the form last. Without it the form would outlive a curve whose arrays its
    // series still points to.
    ~CurveEditor() override { form->SetCurve("", nullptr, true); }
    vParamCurve curve;
};

TEST_F(CurveEditor, TheSeriesBorrowsTheCurvesArraysUntilUnbound) {
    // Addresses are compared, not values: the series reads the curve's own arrays, so no second
    // copy has to be kept in step.
    EXPECT_EQ(form->Series1->x.values, &curve.X);
    EXPECT_EQ(form->Series1->y.values, &curve.Y);
    EXPECT_DOUBLE_EQ(chart()->BottomAxis()->Maximum(), 3.0);
    vParamCurve other;
    form->SetCurve("", &other, true);
    EXPECT_EQ(curve.X.count, 3);  // unbinding leaves the curve's points alone
    // The other curve has no points, so the axis falls back to its least range of 0.1.
    EXPECT_DOUBLE_EQ(chart()->BottomAxis()->Maximum(), 0.1);
    // The local curve dies at the end of this body, before the fixture's destructor runs, so the
    // form is bound to the fixture's curve again first.
    form->SetCurve("", &curve, true);
    EXPECT_EQ(form->Series1->Count(), 3);
}

}  // namespace
