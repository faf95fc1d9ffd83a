// Writes the seed files of the sample-file fuzz target with the sample's own writer: a mono
// wave with its default zone, a stereo one with a ping-pong loop that leads into a second
// zone, one with a held cross-fade loop and the settings the wave panel changes, and one
// without wave data. Usage: sample_file_seeds <folder>
#include "instruments/samples/sample.h"
#include "storage/files/dfile.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int32_t g = vSample::kGuardCount;

void Fill(vSample& sample, int32_t frames, int32_t channels) {
    sample.header.channels = channels;
    for (int32_t c = 0; c < channels; ++c) {
        auto* array = new vArray<float>();
        array->Resize(frames + 2 * g);
        for (int32_t i = 0; i < frames; ++i)
            array->data[g + i] = 0.5f * static_cast<float>(std::sin(0.2 * i * (c + 1)));
        (c == 0 ? sample.leftChannel : sample.rightChannel) = array;
    }
    sample.PrepareData(g);
}

bool Write(const std::string& path, vSample& sample) {
    dFile file;
    return file.Create(path.c_str(), 0) == 0 && sample.SaveToFile(file) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";

    vSample mono;
    mono.header.SetName("mono");
    Fill(mono, 40, 1);

    vSample looped;
    looped.header.SetName("looped");
    Fill(looped, 32, 2);
    vWaveZone* first = looped.GetOrCreateZone(0, 0, vWaveZoneRecord::kPingPong, 0, 4, 20, 1);
    looped.GetOrCreateZone(0, 1, vWaveZoneRecord::kForward, 10, 12, 31, 1);
    first->record.nextId = 1;

    vSample held;
    held.header.SetName("held");
    held.header.rate = 22050;
    held.header.baseValue = vSampleHeader::kBaseNoteOrigin - 40;
    held.header.freqShift = 3.5f;
    held.header.defaultVolume = 0.75f;
    held.header.volume = 0.5f;
    held.header.panMode = vSampleHeader::kPanLeft;
    held.header.fineTune = -20;
    Fill(held, 48, 1);
    vWaveZone* zone = held.GetOrCreateZone(0, 0, vWaveZoneRecord::kCrossFade, 2, 10, 47, 1);
    zone->record.sustain = 1;

    vSample empty;
    empty.header.SetName("empty");

    const bool written = Write(folder + "mono", mono) && Write(folder + "looped", looped) &&
                         Write(folder + "held", held) && Write(folder + "empty", empty);
    if (!written) std::fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
    return written ? 0 : 1;
}
