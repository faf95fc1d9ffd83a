/*
 * Collects events in the order of arrival and lays them out as the pointer list a plug-in reads.
 * Built messages are stored in one vector per type, and an entry per event records which vector
 * holds it and where. Pointers to them are taken only when the list is built, as adding can move
 * the stored events.
 */
#include "event_list.h"

#include <new>

namespace vsthost {

void EventList::clear() {
    midi_.clear();
    sysex_.clear();
    entries_.clear();
}

void EventList::add(const std::vector<uint8_t>& bytes, VstInt32 deltaFrames) {
    if (bytes.empty()) return;
    if (bytes[0] == 0xf0) {
        VstMidiSysexEvent event{};
        event.type = kVstSysExType;
        event.byteSize = sizeof(VstMidiSysexEvent);
        event.deltaFrames = deltaFrames;
        event.dumpBytes = static_cast<VstInt32>(bytes.size());
        event.sysexDump = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes.data()));
        entries_.push_back({Kind::Sysex, sysex_.size(), nullptr});
        sysex_.push_back(event);
        return;
    }
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    // A message shorter than three bytes leaves the rest zero; bytes past the third are dropped.
    for (size_t i = 0; i < bytes.size() && i < 3; ++i) event.midiData[i] = static_cast<char>(bytes[i]);
    entries_.push_back({Kind::Midi, midi_.size(), nullptr});
    midi_.push_back(event);
}

void EventList::addRaw(VstEvent* event) {
    if (event) entries_.push_back({Kind::Raw, 0, event});
}

VstEvents* EventList::list() {
    if (entries_.size() > capacity_ || !storage_) {
        // At least 16 slots, and twice the need beyond that: 17 events make room for 34, so a
        // slightly longer block needs no new allocation.
        capacity_ = entries_.size() < 16 ? 16 : entries_.size() * 2;
        storage_.reset(new unsigned char[vstEventsSize(capacity_)]);
    }
    auto* list = ::new (storage_.get()) VstEvents{};
    list->numEvents = size();
    VstEvent** slots = list->events;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        switch (entry.kind) {
        case Kind::Midi:
            slots[i] = reinterpret_cast<VstEvent*>(&midi_[entry.index]);
            break;
        case Kind::Sysex:
            slots[i] = reinterpret_cast<VstEvent*>(&sysex_[entry.index]);
            break;
        case Kind::Raw:
            slots[i] = entry.raw;
            break;
        }
    }
    return list;
}

}  // namespace vsthost
