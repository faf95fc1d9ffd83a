#pragma once
// The demo library, built with the instrument model and written as the plug-in's bank
// chunk: program 0 "Warm Pad", program 1 "Pluck", program 2 "Drums" (kick on key 36,
// snare on 38, hi-hat on 42), all on output pair 1 (outputs 0 and 1).
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

constexpr int32_t kPadProgram = 0;
constexpr int32_t kPluckProgram = 1;
constexpr int32_t kDrumProgram = 2;
constexpr int32_t kKickKey = 36;
constexpr int32_t kSnareKey = 38;
constexpr int32_t kHatKey = 42;

// The bank chunk's bytes; empty when the chunk writer failed. Given a WAVE file,
// program 0 is an instrument named after the file that plays it, looped as its sampler
// loop says, in place of the pad; empty when the file does not load.
std::vector<uint8_t> MakeDemoBank(const std::string& waveFile = {});

}  // namespace demo
