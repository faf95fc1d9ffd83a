// Settings that other threads change while the audio thread plays: the program every
// channel plays, the tick timing and the tempo of an imported module. The audio thread
// reads them without a lock, so it writes them itself at the start of its next call.
#include "tolvsampler.h"
#include "engine/voices/beat_units.h"
#include "instruments/model/instr_library.h"

#include <algorithm>

void vSampler::RequestTiming(int32_t tickLength) {
    // Any length of 0 or less stands for the default tick.
    tickLengthWanted.store(std::max(tickLength, 0), std::memory_order_release);
}

void vSampler::RequestModuleTempo(float rowSeconds) {
    if (rowSeconds > 0.0f) moduleRowWanted.store(rowSeconds, std::memory_order_release);
}

void vSampler::TakeSettingRequests() {
    if (const int32_t program = programWanted.exchange(kNoRequest, std::memory_order_acquire); program != kNoRequest)
        for (int32_t i = 0; i < channels.count; ++i) {
            channels.data[i].bank = program / vInstrLibrary::kProgramCount;
            channels.data[i].program = program % vInstrLibrary::kProgramCount;
        }
    if (const int32_t length = tickLengthWanted.exchange(kNoRequest, std::memory_order_acquire); length != kNoRequest)
        RecalcTiming(length);
    if (const float row = moduleRowWanted.exchange(0.0f, std::memory_order_acquire); row > 0.0f) {
        // The module's row is the beat; a tempo the engine already has keeps its
        // thirty-second and the row's exact length.
        beatSeconds = row;
        const auto t = static_cast<int32_t>(kSecondsPerMinute / row);
        if (t != tempo && t > 0) {
            tempo = t;
            beatSeconds = kSecondsPerMinute / static_cast<float>(t);
            beat32Seconds = beatSeconds * kThirtySecond;
        }
        PublishTempo();
    }
}
