/*
 * Passes what the curve and wave editors report or ask on to the main form, and gives curve and
 * filter kinds their label texts. Both editors end at the one vMainCore; the wave editor reaches
 * it through vWaveCore, which forwards each call and adds the mark for changed waves.
 */
#include "main_core.h"

#include "main_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/live_edit/whole_field.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "storage/system/message_boxes.h"

void vMainCore::NotifyChanged(int) { Form->NeedRefreshSave = true; }

void vMainCore::ShowCurveMenu(int which) {
    if (which != 0 || !Form->popmCurvesSel) return;
    const TPoint at = Mouse->CursorPos();
    Form->popmCurvesSel->Popup(at.X, at.Y);
}

void vMainCore::SetModified(int value) {
    vMainCoreLink::SetModified(value);  // the idle pass then brings the editors' zones up to date
    // Filling the controls raises the same notifications as an edit, so the lock keeps a mere
    // display from marking the instrument.
    if (!Updating) Form->SetInstrModified(true, false);
    Form->NeedRefreshSave = value != 0;
}

void vWaveCore::SetModified(int value) {
    core_.SetModified(value);
    // A value of 0 clears the state and must not mark the wave as changed.
    if (value != 0) core_.Form->SetInstrModified(false, true);
}

bool vMainCore::MenuAnswerStands() { return Form->AnswerStands("nothing was done"); }

double vMainCore::GetTickTime() { return Form->Sampler ? ReadWhole(Form->Sampler->tickSeconds) : 0.0; }

void vMainCore::ShowStop(const AnsiString& text) { StopMessage(text, "Stop"); }

AnsiString GetCurveKindName(int kind) {
    switch (kind) {
        case 1: return "Volume";
        case 2: return "Panning";
        case 4: return "Pitch";
        case 8:
        case 16: return "Filter";
        default: return "None";
    }
}

AnsiString GetFilterKindName(int kind) {
    switch (kind) {
        case 0: return "2Pole";
        case 1: return "MoogVar2";
        default: return "None";
    }
}
