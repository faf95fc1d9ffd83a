#pragma once
// vWaveSource<T>: the disk wave stream of an opened WAVE file, one template over the
// stored sample type: int8_t for 8-bit integer PCM (bytes with silence at 128), int16_t
// for 16-bit, int32_t for 32-bit and float for IEEE float data.
//
// It keeps three buffers of interleaved frames: a random-access cache that answers
// single samples (the channel objects, the peak overview), a streaming buffer that runs
// of frames are read through, and the frames written but not yet in the file. The read
// and write closures convert between the stored type and float buffers:
//
//   8-bit   x = (byte - 128) / 128        16-bit  x = s / 32768
//   32-bit  x = s / 2130706432 (127 x 2^24 is full scale both ways)    float  x = s
//
// Writing cuts towards zero and clamps to the stored type; adding to a stored integer
// clamps the sum as well.
#include "wave_source_base.h"

#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class vWaveSource;

template <class T>
class vWaveChannelSourceBase {
public:
    vWaveChannelSourceBase(vWaveSource<T>* stream, int32_t channel) : owner(stream), index(channel) {}
    virtual ~vWaveChannelSourceBase() = default;
    virtual T GetSample(int32_t) { return 0; }

    vWaveSource<T>* owner;
    int32_t index;
};

template <class T>
class vWaveSource : public vWaveSourceBase {
public:
    // One channel: random access to its samples and its peak overview.
    class vWaveChannelSource : public vWaveChannelSourceBase<T> {
    public:
        using vWaveChannelSourceBase<T>::vWaveChannelSourceBase;
        // The value at a frame in the stored scale (an 8-bit byte less 128); 0 outside
        // the file's frames.
        T GetSample(int32_t frame) override;

        std::vector<float> overviewMax;
        std::vector<float> overviewMin;
        float runningMax = 0.0f;
        float runningMin = 0.0f;
    };

    explicit vWaveSource(const vWaveFormat& wanted) : vWaveSourceBase(wanted) {}

    // Max and min of a channel at a frame, full scale -1..1: from the overview while it
    // is in use, else the sample itself.
    void GetDisplayMinMax(int32_t channel, int32_t frame, float& max, float& min) override;
    // The extremes of the last overview pass, in the stored scale.
    void GetMinMax(int32_t channel, float& min, float& max) override;
    int32_t GetChannels() override { return static_cast<int32_t>(channels.size()); }

    void BindConverters() override;
    vWaveSourceBase* MakeTypedSource(bool) override { return this; }
    void Close() override;
    void MakeChannelSources() override;
    // One max and one min per block of trunc((1 - d) x 2000 + 500) frames, built only
    // for files of more than 600 blocks.
    void BuildOverview(float d) override;
    void WriteSilence(int32_t first, int32_t count) override;
    void SetBlockSize(int32_t frames, bool streaming) override;
    void LoadBlock(int32_t first, int32_t count, bool streaming) override;
    void FlushWrites() override;
    void ClearOverview() override;

    // The converters behind the closures.
    void Read(float* const* buffers, int32_t start, int32_t count);
    void Write(float* const* buffers, int32_t start, int32_t count);
    // The overview's values at a frame, on the line between the two blocks around it.
    void GetOverviewMinMax(int32_t channel, int32_t frame, float& max, float& min);
    vWaveChannelSource* Channel(int32_t channel) const;

    std::vector<T> randomBuffer;
    std::vector<T> streamBuffer;
    std::vector<T> writeBuffer;
    std::vector<std::unique_ptr<vWaveChannelSource>> channels;
};

extern template class vWaveSource<int8_t>;
extern template class vWaveSource<int16_t>;
extern template class vWaveSource<int32_t>;
extern template class vWaveSource<float>;
