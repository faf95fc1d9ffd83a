#pragma once
// The pitch of a wave from the spectrum of its first 8192 frames: magnitudes of the lower
// half of the bins, a running sum over nine bins, and the candidate between 220 and 880 Hz
// whose octaves (five up, five down) sum highest. A note shift that brings the pitch to
// the nearest C-relative step of the 440 Hz scale follows from it.
//
// Threads: any.
#include <vector>

#include "dsp_lib_holder.h"

constexpr int kPitchWindow = 8192;
constexpr int kPitchBins = kPitchWindow / 2;

struct vPitchSpectrum {
    double binWidth = 0;            // Hz per bin: the wave's rate / kPitchWindow
    std::vector<double> magnitude;  // per bin
    std::vector<double> smoothed;   // per bin: the sum over bins i - 4 .. i + 4, divided by 4
};

// The analysis of `input` (kPitchWindow frames) through the 8192-point transform, for a
// wave of `rate` frames a second: the detected frequency in Hz (rounded to single
// precision), 0 when no candidate scored above 0 or without a transform or rate.
double DetectPitch(vDSLibHolder::FftEntry fft8192, const float* input, double rate, vPitchSpectrum& spectrum);

// The note shift (0 up to 12 semitones) that AutoTune gives a wave of that pitch.
double AutoTuneShift(double frequency);

// The frequencies of the octave lines around a base frequency: twenty octaves up, then
// twenty down, those above 2 Hz only.
std::vector<double> OctaveLineFrequencies(double base);
