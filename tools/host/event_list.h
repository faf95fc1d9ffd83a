#pragma once
// The VstEvents list for one block, built by the host from MIDI messages (and from events
// a caller made itself, such as a host's private event types).
#include "platform/vst/aeffectx.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vsthost {

class EventList {
public:
    void clear();
    // A channel message (1..3 bytes) or a system exclusive message at `deltaFrames` into the
    // coming block. The bytes must stay in place until the list has been sent.
    void add(const std::vector<uint8_t>& bytes, VstInt32 deltaFrames);
    // An event owned by the caller, passed on as it is.
    void addRaw(VstEvent* event);

    bool empty() const { return entries_.empty(); }
    VstInt32 size() const { return static_cast<VstInt32>(entries_.size()); }
    // The list in the order of adding; valid until the next change.
    VstEvents* list();

private:
    enum class Kind { Midi, Sysex, Raw };
    struct Entry {
        Kind kind;
        size_t index;
        VstEvent* raw;
    };

    std::vector<VstMidiEvent> midi_;
    std::vector<VstMidiSysexEvent> sysex_;
    std::vector<Entry> entries_;
    std::unique_ptr<unsigned char[]> storage_;
    size_t capacity_ = 0;
};

}  // namespace vsthost
