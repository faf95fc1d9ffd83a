// The main form's side of the keyboards: the computer keys that play notes (the form sees
// every key first), the list browser's key, the keyboard's range buttons and its marker.
#include "controls/charts/chart_ext.h"
#include "controls/grids/v_string_grid.h"
#include "controls/knobs/knob.h"
#include "editor/main_form/main_form.h"
#include "editor/object_library/object_library_form.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/shared_records.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/sample.h"
#include "keyboard_form.h"
#include "platform/win/input/user_input.h"

namespace {

constexpr WORD kBackQuote = 192;
constexpr int kComputerKeyVelocity = 127;

bool FunctionKeyHeld() {
    for (int key = VK_F1; key <= VK_F12; ++key)
        if (GetKeyState(key) < 0) return true;
    return false;
}

void FocusWhenPossible(TWinControl* control) {
    if (control && control->CanFocus()) control->SetFocus();
}

}  // namespace

bool TfrmMain::ListCellEditing() const {
    return sgIList->EditorMode() || sgWList->EditorMode() || sgPList->EditorMode();
}

void TfrmMain::FormKeyDown(TObject*, WORD& Key, TShiftState) {
    if (ListCellEditing() || ObjLib->WantsKeys()) return;
    const WORD saved = Key;
    // A held function key makes the key play and toggle nothing; the control still gets it.
    const bool functionHeld = FunctionKeyHeld() && !ObjLib->GroupListFocused();
    if (functionHeld) Key = 0;
    if (Key == VK_SUBTRACT || Key == VK_ADD) {
    } else if (Key == kBackQuote) {
        sbShowLoaderClick(this);
        if (ObjLib->Visible())
            FocusWhenPossible(ObjLib->scbOList);
        else
            FocusWhenPossible(sgIList);
    } else if (Key != 0 && !ObjLib->GroupListFocused()) {
        short key = static_cast<short>(Key);
        if (Key == VK_MULTIPLY) key = '*';
        if (Key == VK_DIVIDE) key = '/';
        const int note = KeyMap.Press(Key, key);
        if (note >= 0) Keyb->NoteOn(note, kComputerKeyVelocity, true);
    }
    if (functionHeld) Key = saved;
}

void TfrmMain::FormKeyUp(TObject*, WORD& Key, TShiftState) {
    if (ListCellEditing()) {
        // The key is the cell editor's, but a note its press started still ends.
        const int note = KeyMap.Release(Key, false);
        if (note >= 0) Keyb->NoteOff(note, kComputerKeyVelocity);
        return;
    }
    const bool functionHeld = FunctionKeyHeld();
    // Under a held function key only a note the key started stops.
    const int note = KeyMap.Release(Key, !functionHeld);
    if (functionHeld) Key = 0;
    if (note >= 0) Keyb->NoteOff(note, kComputerKeyVelocity);
}

void TfrmMain::NoteMarkerMoved(int& note) {
    vSample* sample = GetCurrentSample();
    if (!sample) return;
    // Voices read the base value while it is dragged.
    WriteWhole(sample->header.baseValue, vSampleHeader::kBaseNoteOrigin - note);
    SetInstrModified(true, true);
    // The note-shift label and the spectrum's note line follow the new base note.
    double shift = sample->header.freqShift;
    knbWaveFreqShiftChanging(knbWaveFreqShift->TrackVal(), shift);
}

void TfrmMain::sbShowAllOct2Click(TObject*) {
    Keyb->ch1->BottomAxis()->SetMinMax(0, 120);
    Keyb->PushToLinked = true;
}

void TfrmMain::sbMainOcts2Click(TObject*) {
    Keyb->ch1->BottomAxis()->SetMinMax(24, 84);
    Keyb->PushToLinked = true;
}

void TfrmMain::miExtLoaderClick(TObject*) { pnlB->SetVisible(!pnlB->Visible()); }

void TfrmMain::bbKeybButtonPress(TObject*) {
    pnlB->SetVisible(!pnlB->Visible());
    if (!Sampler) return;
    const uint8_t shown = pnlB->Visible() ? 1 : 0;
    ChangeHardSet(*Sampler, [shown](HardSetRecord& set) { set.keyboardPanel = shown; });
    if (Sampler->dummyForm) Sampler->dummyForm->cfgChanged = true;
    NeedStoreGuiState = true;
}
