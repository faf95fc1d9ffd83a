#include <string>
#include <tuple>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_series.h"
#include "controls/knobs/knob.h"
#include "editor/form_fixture.h"
#include "controls/images/imager.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "instruments/curves/param_curve.h"
#include "instruments/curves/param_curve_zone.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/input/headless_input.h"
#include "platform/chart/chart_tools.h"
#include "platform/win/input/user_input.h"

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

// Showing an instrument and its wave puts each knob at the model's value clamped to its range
// and its label at the model's value; nothing is written back or counted as changed. Moving a
// knob writes the model.
TEST_F(ProfilePanel, ShowingValuesBeyondAKnobsRangeLeavesTheModelAlone) {
    vSample& wave = *piano->GetSample(0);
    Profile().record.noteFade = 20.0f;
    Profile().record.glideSpeed = 200.0f;
    Profile().record.freqShiftScale = 3.0f;
    piano->header.freqShift = 60.0f;
    wave.header.freqShift = 60.0f;
    wave.header.volume = 0.5f;
    sampler.hardSet.tickLength = 1000;
    struct Case {
        TKnob* knob;
        TLabel* label;
        float* field;
        double model, shown;
        const char* text;
    } cases[] = {
        {form->knbNoteFade, form->lbNoteFade, &Profile().record.noteFade, 20, 8, "20.00 sec"},
        {form->knbGlideSpeed, form->lbGlideSpeed, &Profile().record.glideSpeed, 200, 127, "200.00"},
        {form->knbFreqShiftScale, form->lbFSScale, &Profile().record.freqShiftScale, 3, 3, "3.00"},
        {form->knbInstrFreqShift, form->lbInstrFreqShift, &piano->header.freqShift, 60, 48, "60.00"},
        {form->knbWaveFreqShift, form->lbWaveFreqShift, &wave.header.freqShift, 60, 48, "60.00"},
        {form->knbWaveVol, form->lbWaveVol, &wave.header.volume, 0.5, 0.5, "0.50"},
    };
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.knob->TrackVal()->GetValue(), c.shown);
        EXPECT_EQ(*c.field, static_cast<float>(c.model)) << "showing rewrote the model";
        EXPECT_EQ(std::string(c.label->Caption().c_str()), c.text);
    }
    EXPECT_EQ(form->knbQuality->TrackVal()->GetValue(), 256.0);
    EXPECT_EQ(sampler.hardSet.tickLength, 1000);
    EXPECT_EQ(piano->bodyModified, 0);
    EXPECT_EQ(piano->wavesModified, 0);

    // The user's move is written.
    form->knbNoteFade->TrackVal()->SetValue(3);
    EXPECT_FLOAT_EQ(Profile().record.noteFade, 3.0f);
    form->knbWaveFreqShift->TrackVal()->SetValue(12);
    EXPECT_FLOAT_EQ(wave.header.freqShift, 12.0f);
    form->knbQuality->TrackVal()->SetValue(100);
    EXPECT_EQ(sampler.hardSet.tickLength, 100);
    form->knbNotePanRandOff->TrackVal()->SetValue(-0.25);
    form->knbNotePanRandScale->TrackVal()->SetValue(0.5);
    EXPECT_FLOAT_EQ(Profile().record.randomPanOffset, -0.25f);
    EXPECT_FLOAT_EQ(Profile().record.randomPanScale, 0.5f);
    double v = 7;
    form->knbInstrFreqShiftChanging(form->knbInstrFreqShift, v);
    EXPECT_FLOAT_EQ(piano->header.freqShift, 60.0f) << "only from the knob's track value";
}

// The note-shift value menu moves the knob as the user does: the model follows.
TEST_F(ProfilePanel, TheNoteShiftMenuWritesTheModel) {
    form->ShowInstrument(0, true);
    form->popmOnTrackVal->PopupComponent = form->knbInstrFreqShift;
    form->popmOnTrackValPopup(form->popmOnTrackVal);
    TMenuItem* items = form->popmOnTrackVal->Items();
    TMenuItem* five = nullptr;
    for (int i = 0; i < items->Count(); ++i)
        if (std::string(items->Items(i)->Caption.c_str()) == "5") five = items->Items(i);
    ASSERT_NE(five, nullptr);
    Chosen(five);
    EXPECT_FLOAT_EQ(piano->header.freqShift, 5.0f);
}

// With "Auto load instrument to editor" off, the arrow key moves the list to another bank
// without showing its instrument: the note-shift buttons change the instrument the panel
// shows, and only it.
TEST_F(ProfilePanel, NoteShiftButtonsChangeTheShownInstrumentOnly) {
    vInstr* other = Place(1, 0, "other", 1);
    piano->header.freqShift = 2.0f;
    other->header.freqShift = 10.0f;
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    form->cbAutoloadToEditor->SetChecked(false);
    Key(form->sgIList, VK_RIGHT);
    ASSERT_EQ(form->cbBankSel->ItemIndex(), 1);
    ASSERT_EQ(form->GetShownInstr(), piano);
    form->sbINextNoteClick(form->sbINextNote);
    form->sbINextOctClick(form->sbINextOct);
    EXPECT_FLOAT_EQ(piano->header.freqShift, 15.0f);
    EXPECT_FLOAT_EQ(other->header.freqShift, 10.0f);
    EXPECT_EQ(form->knbInstrFreqShift->TrackVal()->GetValue(), 15.0);
}

