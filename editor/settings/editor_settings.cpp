// The configuration shown on the form, the browser state kept in the editor settings
// record, and saving the changes of a folder library.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "dropped_zones.h"
#include "editor/item_files/delayed_samples.h"
#include "editor/item_files/failed_load.h"
#include "controls/knobs/knob.h"
#include "editor/lists/list_texts.h"
#include "editor/item_files/item_file_save.h"
#include "editor/main_form/main_form.h"
#include "engine/host_interface/shared_records.h"
#include "path_field.h"
#include "editor/object_library/object_library_form.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/registry_settings.h"
#include "engine/host_interface/restore_holds.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "storage/system/message_boxes.h"

namespace {

AnsiString Printed(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return AnsiString(text);
}

// Writes the changes of the folder library: what could not be written stays modified (the
// button and the close question still offer it), and `failure` says what failed.
bool SaveFolderChanges(vSampler& sampler, vSampler::vLibraryFailure& failure) {
    // Waves still on disk only are read whole before their folders are written.
    const vReadsKeepPainting painting;
    return sampler.SaveChanges(&failure);
}

// A wave's file that did not read whole is named with why; that file stays as it was.
void ReportFailedChanges(const vSampler::vLibraryFailure& failure) {
    if (failure.read == vSampleReads::vWholeRead::kRead) ReportFailedSave(failure.file, failure.error);
    else ReportFailedRead(failure.file, failure.read, failure.error);
}

}  // namespace

void TfrmMain::ApplyConfig(const FormCfgRecord& record, bool openingRun) {
    if (!Sampler) return;
    const HardSetRecord config = HardSetOf(*Sampler);
    cbUseLetters->SetChecked(config.useLetters != 0);  // 1
    cbAutoloadToEditor->SetChecked(config.autoLoadInstrument != 0);
    cbAutoShiftDown->SetChecked(config.shiftDownCursor != 0);
    pnlB->SetVisible(config.keyboardPanel != 0);  // 2

    const int tickLength = config.tickLength;  // 3
    TKnobParamValueHolder* track = knbQuality->TrackVal();
    if (track->StateType() != knobDisabled) {
        double limited = std::fmin(std::fmax(tickLength, track->GetMin()), track->GetMax());
        if (limited != track->GetValue()) {
            if (track->OnValueChanging) track->OnValueChanging(knbQuality, limited);
            track->UpdateValue(limited);
        }
    }
    double unlimited = tickLength;  // 4
    knbQualityChanging(knbQuality, unlimited);
    pnlB->SetVisible(config.keyboardPanel != 0);  // 5

    Sampler->LoadBaseToneInstr(false);  // 6
    ShowBaseToneName();
    if (openingRun) {  // 7
        if (record.listPath[0] != '\0') ObjLib->OpenList(ReadPathField(record.listPath), true);
        ObjLib->SelectRows(record.groupRow, record.objectRow);
    }
    if (Sampler->dummyForm) Sampler->dummyForm->cfgChanged = false;  // 8
}

void TfrmMain::StoreGuiState(FormCfgRecord& record) {
    CopyPathField(record.listPath, ObjLib->Lib.FileName);
    record.groupRow = ObjLib->sgGList->Row();
    record.objectRow = ObjLib->sgOList->Row();
}

std::set<const vInstr*> TfrmMain::ListedInstruments() const {
    std::set<const vInstr*> listed;
    if (!Sampler) return listed;
    // Through the bank tables, not the libraries' lists of instruments: a host restores a bank
    // on a thread of its own, which changes those lists meanwhile. What the tables show stays
    // while the form's pass lasts (vFormPass).
    for (const vInstrLibrary* library : {Sampler->ownLibrary.get(), Sampler->activeLibrary.load()})
        for (int32_t bank = 0; library && bank < library->GetBankCount(); ++bank)
            for (int32_t program = 0; program < vInstrLibrary::kProgramCount; ++program)
                if (const vInstr* instr = library->GetInstr(bank, program)) listed.insert(instr);
    return listed;
}

std::set<const vInstr*> TfrmMain::UnsavedInstruments() const {
    std::set<const vInstr*> unsaved;
    for (const vInstr* instr : ListedInstruments())
        if (instr->bodyModified || instr->wavesModified) unsaved.insert(instr);
    return unsaved;
}

int TfrmMain::UnsavedCount() const { return static_cast<int>(UnsavedInstruments().size()); }

void TfrmMain::RefreshSaveButton() {
    // A zone line's move held back is an edit to save too: the click writes it first.
    sbSaveChanges->SetEnabled(UnsavedCount() > 0 || (WaveEd && WaveEd->ZonesUnwritten()));
    NeedRefreshSave = false;
}

