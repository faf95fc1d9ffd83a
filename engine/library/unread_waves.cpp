/*
 * Builds an error text from the last read result kept in each sample. The failures are first
 * gathered as finished lines under the library turn and the reads' gate; the text is then fitted
 * to the caller's room with both released.
 */
#include "unread_waves.h"

#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"
#include "instruments/waves/wave_frames_reader.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr char kUnreadHeading[] = "Problem reading waves:";

// Why the sample's last read gave it no data; empty when it did not fail.
std::string UnreadReason(const vSample::vFileRead& read) {
    // A failed read of frames is reported ahead of the result of opening.
    if (read.frames == vFramesSource::kFailed) return std::strerror(read.error);
    switch (read.openFailure) {
        case 0: return {};
        case vWaveFramesReader::kEmptyFile: return "empty";
        case vWaveFramesReader::kNotAWave: return "not a wave";
        default: return std::strerror(read.openFailure);
    }
}

}  // namespace

AnsiString UnreadWaves(vSampler& sampler, size_t room) {
    std::vector<std::string> lines;
    {
        const std::lock_guard<vLibraryTurn> turn(sampler.libraryTurn);
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        vInstrLibrary& library = *sampler.ownLibrary;
        for (int32_t i = 0; i < library.instruments.GetCount(); ++i) {
            const vInstr* instr = library.instruments[i];
            for (int32_t s = 0; instr && s < instr->samples.GetCount(); ++s) {
                const vSample& sample = *instr->samples[s];
                if (!sample.IsDelayed()) continue;
                const std::string reason = UnreadReason(sample.fileRead);
                if (reason.empty()) continue;
                // Each line brings its own line break, so it can be appended straight to the
                // heading.
                std::string& line = lines.emplace_back("\n");
                line.append(sample.filePath.c_str()).append(": ").append(reason);
            }
        }
    }
    if (lines.empty()) return AnsiString();
    std::string text = kUnreadHeading;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string more = "\n... and " + std::to_string(lines.size() - i) + " more";
        const size_t after = text.size() + lines[i].size();
        // The last line needs no room for a count after it.
        if (after + (i + 1 < lines.size() ? more.size() : 0) >= room) {
            text += more;
            break;
        }
        text += lines[i];
    }
    return AnsiString(text.c_str());
}
