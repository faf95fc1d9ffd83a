/*
 * Edits a sample's wave by frame ranges, changing the channel arrays only inside the callback
 * handed to EditData. Frame numbers become array positions by adding the guard count, which Frame
 * and Splice do. Commands that alter the length go through Splice with the same position and
 * counts for both channels, which keeps the channels equally long. Copy fills the clipboard, Cut
 * relies on Copy for that, and Paste reads it without changing it, so it can be pasted again.
 */
#include "wave_commands.h"

#include "instruments/samples/sample.h"
#include "instruments/waves/wave_file_ops.h"
#include "instruments/waves/wave_zone.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

namespace vWaveCommands {

namespace {

// The sample's channel arrays, the right one absent for a one-channel wave.
std::vector<vArray<float>*> Channels(vSample& sample) {
    // The left array is listed without a null test, so callers first make sure that the wave has
    // frames.
    std::vector<vArray<float>*> arrays{sample.leftChannel};
    if (sample.rightChannel) arrays.push_back(sample.rightChannel);
    return arrays;
}

// first..last limited to the wave; false when nothing of it lies inside.
bool Limit(vSample& sample, int32_t& first, int32_t& last) {
    // The limits are written back through the references. In a wave of 100 frames, -5..200 becomes
    // 0..99, while 100..120 becomes 100..99 and is refused as empty.
    const int32_t frames = FrameCount(sample);
    if (frames <= 0) return false;
    first = std::max(first, 0);
    last = std::min(last, frames - 1);
    return first <= last;
}

float* Frame(vArray<float>* array, const vSample& sample, int32_t frame) {
    return array->data + sample.guardCount + frame;
}

// Frames first..last of the array.
std::vector<float> Take(vArray<float>* array, const vSample& sample, int32_t first, int32_t last) {
    const float* from = Frame(array, sample, first);
    return {from, from + (last - first + 1)};
}

// The array with `removed` frames from frame `at` on replaced by `inserted`.
void Splice(vArray<float>* array, const vSample& sample, int32_t at, int32_t removed,
            const std::vector<float>& inserted) {
    // The position skips the leading guard. The copy covers the whole array, so the trailing guard
    // moves along with the frames when the length changes.
    const auto begin = static_cast<size_t>(sample.guardCount) + static_cast<size_t>(at);
    std::vector<float> all(array->data, array->data + array->count);
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(begin),
              all.begin() + static_cast<std::ptrdiff_t>(begin + static_cast<size_t>(removed)));
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(begin), inserted.begin(), inserted.end());
    array->Resize(static_cast<int32_t>(all.size()));
    // Rewrites every element, so nothing depends on what Resize leaves in the array.
    std::memcpy(array->data, all.data(), all.size() * sizeof(float));
}

}  // namespace

int32_t FrameCount(vSample& sample) { return sample.IsUnloaded() ? 0 : sample.GetLength(); }

bool Reverse(vSample& sample, int32_t first, int32_t last) {
    if (!Limit(sample, first, last)) return false;
    sample.EditData([&] {
        for (vArray<float>* array : Channels(sample)) std::reverse(Frame(array, sample, first), Frame(array, sample, last) + 1);
    });
    return true;
}

bool Maximize(vSample& sample, int32_t first, int32_t last) {
    if (!Limit(sample, first, last)) return false;
    // Zero means that no channel has been measured yet. Peaks of 0.5 and 0.8 give 2 and then
    // min(2, 1.25) = 1.25; the larger gain would push the second channel past full scale. All
    // channels are measured before any is scaled, as they share the gain.
    double gain = 0.0;
    for (vArray<float>* array : Channels(sample)) {
        const auto [low, high] = std::minmax_element(Frame(array, sample, first), Frame(array, sample, last) + 1);
        double peak = std::max(std::fabs(static_cast<double>(*low)), std::fabs(static_cast<double>(*high)));
        if (peak == 0.0) peak = 1.0;
        gain = gain == 0.0 ? 1.0 / peak : std::min(gain, 1.0 / peak);
    }
    sample.EditData([&] {
        for (vArray<float>* array : Channels(sample)) {
            float* const buffers[] = {Frame(array, sample, first), nullptr};
            MultiplyChannelBuffers(buffers, last - first + 1, gain);
        }
    });
    return true;
}

