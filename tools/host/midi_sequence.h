#pragma once
// MIDI to play, timed in seconds, with the tempo the host reports while it plays.
#include "tempo_map.h"

#include <cstdint>
#include <vector>

namespace vsthost {

struct TimedMessage {
    double seconds = 0.0;
    // A channel message (status and 0 to 2 data bytes) or a whole system exclusive
    // message from F0 to F7.
    std::vector<uint8_t> bytes;
};

struct MidiSequence {
    std::vector<TimedMessage> messages;  // in time order
    TempoMap tempo;

    double endSeconds() const { return messages.empty() ? 0.0 : messages.back().seconds; }
};

}  // namespace vsthost
