// Writes the seed streams of the chunk fuzz target with the model's own writers: a
// program chunk, a sample chunk, a profile chunk, a bank with its instruments and a bank
// stored by its path. Usage: chunk_seeds <folder>
#include "instruments/chunks/bank_chunks.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "seed_files.h"

#include <cstring>
#include <string>

namespace {

// Returns a heap object that the caller must delete or hand on to an instrument.
vSample* SmallSample(int32_t frames, int32_t channels, uint16_t index) {
    auto* sample = new vSample();
    sample->header.index = index;
    // The value depends on frame and channel, so channels differ: with 6 frames and 2 channels,
    // channel 0 runs from 0 to 0.625 and channel 1 from -0.125 to 0.5.
    seed_files::Fill(*sample, frames, channels, [](int32_t i, int32_t c) { return 0.125f * static_cast<float>(i - c); });
    // The last frame's index is frames - 1, for example 3 for the 4-frame sample.
    sample->GetOrCreateZone(0, 1, 1, 1, 2, frames - 1, 1);
    return sample;
}

vInstr* SmallInstrument(int32_t bank, int32_t program) {
    auto* instr = new vInstr();
    instr->SetName("seed");
    instr->header.bank = bank;
    instr->header.program = program;
    vInstr::vProf* profile = instr->GetOrCreateProfile(0, "main");
    profile->GetCurve(vInstr::vProf::kVolume)->InsertPoint(0.5f, 0.25f);
    profile->GetCurve(vInstr::vProf::kVolume)->record.flags = 5;
    // Both samples hold 8 values, one as 8 mono frames and the other as 4 stereo frames, under the
    // separate indices 0 and 1.
    instr->AddSample(SmallSample(8, 1, 0));
    instr->AddSample(SmallSample(4, 2, 1));
    return instr;
}

using seed_files::Write;

// The && chain stops at the first seed that fails, leaving the later ones unwritten. Names are
// appended to folder as they are, so it must already end in a separator.
bool WriteAll(const std::string& folder) {
    return Write(folder + "program", [](xFile& f) {
            vInstr* instr = SmallInstrument(0, 0);
            // The result is kept in ok so that the instrument is freed whether or not saving
            // worked.
            const bool ok = instr->SaveToFile(f, true) == 1;
            delete instr;
            return ok;
        }) &&
        Write(folder + "sample", [](xFile& f) {
            vSample* sample = SmallSample(6, 2, 0);
            const bool ok = sample->SaveToFile(f) == 1;
            delete sample;
            return ok;
        }) &&
        Write(folder + "profile", [](xFile& f) {
            vInstr instr;
            vChunkWriter<xFile> out(f);
            // Success is read from the writer after SaveTo has run, so out.ok() must come last.
            instr.GetOrCreateProfile(2, "pad")->SaveTo(out);
            return out.ok();
        }) &&
        Write(folder + "bank", [](xFile& f) {
            vInstrLibrary library;
            vBankHeader header;
            vLibraryPathBlock block;
            std::strcpy(header.libraryName, "Lib1");
            vInstr* instr = SmallInstrument(1, 5);
            library.AddInstr(instr);
            // Bank 1 and program 5 repeat the numbers SmallInstrument put in the header; keep the
            // two in step.
            library.PlaceInstr(instr, 1, 5);
            return SaveBankToFile(f, library, header, block) == 1;
        }) &&
        Write(folder + "bank-path", [](xFile& f) {
            vInstrLibrary library;
            vBankHeader header;
            vLibraryPathBlock block;
            // Only the path is filled in and the library stays empty, so this stream differs from
            // the bank seed, which carries an instrument.
            std::strcpy(block.path, "\\library");
            return SaveBankToFile(f, library, header, block) == 1;
        });
}

}  // namespace

int main(int argc, char** argv) { return seed_files::Main(argc, argv, WriteAll); }
