/*
 * Plays the part of the host for the voice tests: it packs MIDI messages and command words into
 * VST events, sets up a sampler with one instrument and renders blocks. A test adds samples, sends
 * events and then renders. Each Render overwrites the per-output buffers and appends the first two
 * outputs to left and right, which form one continuous recording. The sampler's clock is simulated
 * and moves only in Render, so results do not depend on the speed of the machine.
 */
#include "note_fixture.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace note_testing {

VstMidiEvent MidiEvent(const Midi& midi) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(midi.status);
    event.midiData[1] = static_cast<char>(midi.data1);
    event.midiData[2] = static_cast<char>(midi.data2);
    event.midiData[3] = static_cast<char>(midi.tag);
    return event;
}

void PlayKeyBlock(vSampler& sampler, int32_t key, int32_t frames) {
    VstMidiEvent midi = MidiEvent(NoteOn(key));
    VstEvents list{};
    list.numEvents = 1;
    // The list holds only a pointer, so the event must stay alive until processEvents returns. A
    // single event fits the array built into VstEvents.
    list.events[0] = reinterpret_cast<VstEvent*>(&midi);
    sampler.processEvents(&list);
    std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> pointers;
    for (auto& output : outputs) pointers.push_back(output.data());
    sampler.processReplacing(nullptr, pointers.data(), frames);
}

// Lays out the command event by hand: 129 in byte 0, the channel low byte first in bytes 2 and 3,
// the size in byte 4 and the words from byte 8. Channel bits above the lowest four are kept for
// the sampler to handle.
VstEvent HostCommandEvent(int32_t channel, const std::vector<uint32_t>& words) {
    uint8_t bytes[sizeof(VstEvent)] = {};
    bytes[0] = 129;
    bytes[2] = static_cast<uint8_t>(channel);
    bytes[3] = static_cast<uint8_t>(channel >> 8);
    bytes[4] = sizeof(VstEvent);
    // Six words fill the 24 bytes after the header, and further ones are dropped. Each word is
    // stored low byte first; word 1 takes bytes 12 to 15.
    for (size_t i = 0; i < words.size() && i < 6; ++i)
        for (int b = 0; b < 4; ++b) bytes[8 + 4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
    VstEvent event;
    std::memcpy(&event, bytes, sizeof event);
    return event;
}

PlayingSampler::PlayingSampler(float rate, VstInt32 blockSize, audioMasterCallback host) : sampler(host) {
    // The callback gets this object's address, so a PlayingSampler must not move while its sampler
    // is in use.
    sampler.pace.SetClock([](void* self) { return static_cast<PlayingSampler*>(self)->clockNanos; }, this);
    sampler.setSampleRate(rate);
    sampler.setBlockSize(blockSize);
    sampler.resume();
    instr = new vInstr(&sampler);
    instr->GetOrCreateProfile(0, "main");
    sampler.ownLibrary->AddInstr(instr);
    sampler.ownLibrary->PlaceInstr(instr, 0, 0);
    outputs.assign(vSampler::kOutputCount, std::vector<float>());
}

vSample* PlayingSampler::AddSine(const SineTone& tone) {
    auto* sample = new vSample();
    const int32_t g = vSample::kGuardCount;
    auto* data = new vArray<float>();
    // The tone is framed by g guard entries on each side, so frame i sits at g + i.
    data->Resize(tone.frames + 2 * g);
    for (int32_t i = 0; i < tone.frames; ++i)
        data->data[g + i] =
            tone.amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * tone.frequency * i / tone.rate));
    sample->leftChannel = data;
    sample->header.rate = tone.rate;
    // The header stores the distance down from kBaseNoteOrigin, so a higher base note gives a
    // smaller value.
    sample->header.baseValue = vSampleHeader::kBaseNoteOrigin - tone.baseNote;
    sample->header.keyLow = tone.keyLow;
    sample->header.keyHigh = tone.keyHigh;
    sample->header.velocityLow = tone.velocityLow;
    sample->header.velocityHigh = tone.velocityHigh;
    sample->header.volume = tone.volume;
    sample->header.index = static_cast<uint16_t>(nextIndex++);
    // Runs after the audio and header are complete and before the instrument gets the sample.
    sample->PrepareData(g);
    instr->AddSample(sample);
    return sample;
}

void PlayingSampler::Send(const std::vector<VstEvent>& events) {
    std::vector<uint8_t> list(vstEventsSize(events.size()));
    auto* header = reinterpret_cast<VstEvents*>(list.data());
    header->numEvents = static_cast<VstInt32>(events.size());
    // The entries are reached by offset, because the list may be longer than the array VstEvents
    // declares; the buffer was sized for that.
    auto** entries = reinterpret_cast<VstEvent**>(list.data() + offsetof(VstEvents, events));
    for (size_t i = 0; i < events.size(); ++i) entries[i] = const_cast<VstEvent*>(&events[i]);
    sampler.processEvents(header);
}

void PlayingSampler::Send(const std::vector<Midi>& messages) {
    std::vector<VstMidiEvent> midi;
    for (const Midi& message : messages) midi.push_back(MidiEvent(message));
    std::vector<VstEvent> events(midi.size());
    // A MIDI event has the size of a generic VstEvent, so one block copy puts each message in its
    // own entry.
    std::memcpy(events.data(), midi.data(), midi.size() * sizeof(VstEvent));
    Send(events);
}

void PlayingSampler::Render(int32_t frames) {
    std::vector<float*> pointers;
    for (auto& output : outputs) {
        // The buffer is sized before its pointer is taken, since assign may move it.
        output.assign(static_cast<size_t>(frames), 0.0f);
        pointers.push_back(output.data());
    }
    sampler.processReplacing(nullptr, pointers.data(), frames);
    // Advances the clock by hostTime times the block's duration: 441 frames at 44100 Hz are 10 ms,
    // or 10000000 ns, when hostTime is 1.
    clockNanos += std::llround(hostTime * 1e9 * frames / sampler.sampleRate);
    left.insert(left.end(), outputs[0].begin(), outputs[0].end());
    right.insert(right.end(), outputs[1].begin(), outputs[1].end());
}

void PlayingSampler::RenderFor(int32_t frames, int32_t block) {
    // The last block is shortened to fit: 1000 frames in blocks of 441 render as 441, 441 and 118.
    // The block size must be above 0 or the loop does not end.
    for (int32_t done = 0; done < frames; done += block) Render(std::min(block, frames - done));
}

// Not a pure query: it first carries out pending stop requests, so calling it can end voices.
int32_t PlayingSampler::SoundingVoices() {
    // What other threads asked to end ends as the next audio call starts: this thread
    // plays the audio thread.
    sampler.TakeStopRequests();
    int32_t count = 0;
    for (int32_t i = 0; i < sampler.voices.count; ++i) count += sampler.voices.data[i].free ? 0 : 1;
    return count;
}

}  // namespace note_testing
