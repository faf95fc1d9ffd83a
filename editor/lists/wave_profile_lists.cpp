// The wave and profile lists of the shown instrument: names, selection, keys, and the
// commands that create, open and delete waves and profiles or load them into a slot.
#include <mutex>

#include "controls/grids/v_string_grid.h"
#include "list_texts.h"
#include "editor/item_files/failed_load.h"
#include "editor/main_form/main_form.h"
#include "editor/object_library/object_library_form.h"
#include "engine/library/lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/import/sample_file.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/waves/wave_file_ops.h"
#include "platform/win/input/user_input.h"

// Row r shows slot r - 1, since row 0 is the heading. Rows past the instrument's table are
// blanked, so nothing of a longer table stays: with 3 samples, rows 1 to 3 read slots 0 to 2, and
// row 4 fails 3 < 3 and gets an empty name. Without a shown instrument the count is 0 and the
// whole list is emptied.
void TfrmMain::FillWaveAndProfileNames(bool profiles, bool waves) {
    // The names typed rename the current wave and profile.
    if (waves) EndCellEditUnlessListed(sgWList, GetCurrentSample());
    // The item compared is looked up through CurProf, so a caller that changes CurProf does so
    // before it fills the list.
    if (profiles) EndCellEditUnlessListed(sgPList, GetCurrentProfile());
    const vInstr* instr = GetShownInstr();
    if (waves) {
        const int count = instr ? instr->SampleTableLength() : 0;
        for (int r = 1; r < sgWList->RowCount(); ++r) {
            const vSample* sample = r - 1 < count ? instr->GetSample(r - 1) : nullptr;
            sgWList->SetCell(1, r, sample ? sample->GetName() : AnsiString());
        }
        sgWList->Invalidate();
        // The zone map has one rectangle per sample, so it is rebuilt with the names; a caller
        // that passes waves needs no rebuild of its own.
        RebuildZoneRects();
    }
    if (profiles) {
        const int count = instr ? instr->ProfileTableLength() : 0;
        for (int r = 1; r < sgPList->RowCount(); ++r) {
            const vProf* profile = r - 1 < count ? instr->GetProfile(r - 1) : nullptr;
            sgPList->SetCell(1, r, profile ? GetProfileName(profile) : AnsiString());
        }
        sgPList->FillRowsState(0, true);
        // All rows were set to 0 just before, so a former default does not keep its mark. The 1
        // added skips the heading: default profile 0 marks row 1.
        if (instr) sgPList->SetRowState(instr->header.defaultProfile + 1, 2);
        sgPList->Invalidate();
    }
}

AnsiString TfrmMain::GetProfileName(const vProf* profile) { return profile ? profile->record.GetName() : AnsiString(); }

// CurWave is a bare index that may outlive the table it was chosen in, so it is checked against
// the shown instrument at every call. An empty slot gives null too.
vSample* TfrmMain::GetCurrentSample() const {
    const vInstr* instr = GetShownInstr();
    return instr && CurWave >= 0 && CurWave < instr->SampleTableLength() ? instr->GetSample(CurWave) : nullptr;
}

TfrmMain::vProf* TfrmMain::GetCurrentProfile() const {
    const vInstr* instr = GetShownInstr();
    return instr && CurProf >= 0 && CurProf < instr->ProfileTableLength() ? instr->GetProfile(CurProf) : nullptr;
}

// Only item 0 is acted on. A row beyond the table leaves CurWave at -1, not at the row's slot:
// with 3 samples, row 3 gives 2 and row 4 gives -1, which LoadWaveToSlot takes as a request to
// append. The panel is refreshed in both cases, so it empties for such a row.
void TfrmMain::sgWListMiscChanged(TVStringGrid*, unsigned char& item) {
    const vInstr* instr = GetShownInstr();
    if (item != 0 || !instr) return;
    const int index = sgWList->Row() - 1;
    CurWave = index >= 0 && index < instr->SampleTableLength() ? index : -1;
    RefreshWaveProps();
}

void TfrmMain::sgPListMiscChanged(TVStringGrid*, unsigned char& item) {
    const vInstr* instr = GetShownInstr();
    if (item != 0 || !instr) return;
    const int index = sgPList->Row() - 1;
    CurProf = index >= 0 && index < instr->ProfileTableLength() ? index : -1;
    RefreshProfileAndFilter();
}

