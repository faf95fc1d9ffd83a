// Single items as files: instruments (".qdi"), profiles (".qdip"), waves (".qdis", ".wav"),
// loading any readable file as the instrument of a row, the rendered file, wave files
// dropped on the wave list, and renaming waves and profiles in place.
#include <algorithm>
#include <cerrno>
#include <memory>

#include "controls/grids/v_string_grid.h"
#include "delayed_samples.h"
#include "failed_load.h"
#include "file_exists_at.h"
#include "folder_instr_save.h"
#include "item_file_save.h"
#include "library_reference.h"
#include "profile_files.h"
#include "editor/lists/list_texts.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/main_form.h"
#include "engine/host_interface/plugin_path.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"
#include "storage/files/dfile.h"
#include "storage/files/file_system.h"
#include "storage/system/message_boxes.h"

namespace {

constexpr char kNoRenderedText[] = "Use Pattern Popup Menu Selection->Render sample to Brovanta";
// At most this many frames of a wave become an instrument (64 MB of floats a channel).
constexpr int32_t kInstrFileFrameLimit = 16777216;

// Whether the instrument's table holds the wave; compared, never followed.
bool TableHolds(const vInstr* instr, const vSample* sample) {
    for (int32_t i = 0; instr && i < instr->SampleTableLength(); ++i)
        if (instr->GetSample(i) == sample) return true;
    return false;
}

}  // namespace

void TfrmMain::SetInstrModified(bool instrument, bool waves) {
    if (!Core || Core->Updating) return;
    vInstr* instr = GetShownInstr();
    if (!instr) return;
    if (instrument) instr->bodyModified = 1;
    if (waves) instr->wavesModified = 1;
    NeedRefreshSave = true;
}

AnsiString TfrmMain::GetRenderedFileName() const { return PluginFolder() + "\\iRend\\rend.wav"; }

bool TfrmMain::SaveWaveDialog(vSample* sample) {
    vInstr* instr = sample->owner;
    // A wave whose data its library file still holds is read first.
    const auto read = [&] { return !Sampler || !instr || ReadDelayedSample(*Sampler, *instr, *sample); };
    if (!read() || !dlgSaveW->Execute() || !AnswerStands("nothing was written")) return false;
    if (!TableHolds(GetShownInstr(), sample) || !read()) return false;
    const AnsiString name = dlgSaveW->FileName;
    // Never over its file when it does not hold that file's whole present content; elsewhere
    // when the user says so. The wave is looked for again after that box.
    if (Sampler && instr && !MayWriteWaveTo(*Sampler, *instr, *sample, name)) return false;
    if (!AnswerStands("nothing was written") || !TableHolds(GetShownInstr(), sample) || !read()) return false;
    if (LowerExtension(name) != ".wav") return SaveItemFile(name, [sample](xFile& to) { return sample->SaveToFile(to) == 1; });
    const bool overItsFile = Sampler && instr && IsItsFile(*Sampler, *instr, *sample, name);
    if (sample->SaveWave(name)) {
        // Its file holds the wave now: what it held before is not asked for again.
        if (overItsFile) vSampleReads::FileWritten(*sample, name);
        return true;
    }
    ReportFailedSave(name, errno);
    return false;
}

int TfrmMain::LoadFileAsInstr(const AnsiString& path, bool fromListText) {
    vInstrLibrary* library = Library();
    if (!library || !Sampler) return 0;
    ShowInstrument(sgIList->Row() - 1, false);
    if (!vInstrLibrary::IsValidPlace(CurBank, CurInstr)) return 0;

    // The file goes into an instrument of its own; the row's instrument is replaced only
    // once that has worked.
    auto fresh = std::make_unique<vInstr>(Sampler);
    fresh->GetOrCreateProfile(0, "main");
    fresh->SetName(NameOrUntitled(BareFileName(path)));
    const AnsiString extension = LowerExtension(path);
    vLibraryReference reference;
    bool loaded = false;
    if (ParseLibraryReference(path, fromListText, reference)) {
        loaded = LoadLibraryItem(reference.file, reference.bank, fresh.get(), reference.index);
    } else if (extension == ".wav") {
        loaded = CheckWaveFile(path) && fresh->ImportFile(path, kInstrFileFrameLimit);
    } else if (extension == ".qdi") {
        dFile file;
        loaded = file.Assign(path) == 0 && fresh->LoadFromFile(file) == 1;
    } else {
        loaded = fresh->ImportFile(path, kInstrFileFrameLimit);
    }
    if (!loaded) {
        ReportFailedLoad(path);
        return 0;
    }

    vInstr* old = library->GetInstr(CurBank, CurInstr);
    vInstr* placed = fresh.release();
    library->AddInstr(placed);
    library->PlaceInstr(placed, CurBank, CurInstr);
    FillInstrNames();
    ShowInstrument(CurInstr, true);
    // Out of the table now; its voices end in every instance before it goes.
    if (old && !library->IsPlaced(old)) {
        Sampler->StopInstrumentVoices(old);
        library->DeleteInstr(old);
    }
    if (cbAutoShiftDown->Checked()) {
        int row = sgIList->Row();
        while (row < 128 && library->GetInstr(CurBank, row - 1)) ++row;
        sgIList->SetRow(row);
    }
    return 1;
}

