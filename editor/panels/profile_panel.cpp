// The profile panel: the curve bar (which curve is shown, the filter type and the filter
// curve buttons, curve on or off), the two option pages, the instrument's note shift and its
// default output pair.
// Edits are stored whole: voices read these fields while they play.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "controls/charts/chart_ext.h"
#include "controls/forms/update_lock.h"
#include "controls/knobs/knob.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/main_form.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/model/instr_profile.h"

namespace {

// Carries values both ways between the shown instrument's profile and the panel's controls.
// RefreshProfileProps reads the model and fills the controls, while the click and changing
// handlers store an edited field with WriteWhole and mark the work as modified. CurCurveKind
// decides which curve the fill, the flag boxes and the on/off button deal with, so a handler that
// changes it refills the panel afterwards. Setting a box from code can run the same handler as a
// click, which is why the handlers look for a current profile before they write. Which option page
// is open is kept only in the bold style of its label.
bool IsBold(TLabel* label) { return label->Font()->Style.Contains(fsBold); }

void SetBold(TLabel* label, bool bold) {
    if (bold) label->Font()->Style << fsBold;
    else label->Font()->Style >> fsBold;
}

// The new byte is worked out first and stored once, so a playing voice never meets a half-made
// value. For example, flags 5 with bit 4 switched off gives 5 & ~4 = 1, and the other bits stay.
void SetFlag(uint8_t& flags, uint8_t bit, bool on) {
    WriteWhole(flags, static_cast<uint8_t>(on ? flags | bit : flags & ~bit));
}

}  // namespace

// Falls back to the instrument's default profile when the current slot is empty. Handlers that
// must not touch the default profile ask GetCurrentProfile instead. The result can be null, so
// callers check it.
TfrmMain::vProf* TfrmMain::GetPanelProfile() const {
    const vInstr* instr = GetShownInstr();
    if (!instr) return nullptr;
    if (vProf* profile = GetCurrentProfile()) return profile;
    return instr->GetProfile(instr->header.defaultProfile);
}

// The handler is taken off the box during the change and put back after it. With it in place,
// setting the sustain box would run cbNeedSustainClick, which stores both flags and would write
// the loop flag from a box not yet filled.
void TfrmMain::SetCheckedQuiet(TCheckBox* box, bool checked) {
    TNotifyEvent handler = std::move(box->OnClick);
    box->OnClick = nullptr;
    box->SetChecked(checked);
    box->OnClick = std::move(handler);
}

// Knobs without a value label, such as the two random pan knobs, give null, and callers then skip
// the caption.
TLabel* TfrmMain::KnobValueLabel(const TKnob* knob) const {
    const std::pair<const TKnob*, TLabel*> labels[] = {
        {knbNoteFade, lbNoteFade},           {knbGlideSpeed, lbGlideSpeed}, {knbFreqShiftScale, lbFSScale},
        {knbInstrFreqShift, lbInstrFreqShift}, {knbWaveFreqShift, lbWaveFreqShift}, {knbWaveDefVol, lbWaveDefVol},
        {knbWaveVol, lbWaveVol},             {knbQuality, lbQuality}};
    for (const auto& [k, label] : labels)
        if (k == knob) return label;
    return nullptr;
}

// Shows a stored value without calling OnValueChanging here, unlike MoveKnobTo. With a range of 0
// to 10, a stored 12 puts the knob at 10 while the label describes 12.
void TfrmMain::SetKnobFromModel(TKnob* knob, double value) {
    // Undoes the disabling that ShowNoKnobValue left behind when there was no value to show.
    knob->SetEnabled(true);
    TKnobParamValueHolder* track = knob->TrackVal();
    if (track->StateType() == knobDisabled) return;
    // A value beyond the knob's range puts the knob at its end and stays in the model as it
    // is; the label tells the value the model holds.
    track->UpdateValue(std::clamp(value, track->GetMin(), track->GetMax()));
    if (TLabel* label = KnobValueLabel(knob)) {
        AnsiString text;
        DescribeKnobValue(knob, text, value);
        label->SetCaption(text);
    }
}

// The order matters: SetKnobFromModel enables the knob and writes a caption for zero, so the dash
// and the disabling have to come after it.
void TfrmMain::ShowNoKnobValue(TKnob* knob) {
    SetKnobFromModel(knob, 0);
    if (TLabel* label = KnobValueLabel(knob)) label->SetCaption("-");
    knob->SetEnabled(false);
}