// Every control of the bar under the wave view is the one found where it is drawn, inside the
// bar; the curve and filter choosers open their menus from a click there.
TEST_F(ProfilePanel, EachCurveBarControlIsReachableWhereItIsDrawn) {
    form->Show();
    form->CurCurveKind = 8;  // the filter curve shows every control of the bar
    form->ShowInstrument(0, true);
    PumpWindowMessages();
    TImager* bar = form->imgMainImg;
    const std::vector<TControl*> controls = {
        form->lbDebugInfo, form->bbEdit,     form->bbUndo,        form->bbRev,        form->bbMaximizeVol,
        form->bbTrim,      form->lbCurveName, form->sbSelectCurve, form->lbFilterType, form->sbFilterType,
        form->sbCutoffCurve, form->sbResCurve, form->bbCurveActive, form->lbOpt1,       form->lbOpt2,
        form->lbGoHome};
    for (TControl* control : controls) {
        SCOPED_TRACE(control->Name().c_str());
        ASSERT_TRUE(control->Visible());
        EXPECT_EQ(control->Parent(), bar);
        EXPECT_GE(control->Left(), 0);
        EXPECT_LE(control->Left() + control->Width(), bar->ClientWidth());
        const TPoint centre{control->Left() + control->Width() / 2, control->Top() + control->Height() / 2};
        EXPECT_EQ(bar->ControlAtPos(centre, true), control);
    }

    // Each click a few pixels from the last: two presses at one point make a double click.
    int shift = 0;
    const auto click = [&](TControl* control) {
        shift = (shift + 5) % 10;
        const TPoint at = form->ScreenToClient(control->ClientToScreen({control->Width() / 2 - 2 + shift, control->Height() / 2}));
        headless_input::Click(form->Handle(), at.X, at.Y);
        PumpWindowMessages();
    };
    PopupMenuScript menus;
    menus.PushChoice(2);
    click(form->sbSelectCurve);
    ASSERT_EQ(menus.ShownMenus().size(), 1u);
    EXPECT_EQ(menus.ShownMenus()[0].menu, form->popmCurvesSel);
    EXPECT_EQ(form->CurCurveKind, 2);
    EXPECT_EQ(form->CurveEd->Curve, &Curve(2));
    EXPECT_EQ(std::string(form->lbCurveName->Caption().c_str()), "Panning");

    menus.PushChoice(8);
    click(form->sbSelectCurve);
    ASSERT_TRUE(form->sbFilterType->Visible());
    menus.PushChoice(1);
    click(form->sbFilterType);
    ASSERT_EQ(menus.ShownMenus().size(), 3u);
    EXPECT_EQ(menus.ShownMenus()[2].menu, form->popmFilterType);
    EXPECT_EQ(Profile().record.filterKind, 1);
    EXPECT_EQ(std::string(form->lbFilterType->Caption().c_str()), "MoogVar2");
}

// A Ctrl+click on the volume curve the panel shows (its range 0..1, handed over as maximum
// and minimum) adds the point where it is put; a drag keeps it inside the range.
TEST_F(ProfilePanel, ACtrlClickOnTheCurveAddsThePointWhereItIsPut) {
    form->Show();
    form->ShowInstrument(0, true);
    PumpWindowMessages();
    TChartExt* chart = form->CurveEd->chCurves;
    chart->RecalcLayout();
    ASSERT_EQ(form->CurveEd->Curve, &Curve(1));
    ASSERT_EQ(Curve(1).X.count, 2);
    // A Ctrl + left press and its release, as the chart hands them to its tools and handlers.
    const int x = chart->BottomAxis()->CalcPosValue(1.0), y = form->CurveEd->Axis1->CalcPosValue(0.5);
    TfrmCurveEd* editor = form->CurveEd;
    chart->CancelMouse = false;
    editor->chCurvesMouseDown(chart, mbLeft, ssCtrl | ssLeft, x, y);
    editor->ctDragPoint->ChartMouseEvent(cmeDown, mbLeft, ssCtrl | ssLeft, x, y);
    editor->ctDragPoint->ChartMouseEvent(cmeUp, mbLeft, ssCtrl, x, y);
    editor->chCurvesMouseUp(chart, mbLeft, ssCtrl, x, y);
    ASSERT_EQ(Curve(1).X.count, 3);
    EXPECT_NEAR(Curve(1).X.data[1], 1.0, 0.05);
    EXPECT_NEAR(Curve(1).Y.data[1], 0.5, 0.02) << "the point went to " << Curve(1).Y.data[1];
    EXPECT_EQ(Curve(1).PointCount(), 3);

    struct Case {
        double value, stored;
    } cases[] = {{0.25, 0.25}, {1.7, 1.0}, {-0.4, 0.0}};
    for (const Case& c : cases) {
        double y2 = c.value, x2 = 1.0;
        bool allow = true;
        form->CurveEd->ctDragPointDragPointToolDoDragEvent(form->CurveEd->ctDragPoint, 1, allow,
                                                           form->CurveEd->Series1, y2, x2);
        EXPECT_NEAR(y2, c.stored, 1e-9) << c.value;
    }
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
