// libFuzzer target over the WAVE readers: the input, stored in an anonymous memory file, is
// opened by its path as a wave stream and read every way the system reads one (runs of
// frames, single samples, peaks), loaded into a sample, and put through the whole-file
// operations.
//
// What loads as a sample must save and load again with the same frames, byte for byte.
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "instruments/waves/wave_file_ops.h"
#include "instruments/waves/wave_source.h"
#include "memory_file.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A folder of this process's own for the saves, removed at exit.
char saveFolder[] = "/tmp/brovanta-wave-fuzz-XXXXXX";
char savedFile[sizeof saveFolder + 16];

const char* SavedFile() {
    static const bool made = [] {
        Require(mkdtemp(saveFolder) != nullptr);
        std::snprintf(savedFile, sizeof savedFile, "%s/saved.wav", saveFolder);
        std::atexit([] {
            std::remove(savedFile);
            rmdir(saveFolder);
        });
        return true;
    }();
    (void)made;
    return savedFile;
}

void ReadEveryWay(vWaveSourceBase& stream) {
    const int32_t frames = stream.GetLength();
    const int32_t channels = stream.GetChannels();
    Require(channels >= 1 && channels <= vWaveSourceBase::kMaxChannels);
    std::vector<std::vector<float>> lanes(static_cast<size_t>(channels), std::vector<float>(frames));
    std::vector<float*> list;
    for (auto& lane : lanes) list.push_back(lane.data());
    list.push_back(nullptr);
    if (channels > 1) list[1] = kSkipChannel;
    stream.LoadBlock(0, stream.streamBlockFrames, true);
    stream.readFrames(list.data(), 0, -frames);
    float max = 0, min = 0;
    for (int32_t frame : {-1, 0, frames / 2, frames - 1, frames}) {
        stream.displayGetter(channels - 1, frame, max, min);
        stream.GetDisplayMinMax(0, frame, max, min);
    }
    stream.SetDisplayRatio(frames, 1);
    stream.GetMinMax(0, min, max);
}

void LoadAndSave(const std::string& input) {
    vInstr instr;
    vSample* sample = instr.LoadWave(0, input.c_str(), nullptr, nullptr, 0);
    if (!sample) return;
    Require(sample->header.channels == 1 || sample->header.channels == 2);
    if (sample->IsUnloaded()) return;
    // A save replaces its file through a temporary beside it: a real folder, not a memory file.
    Require(sample->SaveWave(SavedFile()));
    vSample* again = instr.LoadWave(1, SavedFile(), nullptr, nullptr, 0);
    Require(again && again->GetLength() == sample->GetLength());
    const size_t bytes = static_cast<size_t>(sample->leftChannel->count) * sizeof(float);
    Require(std::memcmp(again->leftChannel->data, sample->leftChannel->data, bytes) == 0);
    Require((again->rightChannel == nullptr) == (sample->rightChannel == nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryFile inputFile("input.wav");
    static const MemoryFile outputFile("output.wav");
    const std::string& input = inputFile.path;
    const std::string& output = outputFile.path;
    inputFile.Store(data, size);
    for (int32_t flags : {0, vWaveSourceBase::kMustExist}) {
        vWaveSourceBase factory(vWaveFormat::Default());
        const std::unique_ptr<vWaveSourceBase> stream(factory.Open(input.c_str(), flags, true));
        if (stream) ReadEveryWay(*stream);
    }
    LoadAndSave(input);
    vWaveFormat format;
    if (ReadWaveFormat(input.c_str(), format)) {
        RewriteWaveFile(input.c_str(), format, output.c_str(), 0.5);
        WriteCrossFadeLoopWave(input.c_str(), format, output.c_str(), 0.001);
    }
    return 0;
}
