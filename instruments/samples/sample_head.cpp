#include "sample_head.h"

#include "sample.h"
#include "instruments/waves/wave_image.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int32_t g = vSample::kGuardCount;

// The frames of a channel of the whole data before `end`, as PrepareData will make them,
// equal the head's (the leading guard follows from them).
bool SameStart(const vArray<float>& whole, const vArray<float>& head, int64_t end) {
    if (whole.count < end || head.count < end) return false;
    for (int64_t i = g; i < end; ++i)
        if (std::bit_cast<uint32_t>(vSample::PlayableFrame(whole.data[i])) != std::bit_cast<uint32_t>(head.data[i]))
            return false;
    return true;
}

}  // namespace

bool ReadSampleHead(vSample& sample, const AnsiString& path) {
    vWaveImage image;
    if (!ReadWaveImage(path, vSampleHead::kFrames, image) || image.fileFrames <= 0) return false;
    auto head = std::make_unique<vSampleHead>();
    const int32_t count = image.left->count;
    head->storedLength = image.fileFrames + 2 * g;
    // A whole file is its own head, trailing guard included; of a longer one, the trailing
    // guard mirrors frames the whole data does not end with.
    head->readable = image.fileFrames == count - 2 * g ? count : count - g;
    for (vArray<float>* array : {image.left.get(), image.right.get()})
        if (array) vSample::PrepareArray(array->data, count, g);
    ApplyWaveImageHeader(sample, image);
    sample.EnsureZoneZero(head->storedLength, g);
    head->left = std::move(image.left);
    head->right = std::move(image.right);
    sample.SetHead(std::move(head));
    return true;
}

bool ContinueFromHead(vSample& sample, vWaveImage& image) {
    const vSampleHead* head = sample.head;
    if (!head || !image.left || image.left->count != head->storedLength || image.rate != sample.header.rate ||
        image.channels != sample.header.channels || !image.right != !head->right)
        return false;
    const int64_t frames = std::min<int64_t>(head->readable, head->storedLength - g);
    if (!SameStart(*image.left, *head->left, frames) || (head->right && !SameStart(*image.right, *head->right, frames)))
        return false;
    sample.leftChannel = image.left.release();
    sample.rightChannel = image.right.release();
    sample.PrepareData(vSample::kGuardCount);
    sample.RetireHead();
    return true;
}
