// Tempo-synchronised profile curves: the tempo sync box, the locked beat, the beat length
// applied to the curve view, and the hook through which the curve view's edits reach the
// cursors of the playing voices (on the audio thread: the editor only asks).
#include "controls/charts/chart_ext.h"
#include "editor/main_form/main_form.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/model/instr_profile.h"

namespace {

bool TempoSynced(const vParamCurve* curve) {
    return curve && (curve->record.flags & vCurveRecord::kTempoSync) != 0;
}

}  // namespace

void TfrmMain::SetCurveTempo(double beat) {
    if (!CurveEd) return;
    if (TempoSynced(CurveEd->Curve)) {
        if (CurveEd->BeatLength() != beat) {
            if (CurveEd->chCurves) CurveEd->chCurves->Repaint();
            CurveEd->SetBeatLength(beat);
        }
    } else if (CurveEd->BeatLength() != 0) {
        CurveEd->SetBeatLength(0);
        if (CurveEd->chCurves) CurveEd->chCurves->Repaint();
    }
}

void TfrmMain::cbTempoSyncClick(TObject* Sender) {
    if (Sender == lbTSync) {
        cbTempoSync->SetChecked(!cbTempoSync->Checked());
        return;  // the box's own click does the rest
    }
    vProf* profile = GetCurrentProfile();
    vParamCurve* curve = profile ? profile->GetCurve(CurCurveKind) : nullptr;
    if (!curve) return;
    const uint8_t flags = curve->record.flags;
    WriteWhole(curve->record.flags, static_cast<uint8_t>(cbTempoSync->Checked() ? flags | vCurveRecord::kTempoSync
                                                                                 : flags & ~vCurveRecord::kTempoSync));
    if (CurveEd && CurveEd->Curve && CurveEd->Curve->record.tempoLock == 0.0f) sbLockSyncClick(nullptr);
    if (Sampler) SetCurveTempo(Sampler->beatSeconds);
    SetInstrModified(true, false);
}

void TfrmMain::sbLockSyncClick(TObject*) {
    vProf* profile = GetShownInstr() ? GetPanelProfile() : nullptr;
    vParamCurve* curve = profile ? profile->GetCurve(CurCurveKind) : nullptr;
    if (curve && Sampler) WriteWhole(curve->record.tempoLock, Sampler->beatSeconds.load());
}

void TfrmMain::CurveChanged(uint8_t kind, vParamCurve* curve, double value) {
    if (!CurveInsts || !Sampler) return;
    if (kind == vSampler::kCurveMoved || kind == vSampler::kCurveRescaled)
        Sampler->RequestCurveChange(CurCurveKind, kind, curve, value);
}
