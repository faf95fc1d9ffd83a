// The main form's base tone: the reference instrument of the configuration, doubled on
// every note while "Play base tone" is on, with a test note every half second.
#include "editor/main_form/main_form.h"
#include "editor/settings/path_field.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/shared_records.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/live_edit/whole_field.h"
#include "platform/vcl/controls/timer.h"


namespace {

constexpr int kToneNote = 48;
constexpr int kToneVelocity = 127;

}  // namespace

void TfrmMain::sbBrowseToneBaseClick(TObject*) {
    if (!Sampler || !dlgOpenInstrOrWave->Execute()) return;
    bool copied = false;
    ChangeHardSet(*Sampler, [&](HardSetRecord& set) { copied = CopyPathField(set.baseTonePath, dlgOpenInstrOrWave->FileName); });
    if (!copied) return;
    ApplyConfig(Sampler->formCfg);
    ShowBaseToneName();
    if (Sampler->dummyForm) Sampler->dummyForm->cfgChanged = true;
}

void TfrmMain::bbPlayBaseToneClick(TObject*) {
    if (!Sampler) return;
    const bool on = !timerToneTest->Enabled();
    bbPlayBaseTone->SetDown(on);
    WriteWhole(Sampler->baseToneDoubling, on);
    timerToneTest->SetEnabled(on);
    if (!on) AuditionNoteOff(kToneNote, kToneVelocity);
}

void TfrmMain::timerToneTestTimer(TObject*) {
    AuditionNoteOff(kToneNote, kToneVelocity);
    // A negative note plays without taking the focus.
    AuditionNoteOn(-kToneNote, kToneVelocity);
}

void TfrmMain::sbClearUsedCountClick(TObject*) {
    if (Sampler) Sampler->ClearUsageInfo();
    RefreshWaveProps();
}
