// The main form's wave editing: the edit menu and its buttons below the wave editor, the
// wave editor's Cut, Copy and Paste, and undo. Every command that changes the current
// wave first keeps the whole sample and the editor's view in an undo record.
#include "controls/charts/chart_ext.h"
#include "controls/images/imager.h"
#include "editor/main_form/main_form.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/samples/sample.h"
#include "platform/chart/chart_tools.h"
#include "storage/system/message_boxes.h"
#include "wave_view.h"

#include <algorithm>
#include <functional>

namespace {

// The selection of the wave editor limited to the wave. False when no frame of the wave is
// selected: for a wave with frames (the cursors lie past its end) the user is told so.
bool TakeSelection(TfrmMain& form, vSample& sample, int& first, int& last) {
    first = 0;
    last = -1;
    form.WaveEd->GetSelection(first, last);
    const int frames = vWaveCommands::FrameCount(sample);
    last = std::min(last, frames - 1);
    first = std::max(first, 0);
    if (last >= 0 && first <= last) return true;
    if (frames > 0) WarnMessage("The selection lies outside the wave: select frames of it first.", "Warning");
    return false;
}

// Keeps the sample and the view for undo; false when no record could be made, and then
// the command is not run.
bool PushUndo(vSample& sample, const char* name, const vWaveView& view) { return sample.MakeUndo(name, &view); }

// Every command that changed the wave ends here: a change of the data or an undo may have
// made, moved or replaced the sample's zones, so the zone lines are bound again from them
// (the active zone stays active when the sample still has it), and the wave is drawn again.
void ShowChangedWave(TfrmMain& form) {
    TfrmCurveEd& editor = *form.WaveEd;
    const int active = editor.ActiveZoneId();
    editor.RebuildZones();
    editor.SelectZoneById(active);
    if (editor.chCurves) editor.chCurves->Invalidate();
    form.UpdateUndoCaption(false);
}

// The frame of the commands of the edit menu: each needs a wave with frames, and one that
// works on the selection runs only when the selection holds frames of the wave.
void RunDataCommand(TfrmMain& form, const char* undoName, bool instrumentChanged, bool onSelection,
                    const std::function<void(vSample&, int, int)>& change) {
    vSample* sample = form.GetCurrentSample();
    int first = 0, last = -1;
    if (!sample || vWaveCommands::FrameCount(*sample) <= 0) return;
    if (onSelection && !TakeSelection(form, *sample, first, last)) return;
    vWaveView view;
    form.CaptureWaveView(view);
    if (!PushUndo(*sample, undoName, view)) return;
    change(*sample, first, last);
    ShowChangedWave(form);
    form.SetInstrModified(instrumentChanged, true);
}

}  // namespace

void TfrmMain::BuildWaveTools() {
    popmEdit = new TPopupMenu(this);
    popmEdit->SetName("popmEdit");
    miUndo = AddMenuItem(popmEdit, "miUndo", "Undo", [this](TObject* s) { bbUndoButtonPress(s); });
    AddMenuItem(popmEdit, "miEditLine1", "-", nullptr);
    AddMenuItem(popmEdit, "miReverse", "Reverse selection", [this](TObject* s) { bbRevButtonPress(s); });
    AddMenuItem(popmEdit, "miMaximizeVol", "Maximize volume", [this](TObject* s) { bbMaximizeVolButtonPress(s); });
    AddMenuItem(popmEdit, "miInverse", "Inverse", [this](TObject* s) { miInverseClick(s); });
    AddMenuItem(popmEdit, "miTrim", "Trim", [this](TObject* s) { bbTrimButtonPress(s); });
    AddMenuItem(popmEdit, "miFadeIn", "Fade In", [this](TObject* s) { miFadeInClick(s); });
    AddMenuItem(popmEdit, "miFadeOut", "Fade out", [this](TObject* s) { miFadeOutClick(s); });
    AddMenuItem(popmEdit, "miCreateCrossFadeLoop", "Convert Loop to CrossFade",
                [this](TObject* s) { miCreateCrossFadeLoopClick(s); });

    // The buttons stand on the strip below the wave editor, right of the voice count.
    struct Button {
        TSpeedButton** field;
        const char *name, *caption, *hint;
        void (TfrmMain::*press)(TObject*);
    };
    const Button buttons[] = {
        {&bbEdit, "bbEdit", "E", "Edit menu", &TfrmMain::bbEditButtonPress},
        {&bbUndo, "bbUndo", "U", "Undo", &TfrmMain::bbUndoButtonPress},
        {&bbRev, "bbRev", "R", "Reverse selection", &TfrmMain::bbRevButtonPress},
        {&bbMaximizeVol, "bbMaximizeVol", "M", "Maximize volume", &TfrmMain::bbMaximizeVolButtonPress},
        {&bbTrim, "bbTrim", "T", "Trim", &TfrmMain::bbTrimButtonPress},
    };
    int left = 64;
    for (const Button& b : buttons) {
        auto* button = new TSpeedButton(this);
        button->SetName(b.name);
        button->SetParent(imgMainImg);
        button->SetCaption(b.caption);
        button->Hint = b.hint;
        button->ShowHint = true;
        button->SetBounds(left, 3, 27, 27);
        button->OnClick = [this, press = b.press](TObject* s) { (this->*press)(s); };
        *b.field = button;
        left += 29;
    }
    WaveEd->OnEditCommand = [this](TMenuItem* item) { WaveEditMenuCommand(item); };
    UpdateUndoCaption(false);
}

