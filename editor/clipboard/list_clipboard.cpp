// Cut, copy and paste of instruments, waves and profiles between rows of the three lists,
// through the hub's clipboards (also between instances). Row r shows item r - 1. Every
// deletion and load goes through the model, which ends the voices on what it replaces in
// every instance before freeing it.
#include <cstdint>
#include <vector>

#include "controls/grids/v_string_grid.h"
#include "editor/item_files/delayed_samples.h"
#include "editor/item_files/failed_load.h"
#include "editor/item_files/profile_files.h"
#include "editor/main_form/main_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "storage/files/file_system.h"
#include "item_clipboard.h"

namespace {

// The selected item indices, top to bottom (the header row left out).
template <class Visit>
void ForSelectedRows(TVStringGrid* grid, Visit&& visit) {
    const TGridRect selection = grid->Selection();
    for (int row = selection.Top; row <= selection.Bottom; ++row)
        if (row >= 1 && !visit(row - 1)) return;
}

}  // namespace

void TfrmMain::CopyInstruments(bool cut) {
    vLibJoiner* hub = GetLibJoiner();
    vInstrLibrary* library = Library();
    if (!hub || !library || !Sampler) return;
    const int bank = CurBank;
    // Each wave must hold its file's whole present content (wave data still on disk is read
    // first): else nothing is copied or cut, and no file goes that the clipboard does not hold.
    bool held = true;
    ForSelectedRows(sgIList, [&](int program) {
        vInstr* instr = library->GetInstr(bank, program);
        held = !instr || HoldTheirFiles(*Sampler, *instr);
        return held;
    });
    if (!held) return;
    vClipEntries entries;
    std::vector<int> programs;
    ForSelectedRows(sgIList, [&](int program) {
        vInstr* instr = library->GetInstr(bank, program);
        auto entry = std::make_unique<mFile>();
        held = !instr || instr->SaveToFile(*entry, true) == 1;
        entries.push_back(std::move(entry));
        programs.push_back(program);
        return held;
    });
    if (!held) return;
    StoreClipboard(*hub, hub->copiedInstruments, std::move(entries));
    if (!cut) return;
    // An instrument whose files cannot be deleted stays, copied only.
    vFilesDelete failure;
    for (const int program : programs) {
        vFilesDelete failed;
        Sampler->DeleteInstr(bank, program, false, false, &failed);
        if (failed.error != 0 && failure.error == 0) failure = failed;
    }
    if (failure.error != 0) ReportFailedDelete(failure);
}

bool TfrmMain::CopyWaves(bool cut) {
    vLibJoiner* hub = GetLibJoiner();
    vInstr* instr = GetShownInstr();
    if (!hub || !instr || !Sampler) return false;
    // As for instruments: a wave that does not hold its file stops the copy before it begins.
    bool held = true;
    ForSelectedRows(sgWList, [&](int index) {
        if (index >= instr->sampleTable.count) return false;
        vSample* sample = instr->GetSample(index);
        held = !sample || HoldsItsFile(*Sampler, *instr, *sample);
        return held;
    });
    if (!held) return false;
    vClipEntries entries;
    ForSelectedRows(sgWList, [&](int index) {
        if (index >= instr->sampleTable.count) return false;
        auto entry = std::make_unique<mFile>();
        if (vSample* sample = instr->GetSample(index)) {
            sample->SaveToFile(*entry);
            if (cut) instr->DeleteSample(index);
        }
        entries.push_back(std::move(entry));
        return true;
    });
    StoreClipboard(*hub, hub->copiedSamples, std::move(entries));
    return true;
}

void TfrmMain::CopyProfiles(bool cut) {
    vLibJoiner* hub = GetLibJoiner();
    vInstr* instr = GetShownInstr();
    if (!hub || !instr) return;
    vClipEntries entries;
    ForSelectedRows(sgPList, [&](int index) {
        if (index >= instr->profileTable.count) return false;
        auto entry = std::make_unique<mFile>();
        if (vProf* profile = instr->GetProfile(index)) {
            WriteProfileFile(*profile, *entry);
            if (cut) instr->DeleteProfile(index, false);
        }
        entries.push_back(std::move(entry));
        return true;
    });
    StoreClipboard(*hub, hub->copiedProfiles, std::move(entries));
}

