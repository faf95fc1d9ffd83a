// The main form's base tone: the reference instrument of the configuration, doubled on
// every note while "Play base tone" is on, with a test note every half second.
#include "editor/main_form/main_form.h"
#include "editor/settings/path_field.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/vcl/controls/timer.h"

#include <atomic>

namespace {

constexpr int kToneNote = 48;
constexpr int kToneVelocity = 127;

}  // namespace

void TfrmMain::sbBrowseToneBaseClick(TObject*) {
    if (!Sampler || !dlgOpenInstrOrWave->Execute()) return;
    if (!CopyPathField(Sampler->hardSet.baseTonePath, dlgOpenInstrOrWave->FileName)) return;
    ApplyConfig(Sampler->formCfg);
    ShowBaseToneName();
    if (Sampler->dummyForm) Sampler->dummyForm->cfgChanged = true;
}

void TfrmMain::bbPlayBaseToneClick(TObject*) {
    if (!Sampler) return;
    const bool on = !timerToneTest->Enabled();
    bbPlayBaseTone->SetDown(on);
    std::atomic_ref<bool>(Sampler->baseToneDoubling).store(on, std::memory_order_relaxed);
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