void TfrmMain::UpdateUndoCaption(bool disable) {
    vSample* sample = disable ? nullptr : GetCurrentSample();
    const AnsiString name = sample ? sample->GetUndoText() : AnsiString();
    if (sample) miUndo->Caption = "Undo '" + name + "'";
    miUndo->Enabled = !name.IsEmpty();
    bbUndo->SetEnabled(miUndo->Enabled);
}

void TfrmMain::CaptureWaveView(vWaveView& view) {
    TColorLineTool* const cursors[3] = {WaveEd->ctCursor0, WaveEd->ctCursor1, WaveEd->ctCursor2};
    view = ReadWaveView(WaveEd->chCurves, cursors);
}

void TfrmMain::RestoreWaveView(const vWaveView& view) {
    TColorLineTool* const cursors[3] = {WaveEd->ctCursor0, WaveEd->ctCursor1, WaveEd->ctCursor2};
    ApplyWaveView(view, WaveEd->chCurves, cursors);
}

void TfrmMain::bbEditButtonPress(TObject*) {
    const TPoint at = Mouse->CursorPos();
    popmEdit->Popup(at.X, at.Y);
}

void TfrmMain::bbUndoButtonPress(TObject*) {
    vSample* sample = GetCurrentSample();
    if (!sample) return;
    vWaveView view;
    sample->Undo(&view);
    RestoreWaveView(view);
    ShowChangedWave(*this);
    SetInstrModified(true, true);
}

void TfrmMain::bbRevButtonPress(TObject*) {
    RunDataCommand(*this, "Reverse", false, true, [](vSample& s, int a, int b) { vWaveCommands::Reverse(s, a, b); });
}

void TfrmMain::bbMaximizeVolButtonPress(TObject*) {
    RunDataCommand(*this, "Maximize volume", false, true,
                   [](vSample& s, int a, int b) { vWaveCommands::Maximize(s, a, b); });
}

void TfrmMain::miInverseClick(TObject*) {
    RunDataCommand(*this, "Inverse", false, true, [](vSample& s, int a, int b) { vWaveCommands::Invert(s, a, b); });
}

void TfrmMain::bbTrimButtonPress(TObject*) {
    RunDataCommand(*this, "Trim", true, true, [this](vSample& s, int a, int b) {
        vWaveCommands::Trim(s, a, b);
        if (WaveEd->chCurves) WaveEd->chCurves->UndoZoom();
    });
}

void TfrmMain::miFadeInClick(TObject*) {
    RunDataCommand(*this, "Fade In", false, true, [](vSample& s, int a, int b) { vWaveCommands::Fade(s, a, b, true); });
}

void TfrmMain::miFadeOutClick(TObject*) {
    RunDataCommand(*this, "Fade Out", false, true, [](vSample& s, int a, int b) { vWaveCommands::Fade(s, a, b, false); });
}

void TfrmMain::miCreateCrossFadeLoopClick(TObject*) {
    RunDataCommand(*this, "Convert Loop to CrossFade", true, false,
                   [](vSample& s, int, int) { vWaveCommands::ConvertLoopToCrossFade(s); });
}

void TfrmMain::WaveEditMenuCommand(TMenuItem* item) {
    vSample* sample = GetCurrentSample();
    if (!sample || !item) return;
    vWaveView view;
    CaptureWaveView(view);
    const AnsiString command = item->Caption;
    int first = 0, last = -1;
    if (command == "Cut") {
        if (!TakeSelection(*this, *sample, first, last) || !PushUndo(*sample, "Cut", view)) return;
        vWaveCommands::Cut(*sample, first, last, WaveClipboard);
        WaveEd->SetPositionCursor(first);
        WaveEd->ShowCursors(true);
        ShowChangedWave(*this);
    } else if (command == "Copy") {
        if (!TakeSelection(*this, *sample, first, last)) return;
        vWaveCommands::Copy(*sample, first, last, WaveClipboard);
    } else if (command == "Paste") {
        // The position cursor names the place before a frame; one past the end appends.
        const int frames = vWaveCommands::FrameCount(*sample);
        const int at = std::clamp(WaveEd->GetPositionCursor(), 0, std::max(frames, 0));
        if (frames <= 0 || WaveClipboard.first.empty() || !PushUndo(*sample, "Paste", view)) return;
        vWaveCommands::Paste(*sample, at, WaveClipboard);
        WaveEd->SetSelection(at, at + static_cast<int>(WaveClipboard.first.size()));
        WaveEd->ShowCursors(true);
        ShowChangedWave(*this);
    }
    UpdateUndoCaption(false);
    if (command == "Delete active zone" && Sampler) Sampler->StopAllVoices();
    SetInstrModified(false, true);
}
