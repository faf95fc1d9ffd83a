#include "sample_head.h"

#include "sample.h"
#include "instruments/waves/wave_frames_reader.h"
#include "instruments/waves/wave_image.h"

#include <algorithm>
#include <cmath>

int32_t vSampleHead::FramesAt(int32_t rate) {
    return std::max(kFrames, static_cast<int32_t>(std::ceil(kSeconds * std::max(rate, 0))));
}

vSampleHead::vSampleHead(std::unique_ptr<vArray<float>> leftArray, std::unique_ptr<vArray<float>> rightArray,
                         int64_t readyElements, int32_t length)
    : leftData(leftArray->data),
      rightData(rightArray ? rightArray->data : nullptr),
      storedLength(length),
      left(std::move(leftArray)),
      right(std::move(rightArray)),
      wholeLength(left->count == length),
      ready(readyElements) {}

bool ReadSampleHead(vSample& sample, const AnsiString& path) {
    constexpr int32_t g = vSample::kGuardCount;
    vWaveFramesReader reader;
    if (!reader.Open(path) || reader.Frames() <= 0) return false;
    vWaveImage image;
    TakeWaveHeader(reader, image);
    const int32_t frames = std::min(reader.Frames(), vSampleHead::FramesAt(reader.Rate()));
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
    const int32_t storedLength = reader.Frames() + 2 * g;
    // A whole file is its own head, trailing guard included; of a longer one, the trailing
    // guard mirrors frames the whole data does not end with.
    const int64_t ready = count == storedLength ? count : count - g;
    ApplyWaveImageHeader(sample, image);
    sample.EnsureZoneZero(storedLength, g);
    sample.SetHead(std::make_unique<vSampleHead>(std::move(image.left), std::move(image.right), ready, storedLength));
    return true;
}