// The two arguments are judged separately. An empty slot disables the profile's controls, but the
// note shift belongs to the instrument's header and stays editable as long as an instrument is
// shown.
void TfrmMain::ShowProfileControls(const vInstr* instr, const vProf* profile) {
    if (profile) {
        SetKnobFromModel(knbNoteFade, profile->record.noteFade);
        SetKnobFromModel(knbGlideSpeed, profile->record.glideSpeed);
        SetKnobFromModel(knbNotePanRandOff, profile->record.randomPanOffset);
        SetKnobFromModel(knbNotePanRandScale, profile->record.randomPanScale);
        SetKnobFromModel(knbFreqShiftScale, profile->record.freqShiftScale);
    } else {
        for (TKnob* knob : {knbNoteFade, knbGlideSpeed, knbNotePanRandOff, knbNotePanRandScale, knbFreqShiftScale})
            ShowNoKnobValue(knob);
    }
    for (TControl* control : std::initializer_list<TControl*>{cbNeedUserLoop, cbNeedSustain, cbTempoSync, cbRandomPan,
                                                              cbRandomPanK, bbCurveActive})
        control->SetEnabled(profile != nullptr);
    if (instr) SetKnobFromModel(knbInstrFreqShift, instr->header.freqShift);
    else ShowNoKnobValue(knbInstrFreqShift);
}

// Applies a value the way an edit does: the handler runs first and stores it, then the knob moves.
// The handler takes the value by reference, so a change it makes is what the knob shows. A value
// that equals the present one after clamping returns early, without a store or a modified mark.
void TfrmMain::MoveKnobTo(TKnob* knob, double value) {
    TKnobParamValueHolder* track = knob->TrackVal();
    if (track->StateType() == knobDisabled) return;
    value = std::clamp(value, track->GetMin(), track->GetMax());
    if (value == track->GetValue()) return;
    if (track->OnValueChanging) track->OnValueChanging(track, value);
    track->UpdateValue(value);
}

// Fills the panel in one pass from the current curve kind and profile slot. No instrument, or no
// curve for the slot, leads to the cleared state instead.
void TfrmMain::RefreshProfileProps() {
    vInstr* instr = GetShownInstr();
    if (!instr) {
        ClearProfileProps();
        ShowProfileControls(nullptr, nullptr);
        RefreshFilterCurveButtons();
        return;
    }
    TChartExt* view = CurveEd ? CurveEd->chCurves : nullptr;
    // PaintLock is a count, so fills may nest; the curve view is repainted only when the outermost
    // one brings it back to zero.
    if (view) ++view->PaintLock;
    try {
        // The curve of the current slot; its flags are those of the curve in the slot the
        // panel edits, which is the same one whenever the current slot holds a profile.
        vParamCurve* curve = instr->GetProfileCurve(CurCurveKind, CurProf);
        if (!curve) {
            ClearProfileProps();
        } else {
            sbSelectCurve->SetVisible(true);
            lbCurveName->SetVisible(true);
            if (CurveEd) {
                CurveEd->SetCurve(GetCurveKindName(CurCurveKind), curve, false);
                CurveEd->SetValueRange(curve->record.maximum, curve->record.minimum);
            }
            // The curve may outlive this form (another instance's editor shows it too).
            curve->ownerCallback = [this, alive = std::weak_ptr<bool>(alive_)](uint8_t kind, vParamCurve* changed,
                                                                              double value) {
                if (alive.lock()) CurveChanged(kind, changed, value);
            };
            // The on state comes from the current slot alone, with no fallback to the default
            // profile, so an empty slot shows its curve as off.
            const vProf* current = GetCurrentProfile();
            ShowCurveOn(current && (current->record.curveFlags & static_cast<uint32_t>(CurCurveKind)) != 0);
            const uint8_t flags = curve->record.flags;
            SetCheckedQuiet(cbNeedSustain, flags & vCurveRecord::kSustain);
            SetCheckedQuiet(cbNeedUserLoop, flags & vCurveRecord::kLoop);
            SetCheckedQuiet(cbTempoSync, flags & vCurveRecord::kTempoSync);
            if (Sampler) SetCurveTempo(Sampler->beatSeconds);
            // The byte is read as signed: a stored 255 is shown as -1.
            lbInstrVstChan->SetCaption(AnsiString(std::to_string(static_cast<int8_t>(instr->header.outputPair)).c_str()));
            // Set with their handlers: a changed state is written back.
            cbRandomPan->SetChecked(current && ReadWhole(current->record.randomPan) != vProfRecord::kRandomPanOff);
            cbRandomPanK->SetChecked(current && current->record.keyBasedPan != 0);
            lbCurveName->SetCaption(GetCurveKindName(CurCurveKind));
            // The filter type and the two filter curve buttons appear only while a filter curve is
            // shown.
            ShowFilterControls(CurCurveKind == vProf::kCutoff || CurCurveKind == vProf::kResonance);
            if (CurveEd) CurveEd->SetShownCurveZones(cbNeedSustain->Checked(), cbNeedUserLoop->Checked());
            // The play pointers on the curve editor are updated only while this is set and the
            // curve is on.
            CurveInsts = Sampler ? Sampler->GetCurveInsts(CurCurveKind) : nullptr;
        }
        ShowProfileControls(instr, GetCurrentProfile());
    } catch (...) {
        // A failing fill leaves the panel as far as it got.
    }
    // Placed after the catch, so a fill that failed still gives its paint lock back.
    if (view && --view->PaintLock == 0) view->Repaint();
    RefreshFilterCurveButtons();
}

