#pragma once
// Operations on whole WAVE files and on blocks of channel buffers: the format of a file,
// a rewrite with a gain (normalising a recording), a cross-faded loop written into a
// file, and the block operations they share.
//
// A channel buffer list is one float buffer per channel, ended by a null entry; every
// buffer holds at least the number of samples an operation is given.
//
// The rewrites read the source and write the destination through the wave streams. When
// source and destination are the same name, they write to the name with ".tmp" appended
// and rename that over the file at the end, so that the file is replaced only by a
// complete rewrite.
#include "wave_format.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

// The file's format block; false when the file is missing or does not open as a WAVE
// file of a supported format.
bool ReadWaveFormat(const AnsiString& fileName, vWaveFormat& format);

// Samples 0..n-1 of every buffer times the factor.
void MultiplyChannelBuffers(float* const* buffers, int32_t n, double factor);

// Samples 0..n-1 of every buffer times i / n (fade in) or 1 - i / n (fade out).
void ApplyFade(float* const* buffers, bool fadeIn, int32_t n);

// Blends the fadeLength + 1 samples that end at the loop end from their own values
// towards those that end at the loop start, so that the loop joins without a step. A
// loop end at or past the length becomes length - 1 and is given back. Returns true.
bool CrossFadeLoop(float* const* buffers, int32_t length, int32_t loopStart, int32_t fadeLength, int32_t& loopEnd);

// Writes the source into the destination in the given format, every sample times the
// gain, the source's sampler loop kept. False when a file cannot be opened or written, the
// source does not read whole, or the final rename fails; the destination is then as it was
// when the names are equal.
bool RewriteWaveFile(const AnsiString& source, const vWaveFormat& format, const AnsiString& destination,
                     double gain);

// Writes the source into the destination with its loop cross-faded over 4096 samples and
// a forward sampler loop: the source's first loop, or else its last `seconds` seconds
// (the whole file when it is shorter). False as for RewriteWaveFile.
bool WriteCrossFadeLoopWave(const AnsiString& source, const vWaveFormat& format, const AnsiString& destination,
                            double seconds);
