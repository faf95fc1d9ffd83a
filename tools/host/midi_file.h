#pragma once
// Standard MIDI Files, formats 0 and 1, with their tempo map. Channel messages and system
// exclusive messages are kept; meta events other than tempo are skipped.
#include "midi_sequence.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

// `initialTempo` holds until the file's first tempo event. Throws HostError for a file that
// is not a well-formed Standard MIDI File.
MidiSequence parseMidiFile(const std::vector<uint8_t>& bytes, double initialTempo = 120.0);
MidiSequence readMidiFile(const std::string& path, double initialTempo = 120.0);

}  // namespace vsthost