// LastFocused is where CheckWaveFile puts the focus back after a file was read.
void TfrmMain::sgWListEnter(TObject*) { LastFocused = sgWList; }
void TfrmMain::sgPListEnter(TObject*) { LastFocused = sgPList; }
void TfrmMain::sgWListDblClick(TObject*) { miOpenWaveClick(nullptr); }

// A key handled here is set to 0 so that it goes no further. The modifiers are compared exactly:
// Ctrl+Shift+Delete matches no branch, and a plain Delete passes through untouched. F2 and Enter
// act with whatever modifiers are held.
void TfrmMain::sgWListKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    // The shift state can also carry mouse buttons, which would spoil the comparisons below.
    const TShiftState mods = Shift & (ssShift | ssCtrl | ssAlt);
    if (Key == VK_F2) {
        miEditWNameClick(nullptr);
        Key = 0;
    } else if (Key == VK_DELETE && mods == ssCtrl) {
        miDelWaveClick(nullptr);
        Key = 0;
    } else if (Key == VK_DELETE && mods == ssShift) {
        miCutWClick(nullptr);
        Key = 0;
    } else if (Key == VK_INSERT && (mods == ssCtrl || mods == ssShift)) {
        if (mods == ssCtrl) miCopyWClick(nullptr); else miPasteWClick(nullptr);
        Key = 0;
    } else if (Key == VK_RETURN) {
        // Tested before goEditing is taken away, because the test reads that option; only an edit
        // under way asks for new zone labels.
        if (sgWList->EditorMode() && (sgWList->Options() & goEditing)) NeedZoneLabels = true;
        sgWList->SetOptions(sgWList->Options() & ~goEditing);  // ends the edit
        Key = 0;
        if (sgWList->CanFocus()) sgWList->SetFocus();
    }
}

// The keys of sgWListKeyDown, sent to the profile commands. Enter asks for no zone labels, as the
// zone map shows samples only.
void TfrmMain::sgPListKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    const TShiftState mods = Shift & (ssShift | ssCtrl | ssAlt);
    if (Key == VK_F2) {
        miEditProfNameClick(nullptr);
        Key = 0;
    } else if (Key == VK_DELETE && mods == ssCtrl) {
        miDelProfClick(nullptr);
        Key = 0;
    } else if (Key == VK_DELETE && mods == ssShift) {
        miCutPClick(nullptr);
        Key = 0;
    } else if (Key == VK_INSERT && (mods == ssCtrl || mods == ssShift)) {
        if (mods == ssCtrl) miCopyPClick(nullptr); else miPastePClick(nullptr);
        Key = 0;
    } else if (Key == VK_RETURN) {
        sgPList->SetOptions(sgPList->Options() & ~goEditing);  // ends the edit
        Key = 0;
        if (sgPList->CanFocus()) sgPList->SetFocus();
    }
}

void TfrmMain::miEditWNameClick(TObject*) {
    OpenCellEditor(sgWList);
    SetInstrModified(true, true);
}

void TfrmMain::miEditProfNameClick(TObject*) {
    OpenCellEditor(sgPList);
    SetInstrModified(true, true);
}

void TfrmMain::miCreateProfClick(TObject*) {
    vInstr* instr = GetShownInstr();
    if (!instr) return;
    // Read from the row itself, because sgPListMiscChanged leaves -1 for rows past the table: with
    // 2 profiles and row 5 chosen, slot 4 is the one to create.
    CurProf = sgPList->Row() - 1;
    if (CurProf >= 0 && CurProf < instr->ProfileTableLength() && instr->GetProfile(CurProf)) return;
    instr->GetOrCreateProfile(CurProf, NumberedName("set", CurProf));
    RefreshProfileAndFilter();
    FillWaveAndProfileNames(true, false);
    SetInstrModified(true, true);
}

void TfrmMain::miDelProfClick(TObject*) {
    vInstr* instr = GetShownInstr();
    if (!instr) return;
    instr->DeleteProfile(CurProf, false);
    FillWaveAndProfileNames(true, false);
    RefreshProfileAndFilter();
    SetInstrModified(true, true);
}

// The order of the tests counts: no dialog opens without an instrument to load into, and the model
// is checked after the dialog, during which a host may have restored another bank. No instrument
// pointer is kept across the dialog; LoadWaveToSlot fetches it again.
void TfrmMain::miOpenWaveClick(TObject*) {
    if (!GetShownInstr() || !dlgOpenWave->Execute() || !AnswerStands("nothing was loaded")) return;
    if (LoadWaveToSlot(CurWave, dlgOpenWave->FileName, true, nullptr)) SetInstrModified(true, true);
}

