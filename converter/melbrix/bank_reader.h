#pragma once
// Instrument libraries of banks and programs (sf2, dls): listed, and one program at a time
// handed out as a module of one instrument with its samples.
#include "conv_objects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace melbrix {

class BankLibrary {
public:
    virtual ~BankLibrary() = default;
    // The bank ids, ascending.
    virtual std::vector<int32_t> Banks() const = 0;
    // The program ids of a bank, ascending.
    virtual std::vector<int32_t> Programs(int32_t bank) const = 0;
    // The program's name and the file's name; false for an unknown program.
    virtual bool Names(int32_t bank, int32_t program, std::string& a, std::string& b) const = 0;
    // The program as a module; null for an unknown program or one without samples.
    virtual std::unique_ptr<Module> Select(int32_t bank, int32_t program) = 0;
};

// Every program of the library as one module: an instrument per program that answers its
// bank's position among the banks and its program, and the samples of all of them; null
// when no program has samples.
std::unique_ptr<Module> SelectWholeLibrary(BankLibrary& library);

// The library in the file, or null when libgig does not read it as that kind ("sf2",
// "dls"). Never throws.
std::unique_ptr<BankLibrary> OpenBankLibrary(const std::string& extension, const std::string& path);

}  // namespace melbrix
