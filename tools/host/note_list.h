#pragma once
// A short list of notes written on the command line:
//
//     KEY:START:LENGTH[:VELOCITY[:CHANNEL]]  separated by commas or spaces
//
// KEY is a MIDI key 0..127 or a name such as C4 (= 60), F#3 or Bb2; START and LENGTH are
// seconds; VELOCITY is 1..127 (default 100); CHANNEL is 1..16 (default 1).
// Example: "60:0:1, E4:0.5:1:90, 67:1:0.5:110:2".
#include "midi_sequence.h"

#include <string>

namespace vsthost {

// Throws HostError naming the note that is wrong and why.
MidiSequence parseNoteList(const std::string& text, double tempo = 120.0);

// A key number from "60" or "C4"; -1 when the text is neither.
int parseKey(const std::string& text);

}  // namespace vsthost
