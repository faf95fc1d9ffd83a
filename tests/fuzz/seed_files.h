// What the seed programs share: the one folder argument, samples filled from a formula and
// files written by the model's own writers.
#pragma once

#include "instruments/samples/sample.h"
#include "storage/files/dfile.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace seed_files {

// Gives `sample` `frames` frames of `channels` channels, frame i of channel c being value(i, c).
template <class Value>
void Fill(vSample& sample, int32_t frames, int32_t channels, Value value) {
    constexpr int32_t g = vSample::kGuardCount;
    sample.header.channels = channels;
    for (int32_t c = 0; c < channels; ++c) {
        auto* array = new vArray<float>();
        array->Resize(frames + 2 * g);
        for (int32_t i = 0; i < frames; ++i) array->data[g + i] = value(i, c);
        (c == 0 ? sample.leftChannel : sample.rightChannel) = array;
    }
    sample.PrepareData(g);
}

// A sine whose frequency grows with the channel, at half the full scale.
inline float Sine(int32_t i, int32_t c) { return 0.5f * static_cast<float>(std::sin(0.2 * i * (c + 1))); }

// Creates the file at `path` and hands it to `save`; true when both succeed.
template <class Save>
bool Write(const std::string& path, Save save) {
    dFile file;
    return file.Create(path.c_str(), 0) == 0 && save(file);
}

// The program's main: writeAll(folder ending in '/') for the one argument, with the usage or
// the failure printed.
template <class WriteAll>
int Main(int argc, char** argv, WriteAll writeAll) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const bool written = writeAll(std::string(argv[1]) + "/");
    if (!written) std::fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
    return written ? 0 : 1;
}

}  // namespace seed_files
