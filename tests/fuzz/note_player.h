#pragma once
// What the fuzz targets that play what they load share: a resumed plug-in object whose
// instrument at bank 0, program 0 the inputs load into, and the bound a note of it keeps.
//
// With the four-point cubic kernel (whose weights add up to at most 1.25 in magnitude) and
// every gain at most 1 but the volumes a file gives, each voice's output stays within 1.25
// x the loudest value its sample holds times those volumes; a note's voices together
// within the sum of theirs.
#include "engine/host_interface/tolvsampler.h"
#include "engine/rendering/std_res.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"
#include "memory_file.h"
#include "storage/packed/stored_value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace note_player {

constexpr int32_t kCubicMode = 2;
constexpr float kCubicGain = 1.25f;
constexpr int32_t kBlock = 256;
constexpr int32_t kBlocks = 2;
constexpr int32_t kKey = 60;

// The numbers of a loaded sample header are those a sample plays with (KeepInRange).
inline void RequireInRange(const vSampleHeader& h) {
    Require(h.volume >= 0.0f && h.volume <= kLoudestStoredGain);
    Require(h.defaultVolume >= 0.0f && h.defaultVolume <= kLoudestStoredGain);
    Require(std::fabs(h.freqShift) <= vSampleHeader::kWidestPitch);
    Require(std::isfinite(h.panMode));
    Require(std::abs(h.GetBaseNote()) <= vSampleHeader::kWidestPitch);
    Require(h.rate >= 1);
    Require(h.channels == 1 || h.channels == 2);
}

// The loudest value of the sample's channels.
inline float Loudest(const vSample& sample) {
    float loudest = 0.0f;
    for (const vArray<float>* array : {sample.leftChannel, sample.rightChannel})
        if (array)
            for (int32_t i = 0; i < array->count; ++i) loudest = std::max(loudest, std::fabs(array->data[i]));
    return loudest;
}

// How much louder than its frames a note of the top velocity plays the sample: its volume
// where that is above 1.
inline float VolumeGain(const vSample& sample) { return std::max(sample.header.volume, 1.0f); }

struct Player {
    Player() {
        sampler.setSampleRate(44100.0f);
        sampler.setBlockSize(kBlock);
        sampler.resume();
        sampler.resampler->SetMode(kCubicMode);
        instr = new vInstr(&sampler);
        instr->GetOrCreateProfile(0, "main");
        sampler.ownLibrary->AddInstr(instr);
        sampler.ownLibrary->PlaceInstr(instr, 0, 0);
        buffers.assign(vSampler::kOutputCount, std::vector<float>(kBlock));
        for (auto& buffer : buffers) outputs.push_back(buffer.data());
    }

    void NoteOn() {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof event;
        event.midiData[0] = static_cast<char>(0x90);
        event.midiData[1] = kKey;
        event.midiData[2] = 127;
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&event);
        sampler.processEvents(&list);
    }

    // The loudest output value of the note's first blocks (infinity for one that is no number).
    float PlayNote() {
        NoteOn();
        float peak = 0.0f;
        for (int32_t b = 0; b < kBlocks; ++b) {
            sampler.processReplacing(nullptr, outputs.data(), kBlock);
            for (const auto& buffer : buffers)
                for (float v : buffer) peak = std::isnan(v) ? INFINITY : std::max(peak, std::fabs(v));
        }
        return peak;
    }

    // No voice plays on, and the instrument holds no sample. A sample is deleted by its
    // table place: the first one is given place 0 (whatever place it had, or none), which
    // takes one sample out each time.
    void Clear() {
        sampler.StopAllVoices();
        while (instr->samples.GetCount() > 0) {
            instr->samples[0]->header.index = 0;
            instr->IndexSamples();
            instr->DeleteSample(0);
        }
    }

    vSampler sampler;
    vInstr* instr = nullptr;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs;
};

}  // namespace note_player
