// The bank map "map.txt" of a bank folder: each line makes the instrument at a program of
// the bank folder from one wave file in that folder, with the settings written after it:
//   program number,file,key ranges,velocity ranges,root key[,tail values]
// Lines end with a carriage return; a line feed after it is passed over.
#include "library_folder_names.h"
#include "loaded_instruments.h"
#include "platform/win/files/regular_file.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_head.h"
#include "platform/text/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr char kMapFile[] = "\\map.txt";
// A map is a short text; anything larger is not one.
constexpr off_t kLargestMap = 1 << 20;
constexpr int32_t kMinFields = 2;

bool IsWaveName(const AnsiString& name) { return name.LowerCase().str().ends_with(".wav"); }

struct MapPlace {
    int32_t bank = -1;
    int32_t program = 0;
};

// The first two non-empty fields of a line, as splitting it at "," gives them.
bool FirstTwoFields(std::string_view line, std::string_view& first, std::string_view& second) {
    int32_t found = 0;
    size_t start = 0;
    while (found < kMinFields && start <= line.size()) {
        const size_t end = std::min(line.find(',', start), line.size());
        if (end > start) (found++ == 0 ? first : second) = line.substr(start, end - start);
        start = end + 1;
    }
    return found == kMinFields;
}

// The place a line names, when it has the fields of an instrument and names a place of the
// bank table.
std::optional<MapPlace> PlaceOfLine(const qx& bankName, std::string_view line) {
    std::string_view number, file;
    if (!FirstTwoFields(line, number, file)) return std::nullopt;
    const long value = std::strtol(std::string(number).c_str(), nullptr, 10);
    if (value < 0 || value > 127) return std::nullopt;
    char folderName[16];
    std::snprintf(folderName, sizeof folderName, "%.8s%02d", bankName.c_str(), static_cast<int32_t>(value));
    MapPlace place;
    ParseInstrFolderName(folderName, place.bank, place.program);
    if (!IsLibraryPosition(place.bank, place.program)) return std::nullopt;
    return place;
}

// The instrument of a map line at its place, from a wave file of the bank folder.
std::unique_ptr<vInstr> MakeMapInstrument(vSampler& owner, const qx& bankName, const AnsiString& bankFolder,
                                          const qx& line, const MapPlace& place) {
    FOBJLIST<qx> fields;
    qx(line).SplitAtChar(fields, ',');
    auto instr = std::make_unique<vInstr>();
    instr->GetOrCreateProfile(0, "main");
    // The file lies in the bank folder: a name that is not one plain component is not
    // looked up anywhere, and what is not a plain file (a pipe would hold the thread when its
    // head is read) is passed over.
    const AnsiString file = fields[1]->ToAnsiString();
    const AnsiString wave = bankFolder + "\\" + file;
    if (winpath::IsPlainComponent(file.str()) && IsWaveName(file) && IsRegularFile(wave.str())) {
        vSample* sample = instr->LoadWave(0, wave, nullptr, nullptr, vInstr::kReadNothing);
        if (sample && instr->samples.GetCount() == 1) {
            const char* settings = std::strchr(line.c_str(), ',') + 1;
            vSample::ApplyFileNameSettings(sample, settings);
            sample->filePath = AnsiString(bankName.c_str()) + ".grp\\" + file.LowerCase();
            ReadSampleHead(*sample, wave);
        }
    }
    if (instr->GetName().IsEmpty()) instr->SetName("Untitled");
    instr->header.bank = place.bank;
    instr->header.program = place.program;
    instr->owner = &owner;
    return instr;
}

}  // namespace

void vSampler::ApplyBankMap(const qx& bankName, const AnsiString& bankFolder, vLoadedInstruments& loaded) {
    const AnsiString path = bankFolder + kMapFile;
    struct stat info {};
    if (stat(winpath::ForOpening(path.str()).c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestMap)
        return;
    qx text;
    if (!text.LoadTextFile(path, -1)) return;
    // A later line for a place displaces the instrument of an earlier one: only the last
    // line of each place is built, in the order the map first names the places.
    const std::string_view all(text.c_str(), std::strlen(text.c_str()));
    std::vector<std::string_view> lastLine(static_cast<size_t>(vInstrLibrary::kBankCount * vInstrLibrary::kProgramCount));
    std::vector<MapPlace> places;
    for (size_t start = 0; start < all.size();) {
        const size_t end = std::min(all.find('\r', start), all.size());
        const std::string_view line = all.substr(start, end - start);
        start = end + 1;
        const std::optional<MapPlace> place = line.empty() ? std::nullopt : PlaceOfLine(bankName, line);
        if (!place) continue;
        std::string_view& last = lastLine[static_cast<size_t>(place->bank * vInstrLibrary::kProgramCount + place->program)];
        if (last.empty()) places.push_back(*place);
        last = line;
    }
    for (const MapPlace& place : places) {
        const std::string_view line = lastLine[static_cast<size_t>(place.bank * vInstrLibrary::kProgramCount + place.program)];
        loaded.Put(MakeMapInstrument(*this, bankName, bankFolder, qx(std::string(line).c_str()), place));
    }
}
