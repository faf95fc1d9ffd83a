// vsthost: loads a Linux VST 2 plug-in, reports its record and renders MIDI through it into
// a WAVE file. See usageText() for the command line.
#include "tools/host/binary_file.h"
#include "tools/host/converter_import.h"
#include "tools/host/host_error.h"
#include "tools/host/midi_file.h"
#include "tools/host/note_list.h"
#include "tools/host/plugin_host.h"
#include "tools/host/plugin_report.h"
#include "tools/host/renderer.h"
#include "tools/host/wave_writer.h"
#include "editor_view.h"
#include "live_audio.h"
#include "options.h"
#include "output_mix.h"
#include "progress_display.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace vsthost {

namespace {

// Tail after the last event, so that releases are heard.
constexpr double kTailSeconds = 1.0;
constexpr double kLengthWithoutEvents = 2.0;

MidiSequence loadSequence(const Options& options) {
    if (!options.midiFile.empty()) return readMidiFile(options.midiFile, options.tempo);
    if (!options.notes.empty()) return parseNoteList(options.notes, options.tempo);
    return MidiSequence{{}, TempoMap(options.tempo)};
}

// The length the events imply: the last one and a tail, or a default without events;
// never longer than --length may ask.
double renderSeconds(const MidiSequence& sequence) {
    if (sequence.messages.empty()) return kLengthWithoutEvents;
    const double seconds = sequence.endSeconds() + kTailSeconds;
    if (seconds <= kMaxRenderSeconds) return seconds;
    std::fprintf(stderr, "vsthost: the events run for %.0f s; the render stops after %.0f s\n", seconds,
                 kMaxRenderSeconds);
    return kMaxRenderSeconds;
}

// The chunk file's bytes, when one is named.
std::vector<uint8_t> readChunkFile(const std::string& path) {
    return path.empty() ? std::vector<uint8_t>{} : readBinaryFile(path, kMaxChunkBytes);
}

// A plug-in that answers a chunk request with 0 bytes gives no chunk: nothing is written.
std::string noChunk(const std::string& path, bool program) {
    const bool kept = std::filesystem::exists(std::filesystem::symlink_status(path));
    return std::string("the plug-in gave no ") + (program ? "program" : "bank") + " chunk (it answered 0 bytes): " +
           path + (kept ? " is left as it was" : " is not written");
}

// The chunk read from the file at path, given to the plug-in; a chunk it refuses, or a problem
// it reports after taking it (a bank whose library folder does not load), ends the run.
void restoreChunk(PluginHost& host, std::vector<uint8_t> chunk, const std::string& path, bool program) {
    const char* kind = program ? "program" : "bank";
    if (host.setChunk(chunk, program) == 0)
        throw HostError(std::string("the plug-in refused the ") + kind + " chunk in " + path);
    const std::string problem = host.errorText();
    if (!problem.empty())
        throw HostError(std::string("the plug-in took the ") + kind + " chunk in " + path + " but reports: " + problem);
}

// The editor, while the plug-in plays in real time; with --record, what it plays is recorded.
void playWithEditor(PluginHost& host, const Options& options) {
    Recording recording;
    recording.path = options.editor.record;
    recording.format = options.format;
    recording.channels = options.channels;
    LiveAudio audio(host, recording);
    const bool displayKept = showEditor(host, options.editor);
    // The recording keeps what was played also when the X server took the window away.
    audio.finish();
    if (!recording.path.empty()) {
        std::printf("%-12s%.2f s into %s\n", "Recorded:",
                    static_cast<double>(audio.framesPlayed()) / host.sampleRate(), recording.path.c_str());
        if (audio.framesDropped() > 0)
            std::fprintf(stderr, "vsthost: %.2f s are missing from the recording (the disk was too slow)\n",
                         static_cast<double>(audio.framesDropped()) / host.sampleRate());
    }
    if (!displayKept) throw HostError("the X server went away while the editor was open");
}

void renderToWave(PluginHost& host, const MidiSequence& sequence, const Options& options) {
    OutputMix mix(host.effect()->numOutputs, options.channels, host.blockSize());
    const int channels = mix.channels();
    const double seconds = options.lengthSeconds.value_or(renderSeconds(sequence));
    const auto frames = static_cast<int64_t>(std::llround(seconds * options.sampleRate));
    if (static_cast<uint64_t>(frames) > WaveWriter::maxFrames(channels, options.format)) {
        char why[160];
        std::snprintf(why, sizeof why, "%.2f s of %d channel%s at %.0f Hz are more than a WAVE file holds (4 GiB)",
                      seconds, channels, channels == 1 ? "" : "s", options.sampleRate);
        throw HostError(std::string(why) + "; --length or --channels make the render smaller");
    }

    WaveWriter wave(options.outFile, channels, static_cast<uint32_t>(std::lround(options.sampleRate)),
                    options.format);
    ProgressDisplay progress(!options.quiet, options.sampleRate);
    float peak = 0.0f;
    render(
        host, sequence, frames,
        [&](const float* const* outputs, VstInt32 count, VstInt32 length) {
            if (count < mix.outputsUsed()) throw HostError("the plug-in dropped outputs during the render");
            const float* const* buffers = mix.mix(outputs, length);
            for (int c = 0; c < channels; ++c)
                for (VstInt32 i = 0; i < length; ++i) peak = std::max(peak, std::fabs(buffers[c][i]));
            wave.write(buffers, length);
        },
        [&](int64_t done, int64_t total) { progress.update(done, total); });
    progress.finish();
    wave.finish();

    char level[32];
    if (peak > 0.0f)
        std::snprintf(level, sizeof level, "%.1f dBFS", 20.0 * std::log10(peak));
    else
        std::snprintf(level, sizeof level, "silence");
    std::printf("%-12s%.2f s into %s (%d channel%s, %s), peak %s\n", "Rendered:", seconds, options.outFile.c_str(),
                channels, channels == 1 ? "" : "s", options.format == SampleFormat::Float32 ? "32-bit float" : "16-bit",
                level);
}

int run(const Options& options) {
    // The files named are read before the plug-in loads: one that cannot be used ends the run
    // at once. Each chunk is let go once the plug-in has it.
    const MidiSequence sequence = loadSequence(options);
    std::vector<uint8_t> bank = readChunkFile(options.loadBank);
    std::vector<uint8_t> chunk = readChunkFile(options.loadChunk);
    PluginHost host(options.module, {options.sampleRate, options.blockSize});
    writeReport(host, std::cout, options.listParameters);
    std::cout.flush();

    if (!options.loadBank.empty()) restoreChunk(host, std::move(bank), options.loadBank, false);
    if (options.program) host.setProgram(*options.program);
    if (!options.loadChunk.empty()) restoreChunk(host, std::move(chunk), options.loadChunk, options.programChunk);
    if (!options.importFile.empty()) {
        importThroughConverter(host, options.importFile);
        std::printf("%-12s%s\n", "Imported:", options.importFile.c_str());
    }
    // A problem the plug-in reports only once it has played (a sample file it could not read)
    // ends the run after what was asked for is written.
    const std::string reported = host.errorText();
    if (options.editor.open) playWithEditor(host, options);
    if (!options.outFile.empty()) renderToWave(host, sequence, options);
    const std::string problem = host.errorText();
    if (!options.saveChunk.empty()) {
        const std::vector<uint8_t> chunk = host.getChunk(options.programChunk);
        if (chunk.empty()) throw HostError(noChunk(options.saveChunk, options.programChunk));
        writeBinaryFile(options.saveChunk, chunk);
        std::printf("%-12s%zu bytes into %s\n", "Chunk:", chunk.size(), options.saveChunk.c_str());
    }
    if (!problem.empty() && problem != reported) throw HostError("the plug-in reports after playing: " + problem);
    return 0;
}

}  // namespace

}  // namespace vsthost

int main(int argc, char** argv) {
    using namespace vsthost;
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "vsthost: " << error.what() << "\n(vsthost --help lists the options)\n";
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (const std::string idle = idleOption(options); !idle.empty()) {
        std::cerr << "vsthost: " << idle << '\n';
        return 1;
    }
    // A file whose reader goes away is a failed write with its reason, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "vsthost: " << error.what() << '\n';
        return 1;
    }
}
