/*
 * Octave size by which note on turns semitones into rates.
 */
#pragma once
#include <cstdint>

inline constexpr int32_t kSemitonesPerOctave = 12;