void TfrmMain::miDelWaveClick(TObject*) {
    vInstr* instr = GetShownInstr();
    if (!instr || CurWave < 0 || CurWave >= instr->SampleTableLength()) return;
    // The hub has a worker that reads samples, so it is told before one is taken out of the
    // instrument.
    if (vLibJoiner* hub = GetLibJoiner()) hub->ReleaseInstr(instr, Sampler, false);
    instr->DeleteSample(CurWave);
    RefreshWaveProps();
    FillWaveAndProfileNames(false, true);
    SetInstrModified(true, true);
}

bool TfrmMain::CheckWaveFile(const AnsiString& path) {
    // Reset before the file is read, so that a limit from an earlier load does not reach this one
    // even when the read fails.
    LoadWaveOption = -1;
    vWaveFormat format;
    if (!ReadWaveFormat(path, format)) return false;
    if (ObjLib && ObjLib->Visible()) LastFocused = ObjLib->sgOList;
    if (LastFocused && LastFocused->CanFocus()) LastFocused->SetFocus();
    return true;
}

// An occupied slot is loaded over through its present sample. Otherwise -1 means the slot after
// the last, and another index is taken as it is: with a count of 3, -1 becomes slot 3 and 5 stays
// 5. An index such as -2 stays negative and is refused. The source is used only with an empty
// path.
vSample* TfrmMain::LoadWaveToSlot(int index, const AnsiString& path, bool refresh, xFile* source) {
    vInstr* instr = GetShownInstr();
    if (!instr) return nullptr;
    vSample* into = index >= 0 && index < instr->SampleTableLength() ? instr->GetSample(index) : nullptr;
    const int slot = into ? index : (index == -1 ? instr->samples.GetCount() : index);
    if (slot < 0 || slot >= vInstr::kSampleSlots) return nullptr;
    // A sample file the editor saved holds a sample chunk, not a WAVE file.
    const bool sampleFile = IsSampleFileName(path);
    // Kept outside the block because the gate's lock ends with it: the report and the refresh
    // below, which needs the gate itself, run with it free.
    vSample* sample = nullptr;
    if (path.IsEmpty() || sampleFile || CheckWaveFile(path)) {
        // The option's -1 asks for the whole wave.
        const int frameLimit = LoadWaveOption < 0 ? 0 : LoadWaveOption;
        // The hub's worker reads a library sample's path and settings under the gate.
        const std::lock_guard<vSampleReads::vGate> reads(vSampleReads::Gate());
        sample = sampleFile ? LoadSampleFile(*instr, slot, path, into)
                            : instr->LoadWave(slot, path, path.IsEmpty() ? source : nullptr, into, frameLimit);
    }
    // A file that gives no wave leaves the slot as it was.
    if (!sample && !path.IsEmpty()) ReportFailedLoad(path);
    if (refresh) {
        // Set before the two refreshes, which find the current wave through it. A load with
        // nothing chosen into a table of 3 makes slot 3 current, the one row 4 shows.
        if (CurWave == -1 && sample && !into) CurWave = slot;
        RefreshWaveProps();
        FillWaveAndProfileNames(false, true);
    }
    return sample;
}

TfrmMain::vProf* TfrmMain::LoadProfileToSlot(int index, const AnsiString& path, bool refresh, xFile* source) {
    vInstr* instr = GetShownInstr();
    if (!instr) return nullptr;
    vProf* into = index >= 0 && index < instr->ProfileTableLength() ? instr->GetProfile(index) : nullptr;
    // The slot rule of LoadWaveToSlot, counted on the profiles. No gate is taken here, as it
    // guards the reads of samples.
    const int slot = into ? index : (index == -1 ? instr->profiles.GetCount() : index);
    if (slot < 0 || slot >= vInstr::kProfileSlots) return nullptr;
    vProf* profile = instr->LoadProfile(slot, path, into, path.IsEmpty() ? source : nullptr);
    if (!profile && !path.IsEmpty()) ReportFailedLoad(path);
    if (refresh) {
        // As with waves, only a new profile loaded while none was chosen becomes the current one.
        if (CurProf == -1 && profile && !into) CurProf = slot;
        RefreshProfileAndFilter();
        FillWaveAndProfileNames(true, false);
    }
    return profile;
}
