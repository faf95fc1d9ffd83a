// Writes the seed files of the sample-file fuzz target with the sample's own writer: a mono
// wave with its default zone, a stereo one with a ping-pong loop that leads into a second
// zone, one with a held cross-fade loop and the settings the wave panel changes, and one
// without wave data. Usage: sample_file_seeds <folder>
#include "seed_files.h"

#include <string>

namespace {

using seed_files::Fill;
using seed_files::Sine;

bool Write(const std::string& path, vSample& sample) {
    return seed_files::Write(path, [&](xFile& file) { return sample.SaveToFile(file) == 1; });
}

bool WriteAll(const std::string& folder) {
    vSample mono;
    mono.header.SetName("mono");
    Fill(mono, 40, 1, Sine);

    vSample looped;
    looped.header.SetName("looped");
    Fill(looped, 32, 2, Sine);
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
    Fill(held, 48, 1, Sine);
    vWaveZone* zone = held.GetOrCreateZone(0, 0, vWaveZoneRecord::kCrossFade, 2, 10, 47, 1);
    zone->record.sustain = 1;

    vSample empty;
    empty.header.SetName("empty");

    return Write(folder + "mono", mono) && Write(folder + "looped", looped) && Write(folder + "held", held) &&
           Write(folder + "empty", empty);
}

}  // namespace

int main(int argc, char** argv) { return seed_files::Main(argc, argv, WriteAll); }
