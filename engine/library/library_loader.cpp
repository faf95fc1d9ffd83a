// The disk-based library: a root folder of bank folders "x.grp" holding instrument folders
// "nn.i", each with the instrument file "body.qdi" and one ".wav" file per sample whose
// name carries the sample's settings. Loading reads the listings, the instrument files and
// the heads of the wave files; what is not a plain file is passed over. A folder that cannot
// be listed or an instrument file that cannot be read fails the whole load.
#include "library_folder_names.h"
#include "loaded_instruments.h"
#include "platform/text/paths.h"
#include "platform/win/files/regular_file.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_head.h"
#include "storage/files/dfile.h"
#include "storage/files/file_system.h"
#include "storage/files/wildcards.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kFolderAttribute = 0x10;

// Lower case, so that folders and files copied from Windows ("A.GRP", "Piano.WAV") match.
bool MatchesNoCase(const char* mask, const AnsiString& name) {
    return MatchWildcard(mask, name.LowerCase().c_str(), '*', '?');
}

// The lower-cased names, without the extension, of the subfolders matching "*" + ext; the
// folder and why when it cannot be listed.
vListFailure ListSubfolders(const AnsiString& folder, const char* ext, FOBJLIST<qx>& names) {
    names.DeleteAll();
    const AnsiString mask = AnsiString("*") + ext;
    const int extLength = static_cast<int>(std::char_traits<char>::length(ext));
    FOBJLIST<qx> noFiles;
    return ListDirContentNoDirs(
        folder, noFiles,
        [&](const AnsiString&, TSearchRec* found) {
            if (!found || !(found->Attr & kFolderAttribute) || !MatchesNoCase(mask.c_str(), found->Name)) return;
            const AnsiString lower = found->Name.LowerCase();
            names.AddCopy(qx(lower.SubString(1, lower.Length() - extLength)));
        },
        true);
}

// Reads the instrument file into the instrument. True when it read, or when no file is there
// (or something other than a file: passed over); else false with the file and why.
bool ReadInstrFile(const AnsiString& body, vInstr& instr, vSampler::vFolderLoadFailure& failure) {
    struct stat info {};
    errno = 0;
    if (stat(winpath::ForOpening(body.str()).c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
    } else if (!S_ISREG(info.st_mode)) {
        return true;
    } else {
        dFile file;
        errno = 0;
        if (file.Assign(body) == 0) {
            if (instr.LoadFromFile(file) == 1) return true;
            // A read that failed gives its reason; one that ended early or read what is not
            // an instrument gives none.
            errno = file.ReadError();
        } else if (errno == 0) {
            errno = EIO;
        }
    }
    failure = {body, errno, true};
    return false;
}

}  // namespace

std::unique_ptr<vInstr> vSampler::LoadInstrFolder(const AnsiString& folder, int32_t bank, int32_t program,
                                                  vFolderLoadFailure* failure) {
    auto instr = std::make_unique<vInstr>();
    instr->GetOrCreateProfile(0, "main");
    // An instrument file that cannot be read is no instrument of defaults: a save would write
    // them over it.
    vFolderLoadFailure unread;
    if (!ReadInstrFile(folder + kBodyFile, *instr, unread)) {
        if (failure) *failure = unread;
        return nullptr;
    }
    FOBJLIST<qx> everyFile;
    everyFile.AddCopy(qx("*"));
    const vListFailure failed = ListDirContentNoDirs(
        folder, everyFile,
        [&](const AnsiString& path, TSearchRec* found) {
            if (!found || (found->Attr & kFolderAttribute) || !MatchesNoCase("*.wav", found->Name)) return;
            // Its head is read here: a pipe or a device of that name would hold the thread.
            if (!IsRegularFile(path.str())) return;
            vSample* sample = instr->LoadWave(instr->samples.GetCount(), path, nullptr, nullptr, vInstr::kReadNothing);
            if (!sample) return;
            sample->filePath = MakeLibraryRelative(path);
            vSample::ApplyFileNameSettings(sample, found->Name);
            ReadSampleHead(*sample, path);
        },
        false);
    if (failed.error != 0) {
        if (failure) *failure = {failed.folder, failed.error};
        return nullptr;
    }
    if (instr->GetName().IsEmpty()) instr->SetName("Untitled");
    instr->header.bank = bank;
    instr->header.program = program;
    instr->owner = this;
    return instr;
}

bool vSampler::LoadLibraryFolder(const AnsiString& root, vFolderLoadFailure* failure) {
    // A folder that cannot be listed, or an instrument file that cannot be read, fails the
    // load: the library keeps what it held.
    const auto failed = [failure](const vFolderLoadFailure& what) {
        if (!what.Failed()) return false;
        if (failure) *failure = what;
        return true;
    };
    const auto listed = [&failed](const vListFailure& listing) {
        return failed({listing.folder, listing.error});
    };
    vLoadedInstruments loaded;
    if (listed(ListSubfolders(root, ".grp", bankFolderNames))) return false;
    for (qx* bankName = bankFolderNames.First(); bankName; bankName = bankFolderNames.Next()) {
        if (!IsBankFolderName(*bankName)) continue;
        const AnsiString bankFolder = root + "\\" + bankName->ToAnsiString() + ".grp";
        if (listed(ListSubfolders(bankFolder, ".i", instrFolderNames))) return false;
        for (qx* instrName = instrFolderNames.First(); instrName; instrName = instrFolderNames.Next()) {
            if (!IsInstrFolderName(*instrName)) continue;
            int32_t bank = -1, program = 0;
            ParseInstrFolderName((*bankName + *instrName).c_str(), bank, program);
            vFolderLoadFailure unread;
            std::unique_ptr<vInstr> instr =
                LoadInstrFolder(bankFolder + "\\" + instrName->ToAnsiString() + ".i", bank, program, &unread);
            if (failed(unread)) return false;
            loaded.Put(std::move(instr));
        }
        ApplyBankMap(*bankName, bankFolder, loaded);
    }
    std::vector<std::unique_ptr<vInstr>> replacements = loaded.Take();
    ReplaceOwnInstruments(replacements);
    return true;
}

void vSampler::EmptyLibrary(vInstrLibrary& library) {
    // Out of the table first, so that no note of any instance finds them; then every
    // instance that played from this library ends the voices on them before they go.
    std::vector<vInstr*> former;
    for (vInstr* instr = library.instruments.First(); instr; instr = library.instruments.Next())
        former.push_back(instr);
    for (int32_t bank = 0; bank < vInstrLibrary::kBankCount; ++bank)
        for (int32_t program = 0; program < vInstrLibrary::kProgramCount; ++program)
            library.ClearEntry(bank, program);
    for (vInstr* instr : former)
        if (instr->reach.Ever()) StopInstrumentVoices(instr);
    // A note under way may still read one that no voice took.
    vAudioReaders::WaitForAudioCalls();
    for (vInstr* instr : former) library.DeleteInstr(instr);
}

void vSampler::ReplaceOwnInstruments(std::vector<std::unique_ptr<vInstr>>& replacements) {
    vInstrLibrary& library = *ownLibrary;
    EmptyLibrary(library);
    for (auto& instr : replacements) {
        vInstr* added = instr.release();
        const int32_t bank = added->header.bank;
        const int32_t program = added->header.program;
        library.AddInstr(added);
        library.PlaceInstr(added, bank, program);
    }
    replacements.clear();
}
