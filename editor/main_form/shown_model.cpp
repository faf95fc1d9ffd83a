#include "shown_model.h"

#include "editor/curve_editor/curve_editor_form.h"
#include "editor/zone_map/ws_pat.h"
#include "instruments/model/instr_profile.h"
#include "main_core.h"
#include "main_form.h"

namespace {

// Through the profile list: a profile that goes has left the table already.
bool HoldsCurve(const vInstr& instr, const vParamCurve* curve) {
    for (int32_t i = 0; i < instr.profiles.GetCount(); ++i)
        if (const vInstr::vProf* profile = instr.profiles[i])
            for (const auto& own : profile->curves)
                if (own.get() == curve) return true;
    return false;
}

}  // namespace

vShownModel::vShownModel(TfrmMain* form) : form_(form), formThread_(std::this_thread::get_id()) {
    vModelViews::Add(this);
}

vShownModel::~vShownModel() { vModelViews::Remove(this); }

void vShownModel::InstrumentChanging(const vInstr* instr) {
    if (OnFormThread() && !form_->LetGoOfInstrument(instr)) return;
    showAgain_ = true;
}

void vShownModel::SampleGoing(const vSample* sample) {
    if (OnFormThread() && !form_->LetGoOfSample(sample)) return;
    showAgain_ = true;
}

bool TfrmMain::LetGoOfInstrument(const vInstr* instr) {
    if (!instr) return false;
    const bool shown = instr == shownInstr_;
    vParamCurve* curve = CurveEd ? CurveEd->Curve : nullptr;
    const bool held = curve && (shown || HoldsCurve(*instr, curve));
    if (held) CurveEd->SetCurve("", nullptr, false);
    return shown || held;
}

bool TfrmMain::LetGoOfSample(const vSample* sample) {
    bool held = false;
    for (int i = 0; i < Pats.GetCount(); ++i)
        if (Pats[i]->Sample == sample) {
            Pats[i]->Sample = nullptr;
            held = true;
        }
    for (TfrmCurveEd* view : {WaveEd, CurveEd})
        if (view && view->Sample == sample) {
            view->SetWave("", nullptr);
            held = true;
        }
    return held;
}

void TfrmMain::ShowInstrumentAgain() {
    FillInstrNames();
    // Another instrument took the shown one's place: the lists show that one.
    if (!GetShownInstr() && shownRow_ >= 0 && shownBank_ == cbBankSel->ItemIndex()) {
        ShowInstrument(shownRow_, true);
        return;
    }
    const uint8_t updating = Core->Updating;
    Core->Updating = 1;
    FillWaveAndProfileNames(true, true);
    RefreshProfileAndFilter();
    RefreshWaveProps();
    Core->Updating = updating;
}
