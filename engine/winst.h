#pragma once
// WInst: one voice of the pool. The plug-in object owns 1024 of them in a fixed array,
// addresses them by pool index and hands them out and back without allocating. A voice
// carries its own mix state (vWObject) on top of which the renderer reads the sample at a
// 32.32 phase.
//
// The record belongs to the audio thread while the voice sounds; the user-interface
// thread only ends voices (their flags) and reads them for drawing.
#include "engine/wobject.h"

#include <cstdint>

class vSample;
class vWaveZone;
struct vWChanel;

struct WInst : vWObject {
    // A note's chord and its further sample layers.
    static constexpr int32_t kMaxChordVoices = 8;
    static constexpr int32_t kMaxLayerVoices = 8;
    // repeatsRemaining when the voice does not repeat.
    static constexpr uint8_t kNoRepeat = 255;

    vSample* sample = nullptr;      // the sample played
    vWaveZone* zone = nullptr;      // its current zone
    vWChanel* channel = nullptr;
    uint16_t poolIndex = 0;
    uint8_t free = 1;               // idle in the pool
    uint8_t endAtStart = 0;         // a voice playing backwards ends at its start
    uint8_t tail = 0;               // left its zones, plays on to the end of the data
    int32_t key = 0;                // the key its pitch slide starts from
    int32_t noteOffKey = 0;         // the played key, before the key map
    int32_t rateAtKey = 0;          // sample frames per second at this key
    int32_t currentKey = 0;         // the mapped key; command 1 glides to it
    int32_t velocity = 0;           // after the sample's volume scaling
    int32_t startStamp = 0;         // block counter at note on
    int32_t tag = 0;                // slot on the channel: 0..8 MIDI, 10 base tone
    int32_t outputIndex = 0;        // left output of its pair
    uint32_t incrementFraction = 0; // step per output sample, 32.32
    uint32_t incrementWhole = 0;
    uint32_t phaseFraction = 0;     // read position in sample frames, 32.32
    uint32_t phasePosition = 0;
    float volumeFactor = 1.0f;      // 0..10, changed by repeats
    float lastLeft = 0.0f;          // last output before gain
    float lastRight = 0.0f;
    float leftGainNow = 0.0f;       // per-sample gain smoothing
    float leftSlewStep = 0.001f;
    uint8_t leftSlewing = 1;
    float rightGainNow = 0.0f;
    float rightSlewStep = 0.001f;
    uint8_t rightSlewing = 1;
    uint8_t repeatCount = 0;
    uint8_t repeatVolumeCode = 0;
    int32_t sliceStart = 0;
    uint8_t repeatsRemaining = kNoRepeat;
    int32_t sliceLength = 0;
    int32_t startDelay = 0;         // output samples
    int32_t chordCount = 0;
    WInst* chordVoices[kMaxChordVoices] = {};
    int32_t layerCount = 0;
    WInst* layerVoices[kMaxLayerVoices] = {};
    WInst* layerParent = nullptr;   // set on the further layers of a note
    uint32_t curveFlags = 0;        // bits 0..4: volume, pan, pitch, cutoff, resonance curves
    int32_t profileIndex = 0;
};
