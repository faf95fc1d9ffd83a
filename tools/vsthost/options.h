#pragma once
// Command line of vsthost.
#include "tools/host/wave_writer.h"
#include "editor_options.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vsthost {

// The longest render, given with --length or implied by the events: a day of audio is more
// than any render this tool is meant for.
constexpr double kMaxRenderSeconds = 24.0 * 3600.0;

// A command line that cannot be used; the message says why.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

struct Options {
    std::string module;
    bool help = false;
    bool listParameters = false;
    double sampleRate = 44100.0;
    int blockSize = 512;
    double tempo = 120.0;
    std::string midiFile;
    std::string notes;
    std::optional<double> lengthSeconds;
    std::string outFile;
    SampleFormat format = SampleFormat::Float32;
    std::optional<int> channels;
    std::optional<int> program;
    std::string loadBank;
    std::string loadChunk;
    std::string saveChunk;
    std::string importFile;
    bool programChunk = false;
    bool quiet = false;
    EditorOptions editor;
    // The options the command line gave, in its order.
    std::vector<std::string> given;
};

Options parseOptions(const std::vector<std::string>& arguments);
// Why the command line would render or write nothing of what an option asks for (events
// without --out, --format without --out or --record, ...); empty when each has its use.
std::string idleOption(const Options& options);
const char* usageText();

}  // namespace vsthost
