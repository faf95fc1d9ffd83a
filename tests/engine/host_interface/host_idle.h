#pragma once
#include "engine/host_interface/tolvsampler.h"

// The host's idle call, as a host sends it between audio calls.
inline VstIntPtr Idle(vSampler& sampler) {
    AEffect* effect = sampler.getAeffect();
    return effect->dispatcher(effect, effIdle, 0, 0, nullptr, 0.0f);
}
