#pragma once
// The runs of keys of a converter instrument: in each of its layers (at most four; any other
// count is one), every run of neighbouring keys that plays one sample. The import makes a
// sample of its own of each run, as a sample covers one range of keys.
#include "converter/converter_api.h"

#include <cstdint>
#include <functional>

// Calls `run` for every run whose sample the instrument gives, in layer and key order, with
// its first and last key.
void ForEachSampleRun(vConvInstrument& source, const std::function<void(vConvSample&, int32_t, int32_t)>& run);