// Empties the curve editor only if the curve it shows belongs to this instrument. Call it while
// the instrument still exists, since the instrument itself is asked about the ownership.
void TfrmMain::ReleaseCurveOf(const vInstr* instr) {
    if (CurveEd && CurveEd->Curve && instr && instr->OwnsCurve(CurveEd->Curve)) CurveEd->SetCurve("", nullptr, true);
}

// The boxes are cleared with their handlers in place. For an empty slot the sustain, loop and
// random pan handlers find no current profile and store nothing.
void TfrmMain::ClearProfileProps() {
    for (TCheckBox* box : {cbNeedUserLoop, cbNeedSustain, cbTempoSync}) box->SetChecked(false);
    ShowCurveOn(false);
    sbSelectCurve->SetVisible(false);
    lbCurveName->SetVisible(false);
    cbRandomPan->SetChecked(false);
    cbRandomPanK->SetChecked(false);
    ShowFilterControls(false);
    if (CurveEd) CurveEd->SetCurve("", nullptr, false);
}

// Names the filter of the same profile that miFiltType1Click edits. Without a profile the last
// caption stays.
void TfrmMain::RefreshFilterLabel() {
    if (const vProf* profile = GetPanelProfile()) lbFilterType->SetCaption(GetFilterKindName(profile->record.filterKind));
}

void TfrmMain::RefreshProfileAndFilter() {
    RefreshProfileProps();
    RefreshFilterLabel();
}

// The cutoff button's state alone decides both pictures, so one shows as on and the other as off.
// A button is redrawn only when its picture changes.
void TfrmMain::RefreshFilterCurveButtons() {
    const bool cutoff = sbCutoffCurve->Down();
    TBitmap* cutoffPicture = cutoff ? imgCutoffOn : imgCutoffOff;
    TBitmap* resPicture = cutoff ? imgResOff : imgResOn;
    if (sbCutoffCurve->Glyph != cutoffPicture) {
        sbCutoffCurve->Glyph = cutoffPicture;
        sbCutoffCurve->Invalidate();
    }
    if (sbResCurve->Glyph != resPicture) {
        sbResCurve->Glyph = resPicture;
        sbResCurve->Invalidate();
    }
}

void TfrmMain::ShowFilterControls(bool visible) {
    for (TControl* control : std::initializer_list<TControl*>{sbFilterType, lbFilterType, sbResCurve, sbCutoffCurve})
        control->SetVisible(visible);
}

// Changes only what is shown. The profile's flag is stored by cbCurveActiveClick, which reads this
// state back through IsCurveOn.
void TfrmMain::ShowCurveOn(bool on) {
    ShownCurveOn = on;
    bbCurveActive->Glyph = on ? imgCurveAct : imgCurveOff;
    bbCurveActive->Invalidate();
}

bool TfrmMain::IsCurveOn() const { return ShownCurveOn; }

// One menu item stands for both filter curves and is ticked if either is on. Without a profile the
// ticks stay as they were.
void TfrmMain::CheckCurveMenu() {
    const vProf* profile = GetShownInstr() ? GetCurrentProfile() : nullptr;
    if (!profile) return;
    const uint32_t flags = profile->record.curveFlags;
    miVolC->Checked = flags & vProf::kVolume;
    miPanning->Checked = flags & vProf::kPanning;
    miPitch->Checked = flags & vProf::kPitch;
    miResFilt->Checked = flags & (vProf::kCutoff | vProf::kResonance);
}

