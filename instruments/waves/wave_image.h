#pragma once
// A WAVE file read whole into new channel arrays, apart from the sample that will take it:
// the read (file I/O) touches no model object, the installing is quick.
#include "foundation/varray.h"
#include "instruments/samples/frames_source.h"
#include "wave_format.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>
#include <memory>

class vSample;
class vWaveFramesReader;

// What a WAVE file gives a sample: channel 0 and (for two or more channels) channel 1
// with the guards around them, the rate and the file's first loop.
struct vWaveImage {
    std::unique_ptr<vArray<float>> left;
    std::unique_ptr<vArray<float>> right;
    int32_t fileFrames = 0;  // the file's frames, also when fewer were read
    int32_t channels = 1;
    int32_t rate = 44100;
    bool looped = false;
    vWaveLoop loop;
};

// The most values (frames times the channels kept) one file gives: 2^27, what a whole sound
// bank may hold. A file that holds more is cut there.
constexpr int32_t kMaxWaveImageValues = 1 << 27;

// Reads at most frameLimit frames (0: all, up to kMaxWaveImageValues); false when the file
// does not exist, does not open as a wave stream or a read of it fails. Throws std::bad_alloc
// when the arrays cannot be had.
bool ReadWaveImage(const AnsiString& name, int32_t frameLimit, vWaveImage& image);

// What an opened reader tells of the file: channels, rate, loop and frames.
void TakeWaveHeader(const vWaveFramesReader& reader, vWaveImage& image);

// The sample takes the image's data, rate, channels and loop, the frames being what `source`
// says of the sample's file; its voices are taken off it first when it held data or a head.
// The data is published last.
void InstallWaveImage(vSample& sample, vWaveImage& image, vFramesSource source);
// The part of InstallWaveImage that is not the data: rate, channels, the loop as zone 0.
void ApplyWaveImageHeader(vSample& sample, const vWaveImage& image);
