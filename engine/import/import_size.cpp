/*
 * Measures what an import would add to a library and words the refusal when that is too much. The
 * converter's samples and instruments are counted as float values, and so is what the library
 * holds in memory. A caller puts these counts into the size record and asks it for the refusal
 * before it changes the library.
 */
#include "import_size.h"

#include "sample_runs.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_reads.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

std::string Mebibytes(uint64_t values) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(values) * sizeof(float) / (1 << 20));
    return text;
}

}  // namespace

std::string vImportSize::Refusal() const {
    // The floor applies below 4,194,304 values (16 MiB) of samples. Ten million values allow forty
    // million in copies, one million still allow 16,777,216.
    const uint64_t share = std::max(kCopiesPerSample * samples, kAlwaysAllowed);
    if (copies > share)
        return "its key maps would copy the file's samples (" + Mebibytes(samples) + ") into " + Mebibytes(copies) +
               ", one copy for each separate run of keys; an import takes at most " +
               std::to_string(kCopiesPerSample) + " times its samples or " + Mebibytes(kAlwaysAllowed);
    // An import that replaces the whole library leaves held at 0, so only its copies count here.
    if (held + copies > kLibraryLimit)
        return "the import would take " + Mebibytes(copies) + " of sample data beside the " + Mebibytes(held) +
               " the library holds, more than the " + Mebibytes(kLibraryLimit) + " a library may hold";
    return {};
}

uint64_t ConvSampleValues(vConvSample& sample) {
    const int32_t frames = sample.GetInt(2);
    // A negative count must not reach the unsigned cast below, where it would become huge.
    if (frames <= 0) return 0;
    vConvWaveFormat format;
    sample.GetFormat(format);
    // More than two channels count as two.
    return static_cast<uint64_t>(frames) * (format.channels > 1 ? 2 : 1);
}

uint64_t ConvInstrumentValues(vConvInstrument& instrument) {
    uint64_t values = 0;
    // A sample played by three separate runs is added three times.
    ForEachSampleRun(instrument,
                     [&values](vConvSample& sample, int32_t, int32_t) { values += ConvSampleValues(sample); });
    return values;
}

uint64_t LibraryValues(vInstrLibrary& library, const std::vector<const vInstr*>& leaving) {
    const std::lock_guard<vSampleReads::vGate> reads(vSampleReads::Gate());
    uint64_t values = 0;
    for (int32_t k = 0; k < library.GetInstrCount(); ++k) {
        vInstr* instr = library.instruments[k];
        // The null test comes first because leaving may itself hold nulls, from places without an
        // instrument.
        if (!instr || std::find(leaving.begin(), leaving.end(), instr) != leaving.end()) continue;
        for (int32_t i = 0; i < instr->samples.GetCount(); ++i) {
            vSample* sample = instr->samples[i];
            if (sample && !sample->IsUnloaded())
                values += static_cast<uint64_t>(sample->GetLength()) * (sample->rightChannel ? 2 : 1);
        }
    }
    return values;
}
