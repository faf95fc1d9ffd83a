#pragma once
// Plug-in objects with instruments of generated samples, and their chunks as the host
// takes and gives them through the effect record.
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"

#include <cstdint>
#include <vector>

namespace chunk_testing {

// An instrument of that name at a place of the sampler's own library, with one mono
// sample of `frames` frames (a falling ramp that starts at `first`) and its zone 0.
inline vInstr* AddInstrument(vSampler& sampler, const char* name, int32_t bank, int32_t program,
                             int32_t frames = 2000, float first = 0.5f) {
    auto* instr = new vInstr(&sampler);
    instr->SetName(name);
    instr->GetOrCreateProfile(0, "main");
    auto* sample = new vSample();
    const int32_t g = vSample::kGuardCount;
    auto* data = new vArray<float>();
    data->Resize(frames + 2 * g);
    for (int32_t i = 0; i < frames; ++i) data->data[g + i] = first * (1.0f - static_cast<float>(i) / frames);
    sample->leftChannel = data;
    sample->header.SetName(name);
    sample->header.index = 0;
    sample->PrepareData(g);
    instr->AddSample(sample);
    sampler.ownLibrary->AddInstr(instr);
    sampler.ownLibrary->PlaceInstr(instr, bank, program);
    return instr;
}

inline std::vector<uint8_t> GetChunk(vSampler& sampler, bool preset) {
    AEffect* effect = sampler.getAeffect();
    void* data = nullptr;
    const auto size = effect->dispatcher(effect, effGetChunk, preset ? 1 : 0, 0, &data, 0.0f);
    if (size <= 0 || !data) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

inline VstIntPtr SetChunk(vSampler& sampler, std::vector<uint8_t> bytes, bool preset) {
    AEffect* effect = sampler.getAeffect();
    return effect->dispatcher(effect, effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(bytes.size()),
                              bytes.data(), 0.0f);
}

}  // namespace chunk_testing
