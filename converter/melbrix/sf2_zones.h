#pragma once
// The generators of a SoundFont 2 file's presets, resolved down to what sounds: for one
// preset, every pair of a preset zone and an instrument zone that names a sample, with the
// instrument's values (global zone, then local zone, over the defaults) and the preset's
// additions summed, and the key and velocity ranges of both intersected.
#include <array>
#include <cstdint>
#include <vector>

namespace RIFF {
class File;
}

namespace melbrix {

namespace sf2gen {
// Generator numbers of the format.
enum : int32_t {
    kStartLoopOffset = 2, kEndLoopOffset = 3, kPan = 17, kDelayVolEnv = 33, kAttackVolEnv = 34,
    kHoldVolEnv = 35, kDecayVolEnv = 36, kSustainVolEnv = 37, kReleaseVolEnv = 38, kInstrument = 41,
    kKeyRange = 43, kVelRange = 44, kStartLoopCoarseOffset = 45, kInitialAttenuation = 48,
    kEndLoopCoarseOffset = 50, kCoarseTune = 51, kFineTune = 52, kSampleId = 53, kSampleModes = 54,
    kOverridingRootKey = 58, kCount = 61
};
}  // namespace sf2gen

struct Sf2Zone {
    int32_t sample = -1;  // index into the file's sample headers
    int32_t keyLow = 0, keyHigh = 127, velLow = 0, velHigh = 127;
    std::array<int32_t, sf2gen::kCount> value{};  // instrument value plus preset addition
};

class Sf2Zones {
public:
    // Reads the preset data of the file; empty (no presets) when it is missing or damaged.
    explicit Sf2Zones(RIFF::File& riff);
    // The zones of the first preset of that bank and program; empty for an unknown one.
    std::vector<Sf2Zone> Resolve(int32_t bank, int32_t program) const;

private:
    struct Zone {
        std::array<int32_t, sf2gen::kCount> value{};
        std::array<bool, sf2gen::kCount> set{};
    };
    struct Owner {
        std::vector<Zone> zones;  // the global zone, when there is one, first
        bool hasGlobal = false;
        int32_t bank = -1, program = -1;  // presets only
    };
    std::vector<Owner> presets;
    std::vector<Owner> instruments;
};

}  // namespace melbrix
