/*
 * Reads the first stretch of a wave file into a sample, to stand in until the whole data is read.
 * ReadSampleHead sizes the stretch with SemitonesReached and FramesAt, because a note played
 * higher uses up frames faster, then publishes it with the header and zone 0 set.
 */
#include "sample_head.h"

#include "sample.h"
#include "instruments/model/instr.h"
#include "instruments/waves/wave_frames_reader.h"
#include "instruments/waves/wave_image.h"

#include <algorithm>
#include <climits>
#include <cmath>

int32_t vSampleHead::FramesAt(int32_t rate, int32_t semitones) {
    // The base length is scaled by 2^(semitones / 12), so 12 semitones within the clamp double it.
    // The cap below comes before the cast, which is undefined for a double beyond int32_t.
    const double rise = std::exp2(std::clamp(semitones, kLeastSemitones, kMostSemitones) / 12.0);
    const double frames = std::max<double>(kFrames, kSeconds * std::clamp(rate, 0, kHighestRate)) * rise;
    return static_cast<int32_t>(std::min<double>(std::ceil(frames), INT32_MAX));
}

// With an owner, takes the highest key its map gives within the sample's key range; otherwise
// keyHigh. A highest key of 72 over base note 60 gives 12 plus kBendSemitones.
int32_t vSampleHead::SemitonesReached(const vSample& sample) {
    const vSampleHeader& header = sample.header;
    int32_t highest = header.keyHigh;
    if (const vInstr* instr = sample.owner) {
        highest = 0;
        for (int32_t key = header.keyLow; key <= header.keyHigh && key < vInstrHeader::kKeyCount; ++key)
            highest = std::max<int32_t>(highest, std::min<int32_t>(instr->header.keyMap[key], 127));
    }
    const int64_t reached = static_cast<int64_t>(highest) - header.GetBaseNote() + kBendSemitones;
    return static_cast<int32_t>(std::clamp<int64_t>(reached, INT32_MIN, INT32_MAX));
}

// Members are initialized in the order the class declares them: the data pointers must come before
// left and right, which empty the arguments, and wholeLength after left.
vSampleHead::vSampleHead(std::unique_ptr<vArray<float>> leftArray, std::unique_ptr<vArray<float>> rightArray,
                         int64_t readyElements, int32_t length, bool fromListing)
    : leftData(leftArray->data),
      rightData(rightArray ? rightArray->data : nullptr),
      storedLength(length),
      left(std::move(leftArray)),
      right(std::move(rightArray)),
      wholeLength(left->count == length),
      listed(fromListing),
      ready(readyElements) {}

bool ReadSampleHead(vSample& sample, const AnsiString& path) {
    constexpr int32_t g = vSample::kGuardCount;
    vWaveFramesReader reader;
    if (!reader.Open(path) || reader.Frames() <= 0) return false;
    vWaveImage image;
    TakeWaveHeader(reader, image);
    const int32_t frames =
        std::min(reader.Frames(), vSampleHead::FramesAt(reader.Rate(), vSampleHead::SemitonesReached(sample)));
    const int32_t count = frames + 2 * g;
    image.left = std::make_unique<vArray<float>>();
    image.left->Resize(count);
    if (image.channels > 1) {
        image.right = std::make_unique<vArray<float>>();
        image.right->Resize(count);
    }
    // A file that became shorter since it was opened gives no head.
    if (reader.Read(image.left->data + g, image.right ? image.right->data + g : nullptr, frames) < frames) return false;
    for (vArray<float>* array : {image.left.get(), image.right.get()})
        if (array) vSample::PrepareArray(array->data, count, g);
    // With 1000 frames in the file and 400 in the head, count is 656, storedLength 1256 and ready
    // 528.
    const int32_t storedLength = reader.Frames() + 2 * g;
    // A whole file is its own head, trailing guard included; of a longer one, the trailing
    // guard mirrors frames the whole data does not end with.
    const int64_t ready = count == storedLength ? count : count - g;
    // The sample is changed only from here on, so a failed read leaves it as it was. Zone 0 gets
    // the whole file's length, not the head's.
    ApplyWaveImageHeader(sample, image);
    sample.EnsureZoneZero(storedLength, g);
    sample.SetHead(
        std::make_unique<vSampleHead>(std::move(image.left), std::move(image.right), ready, storedLength, true));
    return true;
}
