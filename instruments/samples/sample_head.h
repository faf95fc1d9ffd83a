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
    // A listing's head lasts, at the highest pitch the sample is played at, longer than a
    // host renders before the reader has read the first piece of the rest: kSeconds (a fill
    // of 16 blocks of 512 frames at 44.1 kHz, the last 512 frames a voice in real time gives
    // up early, and the first piece's read from a cold file on a busy disk, which takes up to
    // about 60 ms) and at least kFrames frames at the sample's own pitch, times the rise in
    // rate of the highest key its zones reach over its base note with the wheel's bend, at
    // least kLeastSemitones, at most kMostSemitones. At 44.1 kHz two octaves up 52,920
    // frames, three octaves up 105,840.
    static constexpr int32_t kFrames = 8192;
    static constexpr double kSeconds = 0.3;
    static constexpr int32_t kBendSemitones = 2;
    static constexpr int32_t kLeastSemitones = 24;
    static constexpr int32_t kMostSemitones = 36;
    // A head is sized for a rate of at most this, the highest a host runs the plug-in at (the
    // bundled host's bound): a header may claim any rate, and the rate stays as it claims.
    static constexpr int32_t kHighestRate = 384000;
    // The frames of a head of a sample of that rate (kept to kHighestRate) played at most
    // `semitones` above its base note (kept to the bounds above).
    static int32_t FramesAt(int32_t rate, int32_t semitones = kLeastSemitones);
    // The semitones over its base note that the sample's keys reach, the bend included,
    // through its instrument's key map when it has one.
    static int32_t SemitonesReached(const vSample& sample);

    vSampleHead(std::unique_ptr<vArray<float>> left, std::unique_ptr<vArray<float>> right, int64_t ready,
                int32_t storedLength, bool listed = false);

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
    // Read with the folder's listing: the file may have become shorter or longer since.
    bool Listed() const { return listed; }

    // The arrays, the head's own until the sample takes them (non-audio threads).
    std::unique_ptr<vArray<float>> left;
    std::unique_ptr<vArray<float>> right;

private:
    const bool wholeLength;
    const bool listed;
    std::atomic<int64_t> ready;
};

// Reads the head of the sample's wave file and gives it to a sample that no voice can reach
// yet and that has no data: rate, channels and zone 0 are set as the whole file sets them.
// False (the sample unchanged) when the file does not open as a wave stream or holds too
// few frames to play.
bool ReadSampleHead(vSample& sample, const AnsiString& path);
