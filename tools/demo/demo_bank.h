#pragma once
// The demo library, built with the instrument model and written as a library folder:
// program 0 "Warm Pad", program 1 "Pluck", program 2 "Drums" (kick on key 36, snare on 38,
// hi-hat on 42), all on output pair 1 (outputs 0 and 1). The plug-in's bank chunk names
// the folder as its start-up path, so restoring the bank loads the library from there.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

constexpr int32_t kPadProgram = 0;
constexpr int32_t kPluckProgram = 1;
constexpr int32_t kDrumProgram = 2;
constexpr int32_t kKickKey = 36;
constexpr int32_t kSnareKey = 38;
constexpr int32_t kHatKey = 42;

// Writes the library into `root` (what was there goes first): the bank folder "a.grp"
// with one instrument folder per program, each holding "body.qdi" and one wave file per
// sample named by its settings. Returns the bank chunk that names `root`, or empty with
// the reason in `why`: relative to the plug-in's folder when `pluginFolder` is given and
// holds `root`, else by its whole path. Given a WAVE file, program 0 is an instrument
// named after the file that plays it, looped as its sampler loop says, in place of the pad;
// a wave louder than the pad plays at the volume that makes it as loud, so the phrase stays
// under full scale.
std::vector<uint8_t> MakeDemoBank(const std::filesystem::path& root, const std::filesystem::path& pluginFolder,
                                  const std::string& waveFile, std::string& why);

}  // namespace demo
