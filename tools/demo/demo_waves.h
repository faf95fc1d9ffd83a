#pragma once
// The demo's sounds, synthesized: mono float frames at kDemoRate, full scale -1..1.
#include <cstdint>
#include <vector>

namespace demo {

constexpr int32_t kDemoRate = 44100;

// A soft pad: two slightly detuned band-limited saws at about 131 Hz (key 48). The first
// `attack` frames fade in; from there on the wave repeats every `loop` frames, so a
// forward loop over [attack, attack + loop) joins without a click.
struct LoopedWave {
    std::vector<float> frames;
    int32_t attack = 0;
    int32_t loop = 0;
};
LoopedWave MakePad();

// A plucked string at 220 Hz (key 57) that dies away over about a second and a half.
std::vector<float> MakePluck();

// Drums: a kick (a falling sine thump), a snare (tone and noise) and a closed hi-hat
// (bright noise), each a short burst that ends in silence.
std::vector<float> MakeKick();
std::vector<float> MakeSnare();
std::vector<float> MakeHat();

}  // namespace demo
