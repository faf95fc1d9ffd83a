#pragma once
// The sample data an import through the converter takes, and whether it may. The import
// makes a sample of its own of every run of keys that plays a module's sample (a sample
// covers one range of keys), so a key map that plays a few samples in many separate runs
// multiplies them: an import is refused when its copies would come to more than
// kCopiesPerSample times the module's own samples (at least kAlwaysAllowed), or would leave
// the library holding more than kLibraryLimit, so that its bank chunk stays well inside the
// 2 GiB a chunk can carry. Sizes count sample values: frames times channels, 4 bytes each.
#include "converter/converter_api.h"

#include <cstdint>
#include <string>
#include <vector>

class vInstr;
class vInstrLibrary;

struct vImportSize {
    static constexpr uint64_t kCopiesPerSample = 4;
    static constexpr uint64_t kAlwaysAllowed = uint64_t{1} << 24;  // 64 MiB
    static constexpr uint64_t kLibraryLimit = uint64_t{1} << 28;   // 1 GiB

    uint64_t samples = 0;  // the module's own samples
    uint64_t copies = 0;   // what the import would add to the library
    uint64_t held = 0;     // what the library keeps beside it

    // Empty when the import may go ahead, else why not (one sentence).
    std::string Refusal() const;
};

// The values of a converter sample (0 without frames: it is not imported).
uint64_t ConvSampleValues(vConvSample& sample);
// The values the copies of an instrument's runs of keys take.
uint64_t ConvInstrumentValues(vConvInstrument& instrument);
// The values of the sample data a library's instruments hold in memory, but for those that
// `leaving` names. Takes the sample reads' gate: a stream may be bringing data in meanwhile.
uint64_t LibraryValues(vInstrLibrary& library, const std::vector<const vInstr*>& leaving);
