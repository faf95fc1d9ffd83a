// What the editor does to a disk-based library instrument by instrument: writing modified
// instruments back to their folders, unloading wave data that the files hold, removing
// instruments left without samples, loading every delayed sample; and deleting an
// instrument with its files. An instrument's folder and stored paths are those of the
// instance that owns it, also when a linked instance acts on it.
#include "library_folder_names.h"
#include "platform/win/files/regular_file.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_settings_text.h"
#include "storage/files/file_system.h"
#include "storage/files/replace_file.h"

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

vSampler& vSampler::FolderHome(const vInstr& instr) {
    auto* owner = dynamic_cast<vSampler*>(instr.owner);
    return owner ? *owner : *this;
}

bool vSampler::SaveInstrToFolder(vInstr& instr, bool saveWaves, bool saveBody, vLibraryFailure* failure) {
    vSampler& home = FolderHome(instr);
    const AnsiString folder = home.GetInstrFolder(instr.header.bank, instr.header.program);
    // The first file (or the folder) that could not be written or read, for the caller to name.
    auto failed = [failure](const AnsiString& name, vSampleReads::vWholeRead read = vSampleReads::vWholeRead::kRead,
                            int error = 0) {
        if (failure && failure->file.IsEmpty()) *failure = {name, read, error};
    };
    if (!ForceDirs(qx(folder))) {
        failed(folder, vSampleReads::vWholeRead::kRead, errno);
        return false;
    }
    const bool bodySaved =
        !saveBody || SaveWholeFile(folder + kBodyFile, [&](xFile& to) { return instr.SaveToFile(to, false) == 1; });
    if (saveBody && bodySaved) instr.bodyModified = 0;
    if (!bodySaved) failed(folder + kBodyFile, vSampleReads::vWholeRead::kRead, errno);
    if (!saveWaves) return bodySaved;
    // Wave data still on disk only is read first, so that rewriting the folder loses none. A
    // wave that does not hold its file's whole present content (a read failed or ended early,
    // or the file changed on disk since it was read) is not written, however often it is asked.
    struct Read {
        vSampleReads::vWholeRead outcome = vSampleReads::vWholeRead::kRead;
        int error = 0;
    };
    std::map<const vSample*, Read> reads;
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) {
        Read& read = reads[instr.samples[i]];
        home.LoadDelayedSample(instr, *instr.samples[i], &read.outcome, &read.error);
    }
    const auto written = [&reads](vSample& sample) {
        return !sample.IsUnloaded() && reads[&sample].outcome == vSampleReads::vWholeRead::kRead;
    };
    const qx base = SafePathComponent(qx(instr.GetName().Length() > 0 ? instr.GetName() : AnsiString("sample")));
    std::set<std::string> kept;
    bool allWritten = true;
    // A wave whose file could not be read and that names none: any wave file may be its own.
    bool keepEveryWave = false;
    // The files of waves not written stay as they are: kept before any wave is written, so that
    // no other wave takes their names.
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) {
        vSample& sample = *instr.samples[i];
        if (written(sample)) continue;
        const Read read = reads[&sample];
        if (!sample.filePath.IsEmpty()) kept.insert(home.ResolveLibraryPath(sample.filePath).LowerCase().str());
        // Emptied by an edit of frames its file held: nothing to write, the file stays.
        if (sample.IsUnloaded() && !sample.IsDelayed() && read.outcome == vSampleReads::vWholeRead::kRead) continue;
        // Its file did not read whole: the instrument is not saved whole.
        keepEveryWave = keepEveryWave || sample.filePath.IsEmpty();
        allWritten = false;
        if (sample.filePath.IsEmpty()) failed(folder);
        else failed(home.ResolveLibraryPath(sample.filePath), read.outcome, read.error);
    }
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) {
        vSample& sample = *instr.samples[i];
        if (!written(sample)) continue;
        // Samples of equal settings would share a file name: later ones get a number.
        AnsiString path;
        for (int32_t n = 1; path.Length() == 0 || kept.count(path.LowerCase().str()); ++n) {
            std::string suffix(1, '~');  // appended, not prefixed: GCC 12 warns on "~" + text (-Wrestrict)
            suffix += std::to_string(n);
            const qx name = n == 1 ? base : base + qx(suffix.c_str());
            path = folder + "\\" + name.ToAnsiString() + "," + SampleSettingsText(sample.header).ToAnsiString() + ".wav";
        }
        if (!sample.SaveWave(path)) {
            const int error = errno;
            // Whatever the folder held for it stays until a save succeeds.
            kept.insert(path.LowerCase().str());
            if (!sample.filePath.IsEmpty()) kept.insert(home.ResolveLibraryPath(sample.filePath).LowerCase().str());
            allWritten = false;
            failed(path, vSampleReads::vWholeRead::kRead, error);
            continue;
        }
        kept.insert(path.LowerCase().str());
        sample.filePath = home.MakeLibraryRelative(path);
        vSampleReads::FileWritten(sample, path);
    }
    // Files of the folder that no sample names any more.
    FOBJLIST<qx> everyFile;
    everyFile.AddCopy(qx("*"));
    std::vector<AnsiString> stale;
    const vListFailure listing = ListDirContentNoDirs(
        folder, everyFile,
        [&](const AnsiString& path, TSearchRec* found) {
            if (found && found->Name.LowerCase().str().ends_with(".wav") && !kept.count(path.LowerCase().str()))
                stale.push_back(found->Name);
        },
        false);
    // A folder that could not be listed keeps every wave file: which are stale is not known.
    if (listing.error != 0) {
        keepEveryWave = true;
        allWritten = false;
        failed(folder, vSampleReads::vWholeRead::kFailed, listing.error);
    }
    if (!keepEveryWave)
        for (const AnsiString& name : stale) DirectoryClean(folder, name, false);
    if (allWritten) instr.wavesModified = 0;
    return bodySaved && allWritten;
}

