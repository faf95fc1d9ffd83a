// Writes the seed files of the WAVE fuzz target: one file of each stored format, with and
// without a sampler loop, a longer format chunk and chunks the reader skips.
// Usage: wave_seeds <folder>
#include "instruments/waves/wave_source.h"
#include "seed_files.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrames = 64;

bool Write(const std::string& path, const vWaveFormat& format, bool looped) {
    vWaveSourceBase factory(format);
    const std::unique_ptr<vWaveSourceBase> stream(factory.Open(path.c_str(), vWaveSourceBase::kCreate, false));
    if (!stream) return false;
    if (looped) {
        stream->loopBlock.SetPresent(1);
        stream->loopBlock.loops[0].start = 8;
        stream->loopBlock.loops[0].end = kFrames - 1;
    }
    std::vector<std::vector<float>> lanes(format.channels, std::vector<float>(kFrames));
    std::vector<float*> list;
    for (size_t c = 0; c < lanes.size(); ++c) {
        for (int32_t i = 0; i < kFrames; ++i) lanes[c][i] = 0.8f * std::sin(0.3f * static_cast<float>(i * (c + 1)));
        list.push_back(lanes[c].data());
    }
    list.push_back(nullptr);
    stream->WriteHeader();
    stream->BeginWrite(0);
    stream->writeFrames(list.data(), 0, -kFrames);
    stream->EndWrite();
    stream->Close();
    return !stream->writeFailed;
}

// A float file as other writers make it: an 18-byte format chunk, a "fact" chunk and a
// list chunk after the data.
bool WriteForeign(const std::string& path) {
    const unsigned char bytes[] = {
        'R', 'I', 'F', 'F', 68, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18, 0, 0, 0, 3, 0, 1, 0,
        0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 32, 0, 0, 0, 'f', 'a', 'c', 't', 4, 0, 0, 0, 2, 0, 0, 0,
        'd', 'a', 't', 'a', 8, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xBF, 'L', 'I', 'S', 'T', 2, 0, 0, 0, 0, 0};
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes, sizeof bytes, 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

bool WriteAll(const std::string& folder) {
    using F = vWaveFormat;
    return Write(folder + "pcm8-mono", F::Make(F::kPcm, 1, 22050, 8), false) &&
                         Write(folder + "pcm16-stereo-loop", F::Make(F::kPcm, 2, 44100, 16), true) &&
                         Write(folder + "pcm32-three", F::Make(F::kPcm, 3, 48000, 32), false) &&
                         Write(folder + "float-mono-loop", F::Make(F::kFloat, 1, 44100, 32), true) &&
                         WriteForeign(folder + "float-foreign");
}

}  // namespace

int main(int argc, char** argv) { return seed_files::Main(argc, argv, WriteAll); }
