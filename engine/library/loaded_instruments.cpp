/*
 * Collects instruments through a table that maps each place to an index in the built list, until
 * Take hands the list over.
 */
#include "loaded_instruments.h"

#include "instruments/model/instr_library.h"

#include <utility>

void vLoadedInstruments::Put(std::unique_ptr<vInstr> instr) {
    if (!instr) return;
    const int32_t bank = instr->header.bank;
    const int32_t program = instr->header.program;
    if (!vInstrLibrary::IsValidPlace(bank, program)) return;
    if (slots.empty()) slots.assign(static_cast<size_t>(vInstrLibrary::kBankCount * vInstrLibrary::kProgramCount), -1);
    int32_t& slot = slots[static_cast<size_t>(bank * vInstrLibrary::kProgramCount + program)];
    if (slot >= 0) {
        // The newcomer takes over the old index, so the order and the other slots' indexes stay
        // valid.
        built[static_cast<size_t>(slot)] = std::move(instr);
        return;
    }
    slot = static_cast<int32_t>(built.size());
    built.push_back(std::move(instr));
}

std::vector<std::unique_ptr<vInstr>> vLoadedInstruments::Take() {
    slots.clear();
    return std::exchange(built, {});
}
