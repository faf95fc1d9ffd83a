#pragma once
// What voices of a library sample play before its whole data is the sample's: first the head
// read with the folder's listing (its first frames), then, while a stream (sample_stream.h)
// reads the rest of the file piece by piece, arrays of the whole length whose ready part
// grows. Its elements are the whole data's (leading guard and frames prepared alike), so a
// voice that moves over to the whole data sounds as if it had played it from the start.
//
// Threads: the arrays and the length never change while a head is published; the ready
// count only grows (stored with release by the reader once the elements below it are final,
// loaded with acquire by the audio thread through vSample::PublishedHead). A head goes once
// the whole data is published (freed after the audio calls under way) or with the sample's
// data.
#include "foundation/varray.h"
#include "platform/vcl/core/ansi_string.h"

#include <atomic>
#include <cstdint>
#include <memory>

class vSample;

struct vSampleHead {
    // A listing's head holds at least kFrames frames and kSeconds of the sample at its own
    // rate and pitch: at 44.1 kHz 8,192 frames, at 96 kHz 17,856. It lasts until its stream
    // has read the first pieces of the rest, which takes the reader a few milliseconds.
    static constexpr int32_t kFrames = 8192;
    static constexpr double kSeconds = 0.186;
    static int32_t FramesAt(int32_t rate);

    vSampleHead(std::unique_ptr<vArray<float>> left, std::unique_ptr<vArray<float>> right, int64_t ready,
                int32_t storedLength);

    // What voices read: the elements of each channel (right null for one channel), the whole
    // data's elements per channel with its guards, and how many leading elements are final.
    const float* const leftData;
    const float* const rightData;
    const int32_t storedLength;
    int64_t Ready() const { return ready.load(std::memory_order_acquire); }
    // The reader: every element below `elements` is final.
    void Publish(int64_t elements) { ready.store(elements, std::memory_order_release); }
    // The arrays were made for the whole length (a stream's), not only the first frames.
    bool WholeLength() const { return wholeLength; }

    // The arrays, the head's own until the sample takes them (non-audio threads).
    std::unique_ptr<vArray<float>> left;
    std::unique_ptr<vArray<float>> right;

private:
    const bool wholeLength;
    std::atomic<int64_t> ready;
};

// Reads the head of the sample's wave file and gives it to a sample that no voice can reach
// yet and that has no data: rate, channels and zone 0 are set as the whole file sets them.
// False (the sample unchanged) when the file does not open as a wave stream or holds too
// few frames to play.
bool ReadSampleHead(vSample& sample, const AnsiString& path);
