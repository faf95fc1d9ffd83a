#include <string>
#include <tuple>

#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_series.h"
#include "controls/knobs/knob.h"
#include "editor/form_fixture.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "instruments/curves/param_curve.h"
#include "instruments/curves/param_curve_zone.h"
#include "platform/chart/chart_tools.h"

namespace {

using editor_testing::FormTest;

class ProfilePanel : public FormTest {
protected:
    void SetUp() override {
        piano = Place(0, 0, "piano", 2);
        Open();
    }
    vInstr::vProf& Profile() { return *piano->GetProfile(0); }
    vParamCurve& Curve(int kind) { return *Profile().GetCurve(kind); }
    void Chosen(TMenuItem* item) { item->OnClick(item); }

    vInstr* piano = nullptr;
};

// Random pan 0 checks the box through its handler: the value is written back, and the
// instrument counts as changed only outside a fill.
TEST_F(ProfilePanel, ARandomPanProfileChecksItsBoxThroughTheHandler) {
    for (const bool filling : {true, false}) {
        SCOPED_TRACE(filling);
        form->cbRandomPan->SetChecked(false);
        piano->bodyModified = 0;
        Profile().record.randomPan = 0;
        form->Core->Updating = filling;
        form->RefreshProfileProps();
        EXPECT_TRUE(form->cbRandomPan->Checked());
        EXPECT_EQ(Profile().record.randomPan, 0);
        EXPECT_EQ(piano->bodyModified, filling ? 0 : 1);
    }
    form->Core->Updating = 0;
    form->lbRandomPan->OnClick(form->lbRandomPan);
    EXPECT_FALSE(form->cbRandomPan->Checked()) << "the label toggles the box";
    EXPECT_EQ(Profile().record.randomPan, vProfRecord::kRandomPanOff);
    form->lbRandomPanK->OnClick(form->lbRandomPanK);
    EXPECT_EQ(Profile().record.keyBasedPan, form->cbRandomPanK->Checked() ? 1 : 0);
}

// A point added with Ctrl + click beyond the last one: the next idle pass stretches the curve's
// whole zone to it.
TEST_F(ProfilePanel, APointEditBringsTheWholeZoneUpToDateAtIdle) {
    form->Core->Updating = 0;
    form->EditorIdle();
    TfrmCurveEd* editor = form->CurveEd;
    ASSERT_NE(editor->Curve, nullptr);
    editor->chCurves->SetBounds(0, 0, 600, 300);
    editor->chCurves->RecalcLayout();
    const vParamCurve& curve = *editor->Curve;
    ASSERT_GT(curve.X.count, 0);
    // The drag point tool asks its add handler, then adds the point the handler allowed.
    double x = curve.X.data[curve.X.count - 1] + 1.0, y = 0.5;
    bool allow = false;
    editor->ctDragPointDragPointToolDoAddEvent(editor->ctDragPoint, x, allow, editor->Series1, y);
    ASSERT_TRUE(allow);
    editor->Series1->AddXY(x, y);
    editor->chCurvesMouseUp(editor->chCurves, mbLeft, 0, 0, 0);
    const float last = curve.X.data[curve.X.count - 1];
    ASSERT_NE(curve.GetZone(vParamCurve::kWholeZone), nullptr);
    ASSERT_NE(curve.GetZone(vParamCurve::kWholeZone)->record.endX, last) << "not before the idle pass";
    form->EditorIdle();
    EXPECT_EQ(curve.GetZone(vParamCurve::kWholeZone)->record.endX, last);
    EXPECT_EQ(form->Core->Modified, 0);
}

// The curve menu's tags, the filter buttons and curve on/off.
TEST_F(ProfilePanel, TheCurveBarChoosesTheCurveAndItsOnBit) {
    form->Core->Updating = 0;
    Chosen(form->miPitch);
    EXPECT_EQ(form->CurCurveKind, 4);
    EXPECT_EQ(form->CurveEd->Curve, &Curve(4));
    EXPECT_FALSE(form->sbFilterType->Visible()) << "filter controls only for the filter curves";

    form->sbCutoffCurve->SetDown(true);
    Chosen(form->miResFilt);
    EXPECT_EQ(form->CurCurveKind, 8);
    EXPECT_TRUE(form->sbResCurve->Visible());
    EXPECT_EQ(form->sbCutoffCurve->Glyph, form->imgCutoffOn);
    EXPECT_EQ(form->sbResCurve->Glyph, form->imgResOff);

    form->sbResCurve->SetDown(true);  // the group puts the cutoff button up
    form->sbResCurve->OnClick(form->sbResCurve);
    EXPECT_EQ(form->CurCurveKind, 16);
    EXPECT_EQ(form->CurveEd->Curve, &Curve(16));
    EXPECT_EQ(form->sbCutoffCurve->Glyph, form->imgCutoffOff);
    EXPECT_EQ(form->sbResCurve->Glyph, form->imgResOn);
    Chosen(form->miVolC);
    Chosen(form->miResFilt);
    EXPECT_EQ(form->CurCurveKind, 16) << "Filter with the resonance button down";

    Profile().record.curveFlags = 1 | 4 | 16;
    form->RefreshProfileProps();
    EXPECT_TRUE(form->IsCurveOn());
    EXPECT_EQ(form->bbCurveActive->Glyph, form->imgCurveAct);
    form->bbCurveActive->OnClick(form->bbCurveActive);
    EXPECT_EQ(Profile().record.curveFlags, 1u | 4u) << "only the bit of the kind shown";
    EXPECT_EQ(form->bbCurveActive->Glyph, form->imgCurveOff);
    form->CheckCurveMenu();
    EXPECT_TRUE(form->miVolC->Checked);
    EXPECT_FALSE(form->miPanning->Checked);
    EXPECT_TRUE(form->miPitch->Checked);
    EXPECT_FALSE(form->miResFilt->Checked);
}

// The sustain, loop and tempo-sync flags of the curve shown; a label toggles its box.
TEST_F(ProfilePanel, TheCurveFlagsFollowTheBoxesAndTempoSyncLocksTheBeat) {
    form->Core->Updating = 0;
    Curve(1).record.flags = vCurveRecord::kLoop;
    form->RefreshProfileProps();
    EXPECT_TRUE(form->cbNeedUserLoop->Checked());
    EXPECT_FALSE(form->cbNeedSustain->Checked());
    form->lbSustain->OnClick(form->lbSustain);
    EXPECT_EQ(Curve(1).record.flags, vCurveRecord::kLoop | vCurveRecord::kSustain);
    form->cbNeedUserLoop->SetChecked(false);
    EXPECT_EQ(Curve(1).record.flags, vCurveRecord::kSustain);

    sampler.beatSeconds = 0.5f;
    ASSERT_EQ(Curve(1).record.tempoLock, 0.0f);
    form->lbTSync->OnClick(form->lbTSync);
    EXPECT_TRUE(form->cbTempoSync->Checked());
    EXPECT_TRUE(Curve(1).record.flags & vCurveRecord::kTempoSync);
    EXPECT_FLOAT_EQ(Curve(1).record.tempoLock, 0.5f) << "a curve without a locked beat gets the engine's";
    EXPECT_EQ(form->CurveEd->BeatLength(), 0.5);
    EXPECT_EQ(piano->bodyModified, 1);

    sampler.beatSeconds = 0.25f;
    form->cbTempoSync->SetChecked(false);
    form->cbTempoSync->SetChecked(true);
    EXPECT_FLOAT_EQ(Curve(1).record.tempoLock, 0.5f) << "a locked beat stays";
    form->cbTempoSync->SetChecked(false);
    EXPECT_EQ(form->CurveEd->BeatLength(), 0.0) << "an unsynchronised curve has no beat";
}

// An empty profile slot clears the panel; the filter menu then acts on the default profile.
TEST_F(ProfilePanel, AnEmptySlotClearsThePanelAndTheFilterMenuUsesTheDefaultProfile) {
    form->Core->Updating = 0;
    form->CurCurveKind = 8;
    form->RefreshProfileProps();
    ASSERT_TRUE(form->lbCurveName->Visible());
    Curve(8).record.flags = vCurveRecord::kSustain | vCurveRecord::kLoop;
    form->RefreshProfileProps();
    form->CurProf = 5;
    form->RefreshProfileProps();
    EXPECT_FALSE(form->cbNeedSustain->Checked());
    EXPECT_EQ(Curve(8).record.flags, vCurveRecord::kSustain | vCurveRecord::kLoop)
        << "clearing the boxes leaves the default profile's curve alone";
    EXPECT_FALSE(form->lbCurveName->Visible());
    EXPECT_FALSE(form->sbSelectCurve->Visible());
    EXPECT_FALSE(form->sbFilterType->Visible());
    EXPECT_EQ(form->CurveEd->Curve, nullptr);
    EXPECT_EQ(form->CurveEd->chCurves->PaintLock, 0) << "the paint lock is lowered again";

    Chosen(form->miFiltType2);
    EXPECT_EQ(Profile().record.filterKind, 1);
    EXPECT_EQ(std::string(form->lbFilterType->Caption().c_str()), "MoogVar2");
    form->knbNoteFade->TrackVal()->SetValue(3);
    EXPECT_FLOAT_EQ(Profile().record.noteFade, 0.2f) << "knobs act on the current profile only";
}

// Knobs are set from the model clamped, through their handlers only on a difference; each
// handler writes the model and its label.
TEST_F(ProfilePanel, KnobsAreSetFromTheModelAndWriteItBack) {
    form->Core->Updating = 0;
    Profile().record.noteFade = 20.0f;  // beyond the knob's 8
    Profile().record.glideSpeed = 3.0f;
    piano->header.freqShift = -2.5f;
    form->RefreshProfileProps();
    EXPECT_EQ(form->knbNoteFade->TrackVal()->GetValue(), 8.0);
    EXPECT_FLOAT_EQ(Profile().record.noteFade, 8.0f) << "the clamped value went through the handler";
    EXPECT_EQ(std::string(form->lbNoteFade->Caption().c_str()), "8.00 sec");
    EXPECT_EQ(std::string(form->lbGlideSpeed->Caption().c_str()), "3.00");
    EXPECT_EQ(std::string(form->lbInstrFreqShift->Caption().c_str()), "-2.50");

    form->lbGlideSpeed->SetCaption("untouched");
    piano->bodyModified = 0;
    form->RefreshProfileProps();
    EXPECT_EQ(piano->bodyModified, 0) << "no handler without a change";
    EXPECT_EQ(std::string(form->lbGlideSpeed->Caption().c_str()), "3.00") << "the label says the knob's value";

    form->knbNotePanRandOff->TrackVal()->SetValue(-0.25);
    form->knbNotePanRandScale->TrackVal()->SetValue(0.5);
    form->knbFreqShiftScale->TrackVal()->SetValue(2);
    EXPECT_FLOAT_EQ(Profile().record.randomPanOffset, -0.25f);
    EXPECT_FLOAT_EQ(Profile().record.randomPanScale, 0.5f);
    EXPECT_FLOAT_EQ(Profile().record.freqShiftScale, 2.0f);
    double v = 7;
    form->knbInstrFreqShiftChanging(form->knbInstrFreqShift, v);
    EXPECT_FLOAT_EQ(piano->header.freqShift, -2.5f) << "only from the knob's track value";
}

TEST_F(ProfilePanel, TheOptionLabelsChooseThePage) {
    form->lbOpt2->OnClick(form->lbOpt2);
    EXPECT_FALSE(form->pnlOpt1->Visible());
    EXPECT_TRUE(form->pnlAddOpt->Visible());
    form->lbOpt1->OnClick(form->lbOpt1);
    EXPECT_TRUE(form->pnlOpt1->Visible());
    EXPECT_FALSE(form->pnlAddOpt->Visible());
}

// The output-pair menu: the label shows the tag in decimal, the instrument takes it as its
// pair and its voices' first output channel follows.
TEST_F(ProfilePanel, TheOutputPairMenuSetsThePairAndItsChannel) {
    form->Core->Updating = 0;
    TMenuItem* menu = form->popmTracktSel->Items();
    ASSERT_EQ(menu->Count(), 16);
    for (auto [caption, shown, pair] : {std::tuple{"07", "7", 7}, {"15", "15", 15}, {"00", "0", 0}}) {
        SCOPED_TRACE(caption);
        piano->bodyModified = 0;
        TMenuItem* item = menu->Items(pair);
        ASSERT_EQ(std::string(item->Caption.c_str()), caption);
        Chosen(item);
        EXPECT_EQ(std::string(form->lbInstrVstChan->Caption().c_str()), shown);
        EXPECT_EQ(piano->header.outputPair, pair);
        EXPECT_EQ(piano->outputIndex, 2 * pair);
        EXPECT_EQ(piano->bodyModified, 1);
    }
}

}  // namespace
