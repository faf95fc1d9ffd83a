#pragma once
// The demo's phrase as a Standard MIDI File (format 0): four bars of a pad chord per bar
// on channel 1, a plucked arpeggio in eighths on channel 2 and a drum groove on channel 3,
// then a closing chord.
// Channels 2 and 3 choose their programs at the start.
#include <cstdint>
#include <vector>

namespace demo {

constexpr double kPhraseTempo = 110.0;  // beats per minute

std::vector<uint8_t> MakeDemoPhrase();

}  // namespace demo