bool Invert(vSample& sample, int32_t first, int32_t last) {
    if (!Limit(sample, first, last)) return false;
    sample.EditData([&] {
        for (vArray<float>* array : Channels(sample))
            for (float* p = Frame(array, sample, first); p <= Frame(array, sample, last); ++p) *p = -*p;
    });
    return true;
}

bool Trim(vSample& sample, int32_t first, int32_t last) {
    if (!Limit(sample, first, last)) return false;
    const int32_t frames = FrameCount(sample);
    sample.EditData([&] {
        for (vArray<float>* array : Channels(sample)) {
            // The tail goes first, because removing the head would shift the frames that last
            // counts. Keeping 3..6 of 10 frames removes 3 frames from 7 on, then 3 from 0 on, and
            // leaves 4.
            Splice(array, sample, last + 1, frames - last - 1, {});
            Splice(array, sample, 0, first, {});
        }
    });
    return true;
}

bool Fade(vSample& sample, int32_t first, int32_t last, bool fadeIn) {
    if (!Limit(sample, first, last)) return false;
    sample.EditData([&] {
        // Each channel gets a call of its own with the same frame count, so both follow one curve.
        for (vArray<float>* array : Channels(sample)) {
            float* const buffers[] = {Frame(array, sample, first), nullptr};
            ApplyFade(buffers, fadeIn, last - first + 1);
        }
    });
    return true;
}

bool ConvertLoopToCrossFade(vSample& sample, vLoopRange* used) {
    const int32_t frames = FrameCount(sample);
    if (frames <= 0) return false;
    // Settled before the edit, since the callback blends over this range and then writes it to
    // zone 0. The caller gets it back as the zone gave it, not limited to the wave.
    vLoopRange loop{0, frames};
    if (const vWaveZone* zone = sample.GetZoneCount() > 0 ? sample.GetZone(0) : nullptr)
        loop = {zone->record.loopStart, zone->record.end};
    sample.EditData([&] {
        for (vArray<float>* array : Channels(sample)) {
            float* const buffers[] = {Frame(array, sample, 0), nullptr};
            CrossFadeLoop(buffers, frames, loop.start, kCrossFadeFrames, loop.end);
        }
        // As the wave loader sets up a loop it reads.
        if (vWaveZone* zone =
                sample.GetOrCreateZone(0, 0, vWaveZoneRecord::kForward, 0, loop.start, loop.end, 1)) {
            zone->record.sustain = 0;
            zone->record.word20 = 1;
        }
    });
    if (used) *used = loop;
    return true;
}

bool Copy(vSample& sample, int32_t first, int32_t last, vWaveClipboard& clipboard) {
    if (!Limit(sample, first, last)) return false;
    clipboard.first = Take(sample.leftChannel, sample, first, last);
    // Emptied even for a one-channel wave, or the right channel of an earlier copy would be pasted
    // with the new left one.
    clipboard.second.clear();
    if (sample.rightChannel) clipboard.second = Take(sample.rightChannel, sample, first, last);
    return true;
}

bool Cut(vSample& sample, int32_t first, int32_t last, vWaveClipboard& clipboard) {
    if (!Copy(sample, first, last, clipboard)) return false;
    sample.EditData([&] {
        for (vArray<float>* array : Channels(sample)) Splice(array, sample, first, last - first + 1, {});
    });
    return true;
}

bool Paste(vSample& sample, int32_t at, const vWaveClipboard& clipboard) {
    const int32_t frames = FrameCount(sample);
    if (frames <= 0 || clipboard.first.empty()) return false;
    // The stored length stays an int32.
    const int64_t room = INT32_MAX - 2 * static_cast<int64_t>(sample.guardCount) - frames;
    if (static_cast<int64_t>(clipboard.first.size()) > room) return false;
    // A position equal to the frame count is allowed and appends: 250 in a wave of 100 frames
    // becomes 100.
    at = std::clamp(at, 0, frames);
    // A clipboard from a one-channel wave has an empty second array, so its size differs and both
    // channels get the first. Pasting two channels into a one-channel wave uses only the first
    // array.
    const bool pairs = clipboard.second.size() == clipboard.first.size();
    sample.EditData([&] {
        Splice(sample.leftChannel, sample, at, 0, clipboard.first);
        if (sample.rightChannel) Splice(sample.rightChannel, sample, at, 0, pairs ? clipboard.second : clipboard.first);
    });
    return true;
}

}  // namespace vWaveCommands