// The labels' bold style is the state read here, so callers set it first. The lock spans both
// visibility changes.
void TfrmMain::RefreshOptionPages() {
    const vUpdateLock lock(pnlC);
    pnlOpt1->SetVisible(IsBold(lbOpt1));
    pnlAddOpt->SetVisible(IsBold(lbOpt2));
}

// Both labels are set before the pages are refreshed. The last call stores the shown on/off state
// in the current profile, if there is one.
void TfrmMain::imgOpt1Click(TObject*) {
    SetBold(lbOpt1, true);
    SetBold(lbOpt2, false);
    RefreshOptionPages();
    cbCurveActiveClick(nullptr);
}

void TfrmMain::imgOpt2Click(TObject*) {
    SetBold(lbOpt1, false);
    SetBold(lbOpt2, true);
    RefreshOptionPages();
    cbCurveActiveClick(nullptr);
}

void TfrmMain::sbSelectCurve2Click(TObject*) {
    const TPoint at = Mouse->CursorPos();
    popmCurvesSel->Popup(at.X, at.Y);
}

// The item's tag is the curve kind itself. The menu has one filter item, so a cutoff tag becomes
// resonance when the resonance button is down.
void TfrmMain::miVolCClick(TObject* Sender) {
    const auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    CurCurveKind = item->Tag;
    if (CurCurveKind == vProf::kCutoff && sbResCurve->Down()) CurCurveKind = vProf::kResonance;
    Core->SetModified(1);
    RefreshProfileProps();
}

void TfrmMain::sbFilterTypeClick(TObject*) {
    const TPoint at = Mouse->CursorPos();
    popmFilterType->Popup(at.X, at.Y);
}

// Writes to the panel's profile, so with an empty current slot the default profile's filter
// changes, the same one the label names.
void TfrmMain::miFiltType1Click(TObject* Sender) {
    const auto* item = dynamic_cast<TMenuItem*>(Sender);
    vProf* profile = GetPanelProfile();
    if (!item || !profile) return;
    WriteWhole(profile->record.filterKind, static_cast<uint8_t>(item->Tag));
    SetInstrModified(true, false);
    RefreshFilterLabel();
}

// Brings the curve kind in line with the two filter buttons. With another kind shown, neither
// branch applies and the panel is only refreshed.
void TfrmMain::sbResCurve2Click(TObject*) {
    if (CurCurveKind == vProf::kCutoff && !sbCutoffCurve->Down()) CurCurveKind = vProf::kResonance;
    else if (CurCurveKind == vProf::kResonance && sbCutoffCurve->Down()) CurCurveKind = vProf::kCutoff;
    RefreshProfileProps();
    RefreshFilterCurveButtons();
}

// The shown state is flipped first, because cbCurveActiveClick stores whatever IsCurveOn then
// answers.
void TfrmMain::bbCurveActiveClick(TObject*) {
    ShowCurveOn(!IsCurveOn());
    cbCurveActiveClick(nullptr);
    Core->SetModified(1);
}

// The curve kind serves as a bit mask here. With flags 5 and kind 4, switching off stores 1 and
// switching on again stores 5, so the other curves keep their state.
void TfrmMain::cbCurveActiveClick(TObject*) {
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    const uint32_t bit = static_cast<uint32_t>(CurCurveKind);
    const uint32_t flags = profile->record.curveFlags;
    WriteWhole(profile->record.curveFlags, IsCurveOn() ? flags | bit : flags & ~bit);
}

// Serves both boxes and their labels. A label click only flips its box and returns.
void TfrmMain::cbNeedSustainClick(TObject* Sender) {
    if (Sender == lbSustain) cbNeedSustain->SetChecked(!cbNeedSustain->Checked());
    if (Sender == lbUserLoop) cbNeedUserLoop->SetChecked(!cbNeedUserLoop->Checked());
    if (Sender == lbSustain || Sender == lbUserLoop) return;  // the box's own click did the rest
    // Only with a profile in the current slot: clearing the panel for an empty slot must
    // not write the default profile's curve.
    vProf* profile = GetCurrentProfile();
    vParamCurve* curve = profile ? profile->GetCurve(CurCurveKind) : nullptr;
    if (!curve) return;
    // Both flags are written from the boxes, whichever was clicked. They are two separate stores,
    // so a voice may see the first before the second.
    SetFlag(curve->record.flags, vCurveRecord::kSustain, cbNeedSustain->Checked());
    SetFlag(curve->record.flags, vCurveRecord::kLoop, cbNeedUserLoop->Checked());
    if (CurveEd) CurveEd->SetShownCurveZones(cbNeedSustain->Checked(), cbNeedUserLoop->Checked());
    SetInstrModified(true, false);
}

