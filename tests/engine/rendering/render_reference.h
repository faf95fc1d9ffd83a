#pragma once
// A literal model of the voice renderer for the four-tap kernel: one sample at a time,
// with the four-value windows written out as b[...] of the base b = data + g - 2, the
// region bounds, the loop modes, the zone walk, repeats and the tail exactly as the
// renderer's rules state them, with every region bound (also one set during a call)
// held where the window still ends inside the guard. It has no speed-ups, no clamping of
// reads and no mapping of windows for loops shorter than four frames: scenarios given
// to it keep their reads inside the data.
#include "engine/voices/wobject.h"

#include <cstdint>

class vSample;
class vWaveZone;

namespace render_testing {

// What the model reads and changes of a voice.
struct ReferenceVoice {
    vSample* sample = nullptr;
    const vWaveZone* zone = nullptr;
    uint64_t phase = 0;
    uint64_t increment = 0;
    uint32_t flags = 0;
    uint8_t tail = 0;
    uint8_t endAtStart = 0;
    uint8_t repeatsRemaining = 255;
    int32_t sliceStart = 0;
    int32_t sliceLength = 0;
    int32_t rateAtKey = 44100;
    float volumeFactor = 1.0f;
    float leftGainNow = 0.0f;
    float rightGainNow = 0.0f;
    float leftSlewStep = 0.001f;
    float rightSlewStep = 0.001f;
    uint8_t leftSlewing = 1;
    uint8_t rightSlewing = 1;
    uint8_t silencing = 0;  // the gains fall to 0 and the voice then ends
    float lastLeft = 0.0f;
    float lastRight = 0.0f;
    vFilterProcess filterProcess = nullptr;
    WInst* filterArgument = nullptr;
    float filterState[2][8] = {};
    // Results.
    bool ended = false;
    bool keyUp = false;
};

// Renders n samples of the voice, adding into left and right; the totals are the gains of
// voice, channel, plug-in and curves, before the volume factor.
void ReferenceRender(ReferenceVoice& v, float* left, float* right, int32_t n, float leftTotal, float rightTotal);

}  // namespace render_testing
