// Fuzz target: tracker modules through the converter library's module reader, and every
// object it hands out walked as the plug-in's import walks it.
#include "converter/melbrix/xmp_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Values read from the module are mostly discarded, since making the calls is the test; the one
// explicit check is the key-map trap at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    std::string why;
    const std::unique_ptr<melbrix::Module> module = melbrix::ReadTrackerModule(bytes, why);
    // A module the reader refuses is a normal outcome, so the run ends without a failure.
    if (!module) return 0;
    std::vector<float> frames;
    for (int32_t i = 0; i < module->GetCount(5); ++i) {
        vConvSample* s = module->GetSample(i);
        frames.assign(static_cast<size_t>(s->GetInt(2)), 0.0f);
        // The pointer is taken after assign, which may move the vector's storage when a sample is
        // longer than those before it.
        float* const buffers[] = {frames.data(), nullptr};
        s->ReadFrames(buffers, 0, s->GetInt(2));
        for (int32_t l = 0; l < s->GetInt(0); ++l) s->GetLoop(l)->GetInt(4);
    }
    for (int32_t i = 0; i < module->GetCount(4); ++i) {
        vConvInstrument* instrument = module->GetInstrument(i);
        for (int32_t e = 0; e < 5; ++e)
            if (vConvEnvelope* env = instrument->GetEnvelope(e)) {
                double x, y;
                for (int32_t p = 0; p < env->GetInt(0); ++p) env->GetPoint(p, x, y);
            }
        for (int32_t layer = 0; layer < instrument->GetLayerCount(); ++layer)
            for (int32_t key = 0; key < 128; ++key) {
                // Sample numbers count from 1 and lower values are skipped: 3 must find the
                // instrument's sample at index 2, otherwise the run traps.
                const int32_t n = instrument->GetSampleAt(key, layer);
                if (n >= 1 && !instrument->GetSample(n - 1)) __builtin_trap();
            }
    }
    return 0;
}