void TfrmMain::miSaveInstrClick(TObject*) {
    vInstr* instr = ListedInstr(sgIList->Row() - 1);
    if (!instr) return;
    if (IsFolderLibrary()) {
        SaveInstrToItsFolder(*Sampler, *instr);
        NeedRefreshSave = true;
        return;
    }
    if (!ReadDelayedSamples(*Sampler, *instr)) return;
    dlgSaveI->DefaultExt = "qdi";
    dlgSaveI->Filter = "Instrument file (*.qdi)|*.qdi";
    // The row's instrument the user named: a restore while the dialog or a box was up may have
    // put another there.
    const auto stands = [&] { return AnswerStands("nothing was written") && ListedInstr(sgIList->Row() - 1) == instr; };
    if (!dlgSaveI->Execute() || !stands() || !ReadDelayedSamples(*Sampler, *instr)) return;
    const AnsiString name = dlgSaveI->FileName;
    if (!MayWriteInstrTo(*Sampler, *instr, name) || !stands() || !ReadDelayedSamples(*Sampler, *instr)) return;
    SaveItemFile(name, [instr](xFile& to) { return instr->SaveToFile(to, true) == 1; });
}

void TfrmMain::miSavePClick(TObject*) {
    vProf* profile = GetCurrentProfile();
    if (!profile) return;
    dlgSaveP->DefaultExt = "qdip";
    dlgSaveP->Filter = "Instrument profile file (*.qdip)|*.qdip";
    if (!dlgSaveP->Execute() || !AnswerStands("nothing was written") || GetCurrentProfile() != profile) return;
    SaveItemFile(dlgSaveP->FileName, [profile](xFile& to) { return WriteProfileFile(*profile, to) == 1; });
}

void TfrmMain::miSaveWClick(TObject*) {
    if (vSample* sample = GetCurrentSample()) SaveWaveDialog(sample);
}

void TfrmMain::miOpenProfClick(TObject*) {
    if (!GetShownInstr() || !dlgOpenProf->Execute() || !AnswerStands("nothing was loaded")) return;
    if (LoadProfileToSlot(CurProf, dlgOpenProf->FileName, true, nullptr)) SetInstrModified(true, true);
}

void TfrmMain::sgPListDblClick(TObject* Sender) { miOpenProfClick(Sender); }

void TfrmMain::miCreatefromrendered1Click(TObject*) {
    const AnsiString rendered = GetRenderedFileName();
    if (FileExistsAt(rendered)) {
        LoadFileAsInstr(rendered);
    } else {
        WarnMessage(kNoRenderedText, "Warning");
    }
}

void TfrmMain::miCreatefromrenderedWClick(TObject*) {
    const AnsiString rendered = GetRenderedFileName();
    if (!FileExistsAt(rendered)) {
        WarnMessage(kNoRenderedText, "Warning");
        return;
    }
    miCreateNewInstrClick(nullptr);
    if (!GetShownInstr()) return;
    if (LoadWaveToSlot(CurWave, rendered, true, nullptr)) SetInstrModified(true, true);
}

void TfrmMain::sgWListNotifyAcceptFiles(TVStringGrid* Sender, POINT pt, FOBJLIST<WideString>& names) {
    if (Sender->InsertionLinePos() == -4) return;
    RowFromDropPoint(Sender, pt);
    // The instrument the lists showed: a restore while a box was up may have put another there.
    const vModelStamp listed = ListedModel();
    bool loaded = false;
    for (int i = 0; i < names.GetCount(); ++i) {
        if (!names[i] || !FileExistsW(*names[i])) continue;
        if (!AnswerStands(listed, loaded ? "nothing more was loaded" : "nothing was loaded")) break;
        if (LoadWaveToSlot(-1, names[i]->ToAnsiString(), true, nullptr)) {
            loaded = true;
            SetInstrModified(true, true);
        }
        unsigned char changed = 0;
        sgIListMiscChanged(sgIList, changed);
        Sender->SetRow(std::min(Sender->Row() + 1, Sender->RowCount() - 1));
    }
}

void TfrmMain::sgPListGetEditText(TObject*, int ACol, int ARow, AnsiString& Value) {
    Value = sgPList->GetCell(ACol, ARow);
    BeginCellRename(Value, GetCurrentProfile());
}

void TfrmMain::sgPListSetEditText(TObject*, int, int ARow, const AnsiString& Value) {
    vProf* profile = GetCurrentProfile();
    RenameFromCell(sgPList, ARow, Value, "pr", "profile", profile, [this, profile](const AnsiString& name) {
        profile->record.SetName(name);
        SetInstrModified(true, false);
        return profile->record.GetName();
    });
}

void TfrmMain::sgWListGetEditText(TObject*, int ACol, int ARow, AnsiString& Value) {
    Value = sgWList->GetCell(ACol, ARow);
    BeginCellRename(Value, GetCurrentSample());
}

void TfrmMain::sgWListSetEditText(TObject*, int, int ARow, const AnsiString& Value) {
    vSample* sample = GetCurrentSample();
    RenameFromCell(sgWList, ARow, Value, "sample", "wave", sample, [this, sample](const AnsiString& name) {
        sample->header.SetName(name);
        SetInstrModified(false, true);
        return sample->GetName();
    });
}
