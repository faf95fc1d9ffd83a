// The bank map "map.txt" of a bank folder: each line makes the instrument at a program of
// the bank folder from one wave file in that folder, with the settings written after it:
//   program number,file,key ranges,velocity ranges,root key[,tail values]
// Lines end with a carriage return; a line feed after it is passed over.
#include "engine/library_folder_names.h"
#include "engine/tolvsampler.h"
#include "instruments/instr.h"
#include "platform/text/paths.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

constexpr char kMapFile[] = "\\map.txt";
// A map is a short text; anything larger is not one.
constexpr off_t kLargestMap = 1 << 20;
constexpr int32_t kMinFields = 2;

bool IsWaveName(const AnsiString& name) { return name.LowerCase().str().ends_with(".wav"); }

}  // namespace

void vSampler::ApplyBankMap(const qx& bankName, const AnsiString& bankFolder,
                            std::vector<std::unique_ptr<vInstr>>& loaded) {
    const AnsiString path = bankFolder + kMapFile;
    struct stat info {};
    if (stat(winpath::ForOpening(path.str()).c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestMap)
        return;
    qx text;
    if (!text.LoadTextFile(path, -1)) return;
    FOBJLIST<qx> lines;
    text.SplitAtChar(lines, '\r');
    for (qx* line = lines.First(); line; line = lines.Next()) {
        FOBJLIST<qx> fields;
        qx(*line).SplitAtChar(fields, ',');
        if (fields.GetCount() < kMinFields) continue;
        const long number = std::strtol(fields[0]->c_str(), nullptr, 10);
        if (number < 0 || number > 127) continue;
        qx folderName;
        folderName.Printf("%s%02d", bankName.c_str(), static_cast<int32_t>(number));
        int32_t bank = -1, program = 0;
        ParseInstrFolderName(folderName.c_str(), bank, program);
        if (!IsLibraryPosition(bank, program)) continue;

        auto instr = std::make_unique<vInstr>();
        instr->GetOrCreateProfile(0, "main");
        // The file lies in the bank folder: a name that is not one plain component is
        // not looked up anywhere.
        const AnsiString file = fields[1]->ToAnsiString();
        if (winpath::IsPlainComponent(file.str()) && IsWaveName(file)) {
            vSample* sample = instr->LoadWave(0, bankFolder + "\\" + file, nullptr, nullptr, vInstr::kReadNothing);
            if (sample && instr->samples.GetCount() == 1) {
                const char* settings = std::strchr(line->c_str(), ',') + 1;
                vSample::ApplyFileNameSettings(sample, settings);
                sample->filePath = AnsiString(bankName.c_str()) + ".grp\\" + file.LowerCase();
            }
        }
        if (instr->GetName().IsEmpty()) instr->SetName("Untitled");
        instr->header.bank = bank;
        instr->header.program = program;
        instr->owner = this;
        loaded.push_back(std::move(instr));
    }
}
