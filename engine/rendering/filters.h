#pragma once
// The voices' low-pass filters: "2Pole", a resonant two-pole low-pass, and "MoogVar2", a
// four-stage ladder with resonance feedback. A voice installs one pair of routines
// (coefficients, process) with itself as argument; the coefficients follow the voice's
// cutoff c and resonance r (both 0..1) and are recomputed once per render call, the
// process routine runs once per sample and channel on that channel's eight state values.
//
// Two-pole: fc = 110 * 2^(c * 256/21 + 0.25) Hz held to 120..10000 Hz and below half the
// output rate; y = x c0 + s0 c1 + s1 c2.
// Ladder:   four one-pole stages with feedback k from the last; c0 = k, c1 = p (the
//           stages' pole), c2 = G (the input gain).
//
// All filter arithmetic is in 32-bit floats. Audio thread; allocates nothing.
struct WInst;

// Coefficients from the voice's cutoff, resonance and its owner's output rate.
void TwoPoleCoefficients(WInst* voice);
void MoogVar2Coefficients(WInst* voice);
// One sample through the filter with the voice's coefficients and a channel's state.
float TwoPoleProcess(WInst* voice, float* state, float x);
float MoogVar2Process(WInst* voice, float* state, float x);

// The steps themselves, shared by the process routines and the renderer's inner loops so
// that both compute the same values.
inline float TwoPoleStep(float c0, float c1, float c2, float& s0, float& s1, float x) {
    const float y = x * c0 + s0 * c1 + s1 * c2;
    s1 = s0;
    s0 = y;
    return y;
}

// s0..s3 the stage outputs, s4..s7 the stages' previous inputs.
inline float MoogVar2Step(float k, float p, float g, float* s, float x) {
    constexpr float kInputShare = 0.3f;  // weight of a stage's previous input
    x = x - s[3] * k;
    x = x * g;
    s[0] = x + kInputShare * s[4] + p * s[0];
    s[4] = x;
    s[1] = s[0] + kInputShare * s[5] + p * s[1];
    s[5] = s[0];
    s[2] = s[1] + kInputShare * s[6] + p * s[2];
    s[6] = s[1];
    s[3] = s[2] + kInputShare * s[7] + p * s[3];
    s[7] = s[2];
    return s[3];
}
