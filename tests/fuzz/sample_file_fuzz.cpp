// libFuzzer target over the sample-file reader: the input, stored in an anonymous memory
// file (memory_file.h), is opened as a sample file into the instrument a running plug-in
// object plays, and a note of it is rendered.
//
// What loads keeps its header values in their ranges, saves and loads again with the same
// bytes, and plays no louder than a plain file of its frames does: with the four-point
// cubic kernel (whose weights add up to at most 1.25 in magnitude) and the top volume of
// 1, every output sample stays within 1.25 x the loudest value the sample holds, which is
// itself at most vSample::kLoudestValue.
#include "engine/host_interface/tolvsampler.h"
#include "engine/import/sample_file.h"
#include "engine/rendering/std_res.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"
#include "memory_file.h"
#include "storage/files/mfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCubicMode = 2;
constexpr float kCubicGain = 1.25f;
constexpr int32_t kBlock = 256;
constexpr int32_t kBlocks = 2;
constexpr int32_t kKey = 60;

// The bytes the sample saves, written through a memory file object.
std::string Saved(vSample& sample) {
    mFile out;
    Require(sample.SaveToFile(out) == 1);
    std::string bytes(static_cast<size_t>(out.GetSize()), '\0');
    out.Seek(0, 0);
    Require(bytes.empty() || out.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1) == 1);
    return bytes;
}

void RequireInRange(const vSampleHeader& h) {
    Require(h.volume >= 0.0f && h.volume <= 1.0f);
    Require(h.defaultVolume >= 0.0f && h.defaultVolume <= 1.0f);
    Require(std::fabs(h.freqShift) <= vSampleHeader::kWidestPitch);
    Require(std::isfinite(h.panMode));
    Require(std::abs(h.GetBaseNote()) <= vSampleHeader::kWidestPitch);
    Require(h.rate >= 1);
    Require(h.channels == 1 || h.channels == 2);
}

float Loudest(const vSample& sample) {
    float loudest = 0.0f;
    for (const vArray<float>* array : {sample.leftChannel, sample.rightChannel})
        if (array)
            for (int32_t i = 0; i < array->count; ++i) loudest = std::max(loudest, std::fabs(array->data[i]));
    return loudest;
}

// A resumed plug-in object whose instrument at bank 0, program 0 the inputs load into.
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

    void Clear() {
        sampler.StopAllVoices();
        while (instr->samples.GetCount() > 0) instr->DeleteSample(instr->samples[0]->header.index);
    }

    vSampler sampler;
    vInstr* instr = nullptr;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryFile inputFile("input.qdis");
    static const MemoryFile savedFile("saved.qdis");
    static Player player;
    inputFile.Store(data, size);

    vInstr& instr = *player.instr;
    vSample* sample = LoadSampleFile(instr, 0, inputFile.path.c_str(), nullptr);
    if (!sample) return 0;
    RequireInRange(sample->header);

    // Saved and loaded again, it saves the same bytes.
    const std::string first = Saved(*sample);
    savedFile.Store(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    vInstr scratch;
    vSample* again = LoadSampleFile(scratch, 0, savedFile.path.c_str(), nullptr);
    Require(again != nullptr);
    Require(Saved(*again) == first);

    // Played on every key and velocity, at the pitch and volume it loaded with.
    vSampleHeader& h = sample->header;
    h.keyLow = h.velocityLow = 0;
    h.keyHigh = h.velocityHigh = 127;
    const float loudest = Loudest(*sample);
    Require(loudest <= vSample::kLoudestValue);
    Require(player.PlayNote() <= kCubicGain * loudest * 1.0001f);
    player.Clear();
    return 0;
}
