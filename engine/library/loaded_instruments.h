#pragma once
// The instruments a library load builds before they take the library's place: one per
// bank and program, in the order they were built. An instrument built for a place already
// taken displaces the one there, which is destroyed at once: nothing has published it, so
// no voice can hold it.
#include "instruments/model/instr.h"

#include <cstdint>
#include <memory>
#include <vector>

class vLoadedInstruments {
public:
    // At the place of its header's bank and program; one outside the bank table is dropped.
    void Put(std::unique_ptr<vInstr> instr);
    // Everything built, in order; the holder is empty afterwards.
    std::vector<std::unique_ptr<vInstr>> Take();

private:
    std::vector<std::unique_ptr<vInstr>> built;
    std::vector<int32_t> slots;  // place -> index into built, or -1
};