void TfrmMain::cbRandomPanClick(TObject* Sender) {
    if (Sender == lbRandomPan) {
        cbRandomPan->SetChecked(!cbRandomPan->Checked());
        return;
    }
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    // Here zero means on and kRandomPanOff means off; the fill reads any value but kRandomPanOff
    // as checked.
    WriteWhole(profile->record.randomPan, cbRandomPan->Checked() ? uint8_t{0} : vProfRecord::kRandomPanOff);
    SetInstrModified(true, false);
}

void TfrmMain::cbRandomPanKClick(TObject* Sender) {
    if (Sender == lbRandomPanK) {
        cbRandomPanK->SetChecked(!cbRandomPanK->Checked());
        return;
    }
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    // The opposite sense to randomPan: zero is off, and the fill takes any other value as checked.
    WriteWhole(profile->record.keyBasedPan, static_cast<uint8_t>(cbRandomPanK->Checked() ? 1 : 0));
    SetInstrModified(true, false);
}

namespace {

// The text is made from the knob's double, not from the float stored in the profile.
void ShowProfileKnobValue(TfrmMain& form, TKnob* knob, TLabel* label, double v) {
    if (!label) return;
    AnsiString text;
    form.DescribeKnobValue(knob, text, v);
    label->SetCaption(text);
}

}  // namespace

// Without a current profile the change is dropped, so an empty slot never alters the default
// profile. The other profile knobs follow the same pattern.
void TfrmMain::knbNoteFadeChanging(TObject*, double& v) {
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    WriteWhole(profile->record.noteFade, static_cast<float>(v));
    Core->SetModified(1);
    ShowProfileKnobValue(*this, knbNoteFade, lbNoteFade, v);
}

void TfrmMain::knbGlideSpeedChanging(TObject*, double& v) {
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    WriteWhole(profile->record.glideSpeed, static_cast<float>(v));
    Core->SetModified(1);
    ShowProfileKnobValue(*this, knbGlideSpeed, lbGlideSpeed, v);
}

// This knob and the scale knob below have no value label, so only the store and the modified mark
// remain.
void TfrmMain::knbNotePanRandOffChanging(TObject*, double& v) {
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    WriteWhole(profile->record.randomPanOffset, static_cast<float>(v));
    Core->SetModified(1);
}

void TfrmMain::knbNotePanRandScaleChanging(TObject*, double& v) {
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    WriteWhole(profile->record.randomPanScale, static_cast<float>(v));
    Core->SetModified(1);
}

void TfrmMain::knbFreqShiftScaleChanging(TObject*, double& v) {
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    WriteWhole(profile->record.freqShiftScale, static_cast<float>(v));
    Core->SetModified(1);
    ShowProfileKnobValue(*this, knbFreqShiftScale, lbFSScale, v);
}

// Accepts only the knob's own value holder as sender, which is what MoveKnobTo passes. The value
// goes to the instrument's header, so no profile is needed.
void TfrmMain::knbInstrFreqShiftChanging(TObject* Sender, double& v) {
    vInstr* instr = GetShownInstr();
    if (!instr || Sender != knbInstrFreqShift->TrackVal()) return;
    WriteWhole(instr->header.freqShift, static_cast<float>(v));
    Core->SetModified(1);
    ShowProfileKnobValue(*this, knbInstrFreqShift, lbInstrFreqShift, v);
}

void TfrmMain::lbInstrVstChanClick(TObject*) {
    const TPoint at = Mouse->CursorPos();
    popmTracktSel->Popup(at.X, at.Y);
}

// The caption follows the chosen item even when no instrument is shown to store it in.
void TfrmMain::N001Click(TObject* Sender) {
    const auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    lbInstrVstChan->SetCaption(AnsiString(std::to_string(item->Tag).c_str()));
    vInstr* instr = GetShownInstr();
    if (!instr) return;
    // A tag of -1 is stored as 255, which RefreshProfileProps turns back into -1. The store comes
    // before UpdateTables, so that call already finds the new pair in the header.
    WriteWhole(instr->header.outputPair, static_cast<uint8_t>(item->Tag));
    instr->UpdateTables();
    SetInstrModified(true, false);
}
