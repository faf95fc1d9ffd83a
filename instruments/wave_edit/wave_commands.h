#pragma once
// The editor's commands on the frames of a sample's wave: reverse, maximize, invert, trim,
// fade, the loop turned into a cross-fade, and cut, copy and paste through a clipboard of
// two channel arrays. Frames count from the first data frame; a range is first..last,
// both inclusive, limited to the wave. Every command that changes data does so through
// vSample::EditData, so the sample may be playing; each returns false and changes nothing
// when the wave holds no frame or the range is empty.
//
// Threads: the user-interface thread.
#include <cstdint>
#include <vector>

class vSample;

// The frames a cut or copy took: one array per channel. A copy of a one-channel wave
// leaves the second array empty.
struct vWaveClipboard {
    std::vector<float> first;
    std::vector<float> second;
};

namespace vWaveCommands {

// The number of frames of the wave; 0 without data.
int32_t FrameCount(vSample& sample);

// Frames first..last in reverse order; the middle frame of an odd range stays.
bool Reverse(vSample& sample, int32_t first, int32_t last);
// The range scaled so that its loudest channel reaches full scale: one gain for all
// channels, 1 for a silent range.
bool Maximize(vSample& sample, int32_t first, int32_t last);
// Every frame of the range negated.
bool Invert(vSample& sample, int32_t first, int32_t last);
// Only the range kept.
bool Trim(vSample& sample, int32_t first, int32_t last);
// Frame first + i of the n frames times i / n (fade in) or 1 - i / n (fade out).
bool Fade(vSample& sample, int32_t first, int32_t last, bool fadeIn);

// The loop over which ConvertLoopToCrossFade blends: the first zone's loop start and end,
// or the whole wave when the sample has no zone.
struct vLoopRange {
    int32_t start = 0;
    int32_t end = 0;
};
constexpr int32_t kCrossFadeFrames = 4096;
// Blends the kCrossFadeFrames + 1 frames up to the loop end into those before the loop
// start (the end limited to the last frame), and makes zone 0 a forward loop over
// start..end as a loop read from a wave file. Gives back the loop used.
bool ConvertLoopToCrossFade(vSample& sample, vLoopRange* used = nullptr);

// The range into the clipboard (both arrays replaced; the second is emptied for a
// one-channel wave). Changes no data.
bool Copy(vSample& sample, int32_t first, int32_t last, vWaveClipboard& clipboard);
// Copy, then the range removed from the wave.
bool Cut(vSample& sample, int32_t first, int32_t last, vWaveClipboard& clipboard);
// The clipboard inserted before frame `at` (limited to the wave's frames). Both channels
// of a two-channel wave receive the first array unless the second has the same length,
// so they keep one length. False for an empty clipboard.
bool Paste(vSample& sample, int32_t at, const vWaveClipboard& clipboard);

}  // namespace vWaveCommands