void TfrmMain::sbSaveChangesClick(TObject*) {
    if (!HasLibraryPath()) return;
    if (!Sampler->diskLibrary) {
        WarnMessage("Changes can`t be saved to this kind of bank (sf2...)", "Warning");
        return;
    }
    // Zones the folder's wave files cannot keep are named before they are lost.
    if (const AnsiString dropped = ZonesTheSaveDrops(UnsavedInstruments()); !dropped.IsEmpty()) {
        const vModelStamp asked = vModelStamp::Of(Sampler);
        if (!AskYesNo(dropped + "\n\nSave anyway ?", "Warning") || !AnswerStands(asked, "nothing was saved")) return;
    }
    vSampler::vLibraryFailure failure;
    if (!SaveFolderChanges(*Sampler, failure)) ReportFailedChanges(failure);
    RefreshSaveButton();
}

void TfrmMain::AskSaveUnsaved() {
    const std::set<const vInstr*> unsaved = UnsavedInstruments();
    const int count = static_cast<int>(unsaved.size());
    if (count <= 0 || !IsFolderLibrary()) return;
    const AnsiString dropped = ZonesTheSaveDrops(unsaved);
    // The instruments counted stay until the answer and its save are done: a restore into their
    // libraries waits for them (the host's saves and its other calls go ahead), not for a box
    // that reports the save's failure.
    const vModelStamp asked = vModelStamp::Of(Sampler);
    std::optional<vRestoreHold> restores(std::in_place, std::vector<const vInstrLibrary*>{asked.own, asked.active});
    if (!AskYesNo((dropped.IsEmpty() ? AnsiString() : dropped + "\n\n") + NumberedName("You have ", count) +
                      " unsaved instruments, save ?",
                  "") ||
        !AnswerStands(asked, "nothing was saved"))
        return;
    if (!IsFolderLibrary()) {
        restores.reset();
        sbSaveChangesClick(nullptr);
        return;
    }
    vSampler::vLibraryFailure failure;
    const bool saved = SaveFolderChanges(*Sampler, failure);
    restores.reset();
    if (!saved) ReportFailedChanges(failure);
    RefreshSaveButton();
}

void TfrmMain::DescribeKnobValue(TObject* Sender, AnsiString& text, double v) {
    if (Sender == knbNoteFade || Sender == knbNoteFade->TrackVal()) {
        text = Printed("%0.2f sec", v);
    } else if (Sender == knbQuality || Sender == knbQuality->TrackVal()) {
        const TKnobParamValueHolder* track = knbQuality->TrackVal();
        const int percent = static_cast<int>(std::trunc(100 - 100 * v / (track->GetMax() - track->GetMin() + 1) + 1));
        char printed[32];
        std::snprintf(printed, sizeof printed, "%d%%", percent);
        text = AnsiString(printed);
    } else {
        text = Printed("%0.2f", v);
    }
}

void TfrmMain::knbQualityChanging(TObject*, double& v) {
    if (v == 0) v = 1;
    if (Sampler) {
        const int tickLength = static_cast<int>(std::trunc(v));
        ChangeHardSet(*Sampler, [tickLength](HardSetRecord& set) { set.tickLength = tickLength; });
        Sampler->RequestTiming(tickLength);
        if (Sampler->dummyForm) Sampler->dummyForm->cfgChanged = true;
    }
    AnsiString text;
    DescribeKnobValue(knbQuality, text, v);
    lbQuality->SetCaption(text);
}

void TfrmMain::cbUseLettersClick(TObject*) {
    UpdateRowLabels();
    if (!Sampler) return;
    const uint8_t on = cbUseLetters->Checked() ? 1 : 0;
    ChangeHardSet(*Sampler, [on](HardSetRecord& set) { set.useLetters = on; });
    if (Sampler->dummyForm) Sampler->dummyForm->cfgChanged = true;
    NeedStoreGuiState = true;
}

void TfrmMain::cbAutoShiftDownClick(TObject*) {
    if (!Sampler) return;
    const uint8_t on = cbAutoShiftDown->Checked() ? 1 : 0;
    ChangeHardSet(*Sampler, [on](HardSetRecord& set) { set.shiftDownCursor = on; });
    if (Sampler->dummyForm) Sampler->dummyForm->cfgChanged = true;
    NeedStoreGuiState = true;
}

void TfrmMain::cbAutoloadToEditorClick(TObject*) {
    if (!Sampler) return;
    const uint8_t on = cbAutoloadToEditor->Checked() ? 1 : 0;
    ChangeHardSet(*Sampler, [on](HardSetRecord& set) { set.autoLoadInstrument = on; });
    if (Sampler->dummyForm) Sampler->dummyForm->cfgChanged = true;
    NeedStoreGuiState = true;
}

void TfrmMain::ShowBaseToneName() {
    const AnsiString path = Sampler ? ReadPathField(HardSetOf(*Sampler).baseTonePath) : AnsiString();
    const std::string text = path.c_str();
    const size_t slash = text.find_last_of("/\\");
    lbIdealInstr->SetCaption(AnsiString(slash == std::string::npos ? text.c_str() : text.substr(slash + 1).c_str()));
    lbIdealInstr->Hint = path;
}

void TfrmMain::RefreshPropPanels() {
    pnlSetup->SetVisible(sbSetup->Down());
    pnlInstrProp->SetVisible(bbInstrProp->Down());
    pnlWaveProp->SetVisible(sbWaveProp->Down());
    pnlLibProp->SetVisible(sbLib->Down());
}
