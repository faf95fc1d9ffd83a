#pragma once
// A resumed plug-in object with an instrument of generated samples at bank 0, program 0
// of its own library, driven as a host drives it: events, then audio blocks.
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace note_testing {

// A MIDI message of three bytes and the reserved fourth (the tag in the host edition).
struct Midi {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    int8_t tag = 0;
};

inline Midi NoteOn(int32_t key, int32_t velocity = 100, int32_t channel = 0) {
    return {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)};
}
inline Midi NoteOff(int32_t key, int32_t channel = 0) {
    return {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0};
}
inline Midi Control(int32_t number, int32_t value, int32_t channel = 0) {
    return {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)};
}

// A standard MIDI event record.
VstMidiEvent MidiEvent(const Midi& midi);
// An event of the tracker host (type 129) for a channel with up to six command words.
VstEvent HostCommandEvent(int32_t channel, const std::vector<uint32_t>& words);
// One block of `frames` through the instance's audio calls (processEvents, then
// processReplacing), the block's first event a note on `key`: a host's note on any instance.
void PlayKeyBlock(vSampler& sampler, int32_t key, int32_t frames);
// A command word: code, x, y.
inline uint32_t Command(int32_t code, int32_t x, int32_t y) {
    return static_cast<uint32_t>(code) | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 24;
}

struct SineTone {
    double frequency = 441.0;  // at the sample's rate
    int32_t frames = 44100;
    int32_t rate = 44100;
    int32_t baseNote = 60;
    uint8_t keyLow = 0, keyHigh = 127;
    uint8_t velocityLow = 0, velocityHigh = 127;
    float volume = 1.0f;
    float amplitude = 0.5f;
};

class PlayingSampler {
public:
    // host: the plug-in's host callback (none by default).
    explicit PlayingSampler(float rate = 44100.0f, VstInt32 blockSize = 512, audioMasterCallback host = nullptr);

    // A mono sine sample appended to the instrument (its next table index); the sample.
    vSample* AddSine(const SineTone& tone = {});
    // One block's events through processEvents.
    void Send(const std::vector<VstEvent>& events);
    void Send(const std::vector<Midi>& messages);
    // One block through processReplacing; the left and right outputs of pair 0 are kept.
    void Render(int32_t frames);
    // Blocks of `block` frames until `frames` have been rendered.
    void RenderFor(int32_t frames, int32_t block);

    // The voices that are not free.
    // Voices not free once the stop requests posted so far are taken.
    int32_t SoundingVoices();

    vSampler sampler;
    // The clock the plug-in reads to tell a host that renders faster than real time: each
    // block moves it on by the block's length times hostTime, so by default the host plays
    // in real time; 0.01 renders a hundred times faster.
    int64_t clockNanos = 0;
    double hostTime = 1.0;
    vInstr* instr = nullptr;
    std::vector<float> left;    // everything rendered so far on output 0
    std::vector<float> right;   // and on output 1
    std::vector<std::vector<float>> outputs;
    int32_t nextIndex = 0;  // the table index AddSine gives next
};

}  // namespace note_testing
