// The main form's base tone: the reference instrument of the configuration, doubled on
// every note while "Play base tone" is on, with a test note every half second.
#include <cstring>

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
    if (!Sampler || !dlgOpenInstrOrWave->Execute() || !AnswerStands("nothing was changed")) return;
    // A path the field cannot hold is refused in a box before the record is taken: the host's
    // threads take it too, also while the box is up.
    decltype(HardSetRecord::baseTonePath) path{};
    if (!CopyPathField(path, dlgOpenInstrOrWave->FileName)) return;
    ChangeHardSet(*Sampler, [&path](HardSetRecord& set) { std::memcpy(set.baseTonePath, path, sizeof path); });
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

void TfrmMain::StopBaseTone() {
    if (!Sampler || !Sampler->baseToneDoubling) return;
    WriteWhole(Sampler->baseToneDoubling, false);
    AuditionNoteOff(kToneNote, kToneVelocity);
}

void TfrmMain::timerToneTestTimer(TObject*) {
    // Stopped by the closing sequence, whose thread may not touch the timer.
    if (!Sampler || !Sampler->baseToneDoubling) return;
    AuditionNoteOff(kToneNote, kToneVelocity);
    // A negative note plays without taking the focus.
    AuditionNoteOn(-kToneNote, kToneVelocity);
}

void TfrmMain::sbClearUsedCountClick(TObject*) {
    if (Sampler) Sampler->ClearUsageInfo();
    RefreshWaveProps();
}
