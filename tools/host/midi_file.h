#pragma once
// Standard MIDI Files, formats 0 and 1, with their tempo map. Channel messages and system
// exclusive messages are kept; meta events other than tempo are skipped.
#include "midi_sequence.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

// The largest MIDI file read: songs take kilobytes, the densest a few MiB; a file of 8 MiB of
// notes alone parses in seconds into a few hundred MB of events.
constexpr size_t kMaxMidiFileBytes = size_t{8} << 20;

// `initialTempo` holds until the file's first tempo event. Throws HostError for a file that
// is not a well-formed Standard MIDI File; readMidiFile also for a path that is no regular
// file of at most kMaxMidiFileBytes (readBinaryFile).
MidiSequence parseMidiFile(const std::vector<uint8_t>& bytes, double initialTempo = 120.0);
MidiSequence readMidiFile(const std::string& path, double initialTempo = 120.0);

}  // namespace vsthost