void TfrmMain::PasteInstruments() {
    vLibJoiner* hub = GetLibJoiner();
    vInstrLibrary* library = Library();
    if (!hub || !library || !Sampler || !vInstrLibrary::IsValidPlace(CurBank, 0)) return;
    vClipEntries entries = TakeClipboard(*hub, hub->copiedInstruments);
    const int bank = CurBank;
    int program = sgIList->Row() - 1;
    for (auto& entry : entries) {
        // Entries that would land past the last program are dropped.
        if (program < 0 || program >= vInstrLibrary::kProgramCount) break;
        // An instrument whose files cannot be deleted keeps its row: the paste stops there.
        vFilesDelete failure;
        const bool gone = Sampler->DeleteInstr(bank, program, false, false, &failure);
        if (failure.error != 0) ReportFailedDelete(failure);
        if (!gone && failure.error != 0) break;
        // Filled before it is placed, so no voice can find it half read.
        auto* instr = new vInstr(Sampler);
        instr->GetOrCreateProfile(0, "main");
        instr->LoadFromFile(*entry);
        library->AddInstr(instr);
        library->PlaceInstr(instr, bank, program);
        instr->bodyModified = instr->wavesModified = 1;
        ++program;
    }
}

void TfrmMain::PasteWaves() {
    vLibJoiner* hub = GetLibJoiner();
    vInstr* instr = GetShownInstr();
    if (!hub || !instr) return;
    const int first = sgWList->Row() - 1;
    vClipEntries entries = TakeClipboard(*hub, hub->copiedSamples);
    if (entries.empty() || first < 0) return;
    int slot = first;
    for (auto& entry : entries) {
        if (slot >= 0 && slot < instr->sampleTable.count && instr->GetSample(slot)) instr->DeleteSample(slot);
        LoadWaveToSlot(slot, AnsiString(), false, entry.get());  // nothing from slot 128 on
        ++slot;
    }
    instr->UpdateTables();
    CurWave = first;
}

void TfrmMain::PasteProfiles() {
    vLibJoiner* hub = GetLibJoiner();
    vInstr* instr = GetShownInstr();
    if (!hub || !instr) return;
    vClipEntries entries = TakeClipboard(*hub, hub->copiedProfiles);
    if (entries.empty()) return;
    int slot = sgPList->Row() - 1;
    for (auto& entry : entries) {
        if (slot < 0) break;
        if (slot < instr->profileTable.count) instr->DeleteProfile(slot, false);
        vProf* profile = instr->GetOrCreateProfile(slot, AnsiString());
        if (!profile) break;  // past the last profile slot
        ReadProfileFile(*profile, *entry);
        WriteWhole(profile->record.index, static_cast<uint8_t>(slot));
        ++slot;
    }
    instr->IndexProfiles();
}

void TfrmMain::miCutIClick(TObject*) {
    CopyInstruments(true);
    FillInstrNames();
    ShowInstrument(sgIList->Row() - 1, true);
}

void TfrmMain::miCopyIClick(TObject*) { CopyInstruments(false); }

void TfrmMain::miPasteIClick(TObject*) {
    PasteInstruments();
    FillInstrNames();
    ShowInstrument(sgIList->Row() - 1, true);
}

void TfrmMain::miCutWClick(TObject*) {
    vInstr* instr = GetShownInstr();
    if (vLibJoiner* hub = GetLibJoiner(); hub && instr) hub->ReleaseInstr(instr, Sampler, false);
    if (!CopyWaves(true)) return;
    FillWaveAndProfileNames(false, true);
    RefreshWaveProps();
    SetInstrModified(true, true);
}

void TfrmMain::miCopyWClick(TObject*) { CopyWaves(false); }

void TfrmMain::miPasteWClick(TObject*) {
    vInstr* instr = GetShownInstr();
    if (vLibJoiner* hub = GetLibJoiner(); hub && instr) hub->ReleaseInstr(instr, Sampler, false);
    PasteWaves();
    FillWaveAndProfileNames(false, true);
    RefreshWaveProps();
    SetInstrModified(true, true);
}

void TfrmMain::miCutPClick(TObject*) {
    CopyProfiles(true);
    FillWaveAndProfileNames(true, false);
    SetInstrModified(true, false);
}

void TfrmMain::miCopyPClick(TObject*) { CopyProfiles(false); }

void TfrmMain::miPastePClick(TObject*) {
    PasteProfiles();
    FillWaveAndProfileNames(true, false);
    RefreshProfileAndFilter();
    SetInstrModified(true, false);
}
