// Event intake: the host's events of a block, the MIDI messages, the tracker host's
// commands (event type 129) and the editor's queue. Audio thread, except the enqueue.
#include "engine/host_interface/tolvsampler.h"

#include <cstring>

namespace {

constexpr uint16_t kHostCommandType = 129;
constexpr int32_t kCommandWords = 6;
constexpr int32_t kCommandWordsOffset = 8;
constexpr int32_t kMidiDataOffset = 24;
constexpr int32_t kLegatoCode = 1;

uint16_t ReadU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// The bytes are widened before the shifts, so a top byte of 128 or more cannot run into the sign
// bit of an int.
uint32_t ReadU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Note offs wait while a legato command is pending with a non-zero parameter.
bool HoldsNoteOffs(const vWChanel& channel) {
    return channel.IsPending(kLegatoCode) && channel.CommandX(kLegatoCode) != 0;
}

}  // namespace

// Events are handled at once and in list order; their offsets within the block are not passed on.
// The block is begun even for a null list.
VstInt32 vSampler::processEvents(VstEvents* events) {
    const vAudioPass pass(audioFence);
    ArriveInBlock();
    TakeRequests();
    BeginBlock();
    if (!events) return 1;
    for (VstInt32 i = 0; i < events->numEvents; ++i) ProcessEvent(vstEventAt(events, i));
    return 1;
}

void vSampler::BeginBlock() {
    // Host events and the editor's queue both come through here; whichever is first raises the
    // counter, so both share one stamp. RunBlockEventWork clears the flag again.
    if (eventsInBlock) return;
    ++blockCounter;
    eventsInBlock = true;
    // Before the block's first note: a note's tempo-locked curves run at the tempo of the
    // block it starts in.
    FollowHostTempo();
}

void vSampler::ProcessEvent(const VstEvent* event) {
    if (!event) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(event);
    // The tracker host's event shares only the first 32 bits with the standard ones.
    const uint16_t type = ReadU16(bytes);
    if (type == kVstMidiType) {
        uint8_t midi[4];
        std::memcpy(midi, bytes + kMidiDataOffset, sizeof midi);
        ProcessMidiEvent(midi);
    } else if (type == kHostCommandType) {
        ProcessHostCommands(bytes);
    }
}

void vSampler::ProcessMidiEvent(const uint8_t (&midi)[4]) {
    const uint8_t status = midi[0];
    vWChanel* channel = &channels.data[status & 15];
    const int32_t data1 = midi[1] & 127;
    const int32_t data2 = midi[2] & 127;
    // Outside the host edition the fourth byte is ignored and the notes of a channel share tag 0.
    const int32_t tag = hostEdition ? vWChanel::SlotOf(static_cast<int8_t>(midi[3])) : 0;
    switch (status & 0xF0) {
    case 0x80:
        if (!HoldsNoteOffs(*channel)) NoteOff(channel, data1, tag);
        break;
    case 0x90: {
        // Cleared first, so that a chord found after NoteOn was set for this note and not left by
        // an earlier one.
        channel->currentChord = nullptr;
        if (data2 == 0) {
            if (!HoldsNoteOffs(*channel)) NoteOff(channel, data1, tag);
            break;
        }
        WInst* voice = NoteOn(channel, data1, nullptr, tag, data2);
        const vChordInfo* chord = channel->currentChord;
        if (!voice || !chord) break;
        voice->chordCount = chord->count < 0 ? 0 : chord->count > WInst::kMaxChordVoices ? WInst::kMaxChordVoices : chord->count;
        for (int32_t i = 0; i < voice->chordCount; ++i) {
            // A chord key outside 0..127 gets no voice, yet its null is stored so that the indices
            // stay in step: root 60 with offset 7 gives 67, root 120 with offset 12 gives 132 and
            // is skipped.
            const int32_t key = data1 + chord->offsets[i];
            WInst* chordVoice = key >= 0 && key <= 127 ? NoteOn(channel, key, nullptr, tag + i + 1, data2) : nullptr;
            voice->SetChordVoice(i, chordVoice);
            if (chordVoice && chord->delays[i] != 0) chordVoice->SetStartDelay(chord->delays[i]);
        }
        break;
    }
    case 0xB0:
        channel->Controller(data1, data2);
        break;
    case 0xC0:
        channel->program = data1;
        break;
    case 0xE0:
        channel->pitchOffset = static_cast<float>(2 * data2 - 126) / 127.0f;
        break;
    default:
        break;
    }
}

void vSampler::ProcessHostCommands(const uint8_t* event) {
    vWChanel& channel = channels.data[ReadU16(event + 2) & 15];
    for (int32_t i = 0; i < kCommandWords; ++i) {
        const uint32_t word = ReadU32(event + kCommandWordsOffset + 4 * i);
        // A zero word ends the list; words behind it are not read.
        if (word == 0) break;
        channel.StoreCommand(word);
    }
    // The stamp makes RunBlockEventWork run this channel's effect tick in the current block.
    if (channel.commandMask != 0) channel.effectStamp = blockCounter;
}

// A full queue, or one whose storage is not yet sized, drops the event. The write index is a plain
// variable, so one thread at a time may enqueue.
void vSampler::QueueMidiEvent(const VstMidiEvent& event) {
    if (editorQueue.count < kEditorQueueSize) return;
    if (editorQueueCount.load(std::memory_order_acquire) >= kEditorQueueSize) return;
    editorQueue.data[editorQueueWrite] = event;
    editorQueueWrite = (editorQueueWrite + 1) % kEditorQueueSize;
    // Raised after the slot is written: the release pairs with the acquire in DrainEditorQueue,
    // which thus reads complete events.
    editorQueueCount.fetch_add(1, std::memory_order_release);
}

void vSampler::DrainEditorQueue() {
    const int32_t count = editorQueueCount.load(std::memory_order_acquire);
    if (count <= 0) return;
    BeginBlock();
    for (int32_t i = 0; i < count; ++i) {
        ProcessEvent(reinterpret_cast<const VstEvent*>(&editorQueue.data[editorQueueRead]));
        editorQueueRead = (editorQueueRead + 1) % kEditorQueueSize;
    }
    // The slots are handed back only after their events are processed; earlier, the enqueue could
    // overwrite one still being read.
    editorQueueCount.fetch_sub(count, std::memory_order_acq_rel);
}
