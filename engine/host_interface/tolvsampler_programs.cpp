// Programs: 13 banks of 128. A program number selects a bank and a program for every
// channel; its name is the name of the instrument placed there in the active library.
#include "tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"

#include <cstring>

namespace {

constexpr char kNoInstrumentName[] = "default";

bool IsProgramNumber(VstInt32 program) { return program >= 0 && program < vSampler::kProgramCount; }

void CopyProgramName(const vInstr* instr, char* text) {
    if (!instr) {
        std::strcpy(text, kNoInstrumentName);
        return;
    }
    const AnsiString name = instr->GetName();
    std::memcpy(text, name.c_str(), static_cast<size_t>(name.Length()) + 1);
}

}  // namespace

vInstr* vSampler::GetProgramInstr(VstInt32 program) const {
    const vInstrLibrary* library = activeLibrary.load();
    if (!IsProgramNumber(program) || !library) return nullptr;
    return library->GetInstr(program / vInstrLibrary::kProgramCount, program % vInstrLibrary::kProgramCount);
}

void vSampler::setProgram(VstInt32 program) {
    if (!IsProgramNumber(program)) return;
    curProgram = program;
    // Note on reads the channels' bank and program: the audio thread sets them.
    programWanted.store(program, std::memory_order_release);
}

void vSampler::getProgramName(char* name) { CopyProgramName(GetProgramInstr(curProgram), name); }

bool vSampler::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (!IsProgramNumber(index)) return false;
    CopyProgramName(GetProgramInstr(index), text);
    return true;
}
