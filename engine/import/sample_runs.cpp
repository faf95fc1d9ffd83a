/*
 * Splits each layer of a converter instrument into runs of neighbouring keys with one sample
 * number and hands each run that has a sample to the callback.
 */
#include "sample_runs.h"

#include "value_run.h"

namespace {

constexpr int32_t kMappedKeys = 128;
constexpr int32_t kImportedLayers = 4;

}  // namespace

void ForEachSampleRun(vConvInstrument& source, const std::function<void(vConvSample&, int32_t, int32_t)>& run) {
    int32_t layers = source.GetLayerCount();
    if (layers <= 0 || layers > kImportedLayers) layers = 1;
    vArray<int32_t> map;
    map.Resize(kMappedKeys);
    for (int32_t j = 0; j < layers; ++j) {
        for (int32_t k = 0; k < kMappedKeys; ++k) map.data[k] = source.GetSampleAt(k, j);
        for (int32_t d = 0; d < kMappedKeys;) {
            const int32_t v = map.data[d];
            int32_t first = -1, last = -1;
            const int32_t next = FindValueRun(v, map, d, first, last);
            // Sample numbers in the map start at 1, so keys with 0 or less are passed over.
            if (v >= 1)
                if (vConvSample* s = source.GetSample(v - 1)) run(*s, first, last);
            // The next search starts at the first key with another number.
            d = next > d ? next : d + 1;
        }
    }
}