vFilesDelete vSampler::CleanInstrFolder(const vInstr& instr) {
    const AnsiString folder = FolderHome(instr).GetInstrFolder(instr.header.bank, instr.header.program);
    return DeleteFilesTogether(folder, {"*.wav", "*.qdi"});
}

bool vSampler::DeleteInstr(int32_t bank, int32_t program, bool own, bool keepFiles, vFilesDelete* failure) {
    vInstrLibrary* library = own ? ownLibrary.get() : activeLibrary.load();
    vInstr* instr = library ? library->GetInstr(bank, program) : nullptr;
    if (!instr) return false;
    bool listed = false;
    for (vInstr* item = library->instruments.First(); item && !listed; item = library->instruments.Next())
        listed = item == instr;
    // Its files first, all or none: files that stay would bring it back at the next listing, so
    // an instrument whose files cannot all be deleted stays where it is, whole. One whose files
    // all left its folder goes, also when some could not be deleted after that.
    const vSampler& home = FolderHome(*instr);
    if (listed && !keepFiles && home.diskLibrary && !home.LibraryPath().IsEmpty()) {
        const vFilesDelete cleaned = CleanInstrFolder(*instr);
        if (failure && cleaned.error != 0) *failure = cleaned;
        if (!cleaned.removed && cleaned.error != 0) return false;
    }
    library->ClearEntry(bank, program);
    // Out of the table: no new note finds it; every instance ends the voices on it.
    if (vLibJoiner* hub = GetLibJoiner()) hub->ReleaseInstr(instr, this, false);
    else StopInstrumentVoices(instr);
    if (listed) library->DeleteInstr(instr);
    return true;
}

void vSampler::ProcessInstr(vInstrLibrary& library, vInstr* instr, int32_t& modified, int32_t action, bool save,
                            int32_t& index, vLibraryFailure* failure) {
    if (!instr) return;
    if (instr->bodyModified || instr->wavesModified) {
        if (save) SaveInstrToFolder(*instr, instr->wavesModified != 0, instr->bodyModified != 0, failure);
        ++modified;
    }
    switch (action) {
        case kUnloadDiskSamples:
            // Only data that its file holds goes: edits not yet saved stay in memory.
            if (instr->wavesModified) break;
            for (int32_t i = 0; i < instr->samples.GetCount(); ++i) {
                vSample* sample = instr->samples[i];
                if (!sample->filePath.IsEmpty() && IsRegularFile(FolderHome(*instr).ResolveLibraryPath(sample->filePath).str()))
                    instr->UnloadSample(sample);
            }
            break;
        case kRemoveUnusedInstr: {
            StopInstrumentVoices(instr);
            if (instr->RemoveUnloadedSamples() != 0) break;
            const int32_t bank = instr->header.bank;
            const int32_t program = instr->header.program;
            if (library.GetInstr(bank, program) != instr) break;
            if (library.ClearEntry(bank, program)) {
                StopInstrumentVoices(instr);
                library.DeleteInstr(instr);
                --index;
            }
            break;
        }
        case kLoadDelayedSamples:
            for (int32_t i = 0; i < instr->samples.GetCount(); ++i) {
                vSample& sample = *instr->samples[i];
                vSampleReads::vWholeRead read = vSampleReads::vWholeRead::kRead;
                int error = 0;
                vSampler& home = FolderHome(*instr);
                // A wave that names no file or that an edit emptied has none to read.
                if (home.LoadDelayedSample(*instr, sample, &read, &error) || sample.filePath.IsEmpty() ||
                    (sample.IsUnloaded() && !sample.IsDelayed()))
                    continue;
                if (failure && failure->file.IsEmpty())
                    *failure = {home.ResolveLibraryPath(sample.filePath), read, error};
            }
            break;
        default:
            break;
    }
}

int32_t vSampler::ForAllInstr(int32_t action, bool save, vLibraryFailure* failure) {
    int32_t modified = 0;
    vInstrLibrary* active = activeLibrary.load();
    for (vInstrLibrary* library : {ownLibrary.get(), active != ownLibrary.get() ? active : nullptr}) {
        if (!library) continue;
        for (int32_t i = 0; i < library->instruments.GetCount(); ++i)
            ProcessInstr(*library, library->instruments[i], modified, action, save, i, failure);
    }
    return modified;
}
