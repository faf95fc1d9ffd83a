#pragma once
// The first frames of a library sample's wave file, read with the folder's listing: a note
// of a sample whose data is not read yet starts on them at once and plays on while the
// hub's worker reads the whole file. The head's elements are the whole data's first
// elements (leading guard and frames prepared alike), so a voice that moves over to the
// whole data sounds as if it had played it from the start.
//
// Threads: a head is made before any voice can reach its sample and never changes; the
// audio thread reads it through vSample::PublishedHead. It goes once the whole data is
// published (freed after the audio calls under way) or when the sample's data is freed.
#include "foundation/varray.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>
#include <memory>

class vSample;
struct vWaveImage;

struct vSampleHead {
    // Frames a head holds: 186 ms at 44.1 kHz and the sample's own pitch. The worker reads
    // some 9 million frames a second, so a head lasts until a file of up to 1.6 million
    // frames (6 MB of 32-bit mono) is read. What it costs the listing hardly depends on
    // its length (opening the file is most of it); its memory grows with it.
    static constexpr int32_t kFrames = 8192;

    std::unique_ptr<vArray<float>> left;
    std::unique_ptr<vArray<float>> right;  // null for one channel
    int64_t readable = 0;      // leading elements of each array that equal the whole data's
    int32_t storedLength = 0;  // the whole data's elements per channel, guards included
};

// Reads the head of the sample's wave file and gives it to a sample that no voice can reach
// yet and that has no data: rate, channels and zone 0 are set as the whole file sets them.
// False (the sample unchanged) when the file does not open as a wave stream or holds too
// few frames to play.
bool ReadSampleHead(vSample& sample, const AnsiString& path);

// The delayed read's end: the whole file's image replaces the sample's head when it is the
// same data (frames, channels, rate); the voices on the head play on from it. False, with
// nothing changed, when the sample has no head or the file changed meanwhile.
bool ContinueFromHead(vSample& sample, vWaveImage& image);
