// libFuzzer target over the sample-file reader: the input, stored in an anonymous memory
// file (memory_file.h), is opened as a sample file into the instrument a running plug-in
// object plays (note_player.h), and a note of it is rendered.
//
// What loads keeps its header values in their ranges, saves and loads again with the same
// bytes, and plays no louder than a plain file of its frames at its volume does: within
// the cubic kernel's gain of the loudest value the sample holds (itself at most
// vSample::kLoudestValue) times its volume where that is above 1.
#include "engine/import/sample_file.h"
#include "note_player.h"
#include "storage/files/mfile.h"

#include <cstdint>
#include <string>

namespace {

using note_player::kCubicGain;
using note_player::Loudest;
using note_player::RequireInRange;

// The bytes the sample saves, written through a memory file object.
std::string Saved(vSample& sample) {
    mFile out;
    Require(sample.SaveToFile(out) == 1);
    std::string bytes(static_cast<size_t>(out.GetSize()), '\0');
    out.Seek(0, 0);
    Require(bytes.empty() || out.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1) == 1);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryFile inputFile("input.qdis");
    static const MemoryFile savedFile("saved.qdis");
    static note_player::Player player;
    inputFile.Store(data, size);

    vInstr& instr = *player.instr;
    vSample* sample = LoadSampleFile(instr, 0, inputFile.path.c_str(), nullptr);
    if (!sample) return 0;
    RequireInRange(sample->header);

    // Saved and loaded again, it saves the same bytes.
    const std::string first = Saved(*sample);
    savedFile.Store(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    vInstr scratch;
    vSample* again = LoadSampleFile(scratch, 0, savedFile.path.c_str(), nullptr);
    Require(again != nullptr);
    Require(Saved(*again) == first);

    // Played on every key and velocity, at the pitch and volume it loaded with.
    vSampleHeader& h = sample->header;
    h.keyLow = h.velocityLow = 0;
    h.keyHigh = h.velocityHigh = 127;
    const float loudest = Loudest(*sample);
    Require(loudest <= vSample::kLoudestValue);
    Require(player.PlayNote() <= kCubicGain * loudest * note_player::VolumeGain(*sample) * 1.0001f);
    player.Clear();
    return 0;
}
