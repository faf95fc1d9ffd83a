/*
 * Moves samples between the file's interleaved stored frames and float channel buffers, and builds
 * the peak overview used for drawing. Single samples go through the random block, runs through the
 * streaming block and written frames through the write buffer; all three share one file, so each
 * transfer seeks first. The base's Open makes the channel objects and binds the closures before it
 * asks for an overview. Streaming needs a LoadBlock after SetBlockSize, because Read loads only
 * when a request reaches the end of its buffer. EndWrite must come before Close, which drops the
 * write buffer without flushing it.
 */
#include "wave_source.h"

#include "instruments/samples/stored_sample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace {

// Counted in samples, not frames, so the memory silence takes does not grow with the channels.
constexpr size_t kSilenceSamples = 16384;
// The overview block: trunc((1 - d) x kOverviewSpan + kOverviewBase) frames.
constexpr long double kOverviewSpan = 2000;
constexpr long double kOverviewBase = 500;
// Files of at most this many blocks are drawn sample by sample.
constexpr int32_t kOverviewMinBlocks = 600;

// The product is formed in 64 bits, and a negative frame count gives 0 instead of wrapping to a
// huge size.
size_t Samples(int64_t frames, int64_t channels) {
    return frames > 0 ? static_cast<size_t>(frames * channels) : 0;
}

}  // namespace

// A miss loads a block that begins at the frame asked for, so an ascending scan costs one file
// read per block.
template <class T>
T vWaveSource<T>::vWaveChannelSource::GetSample(int32_t frame) {
    vWaveSource<T>& stream = *this->owner;
    if (frame < 0 || frame >= stream.frameCount) return 0;
    // With both ends at -1 after ForgetCachedRanges, even frame 0 lies past randomLast and forces
    // a load.
    if (frame < stream.randomFirst || frame > stream.randomLast)
        stream.LoadBlock(frame, stream.randomBlockFrames, false);
    // For a stereo block that begins at frame 1000, frame 1003 of channel 1 is at 3 x 2 + 1 = 7.
    const int64_t at = static_cast<int64_t>(frame - stream.randomFirst) * stream.format.channels + this->index;
    // A block size of 0 leaves the buffer empty after the load; this test then answers 0 instead
    // of reading outside it.
    if (stream.randomFirst < 0 || at < 0 || at >= static_cast<int64_t>(stream.randomBuffer.size())) return 0;
    return wave_detail::StoredSample<T>::Value(stream.randomBuffer[static_cast<size_t>(at)]);
}

// Null for a channel the file does not have, and for every index until MakeChannelSources has run;
// callers test for it.
template <class T>
typename vWaveSource<T>::vWaveChannelSource* vWaveSource<T>::Channel(int32_t channel) const {
    return channel >= 0 && channel < static_cast<int32_t>(channels.size()) ? channels[static_cast<size_t>(channel)].get()
                                                                           : nullptr;
}

// Both branches deliver the stored scale, and the scaling to full scale follows once for both. Max
// comes before min here, the reverse of GetMinMax.
template <class T>
void vWaveSource<T>::GetDisplayMinMax(int32_t channel, int32_t frame, float& max, float& min) {
    vWaveChannelSource* source = Channel(channel);
    if (!source) {
        max = min = 0.0f;
        return;
    }
    if (useOverview) {
        GetOverviewMinMax(channel, frame, max, min);
    } else {
        max = min = static_cast<float>(source->GetSample(frame));
    }
    max *= wave_detail::StoredSample<T>::kDisplayScale;
    min *= wave_detail::StoredSample<T>::kDisplayScale;
}

template <class T>
void vWaveSource<T>::GetMinMax(int32_t channel, float& min, float& max) {
    const vWaveChannelSource* source = Channel(channel);
    min = source ? source->runningMin : 0.0f;
    max = source ? source->runningMax : 0.0f;
}

// The closures hold a plain pointer to this stream, so a copy of one must not be called once the
// stream is gone.
template <class T>
void vWaveSource<T>::BindConverters() {
    readFrames = [this](float* const* buffers, int32_t start, int32_t count) { Read(buffers, start, count); };
    writeFrames = [this](float* const* buffers, int32_t start, int32_t count) { Write(buffers, start, count); };
    displayGetter = [this](int32_t channel, int32_t frame, float& max, float& min) {
        GetDisplayMinMax(channel, frame, max, min);
    };
}

template <class T>
void vWaveSource<T>::Close() {
    vWaveSourceBase::Close();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<T>().swap(randomBuffer);
    std::vector<T>().swap(streamBuffer);
    std::vector<T>().swap(writeBuffer);
    ForgetCachedRanges();
}

// Runs after ReadHeader, as the count comes from the file's format. Opening again replaces the
// objects, so pointers from Channel do not survive it.
template <class T>
void vWaveSource<T>::MakeChannelSources() {
    channels.clear();
    for (int32_t c = 0; c < format.channels; ++c) channels.push_back(std::make_unique<vWaveChannelSource>(this, c));
}

// Empty lists are what makes GetOverviewMinMax fall back to single samples.
template <class T>
void vWaveSource<T>::ClearOverview() {
    for (auto& channel : channels) {
        channel->overviewMax.clear();
        channel->overviewMin.clear();
    }
}

// Walks the whole file once through the random block, keeping a running max and min per channel.
// The value of d is kept even when nothing is open, and the next Open builds with it.
template <class T>
void vWaveSource<T>::BuildOverview(float d) {
    ClearOverview();
    overviewD = d;
    if (!open) return;
    // Worked out from the single-precision d: the default 0.3 gives 1899, not 1900.
    const long double block = (1.0L - static_cast<long double>(d)) * kOverviewSpan + kOverviewBase;
    // A d of 1.25 or more gives a block below 1 frame; 0 then stands for no overview.
    overviewBlock = block >= 1 && block <= INT32_MAX ? static_cast<int32_t>(block) : 0;
    // With blocks of 1899 frames, a file of 1141299 frames (601 blocks) is the shortest that gets
    // an overview.
    if (overviewBlock == 0 || frameCount / overviewBlock <= kOverviewMinBlocks) return;
    for (auto& channel : channels) channel->runningMax = channel->runningMin = channel->GetSample(0);
    // The first entry is pushed at frame overviewBlock + 1 and the later ones every overviewBlock
    // frames: at 1900, 3799 and so on for 1899.
    int32_t counter = overviewBlock;
    for (int32_t i = 1; i < frameCount; ++i) {
        for (auto& channel : channels) {
            const auto v = static_cast<float>(channel->GetSample(i));
            channel->runningMax = std::max(channel->runningMax, v);
            channel->runningMin = std::min(channel->runningMin, v);
            if (counter == 0) {
                channel->overviewMax.push_back(channel->runningMax);
                channel->overviewMin.push_back(channel->runningMin);
                // The sample that closes a block also opens the next, so neighbouring blocks share
                // it.
                channel->runningMax = channel->runningMin = v;
            }
        }
        // The counter changes only after the channel loop, so all channels close a block at the
        // same frame and their lists stay equally long.
        if (counter == 0) counter = overviewBlock;
        --counter;
    }
}

template <class T>
void vWaveSource<T>::GetOverviewMinMax(int32_t channel, int32_t frame, float& max, float& min) {
    vWaveChannelSource* source = Channel(channel);
    if (!source) {
        max = min = 0.0f;
        return;
    }
    const std::vector<float>& maxima = source->overviewMax;
    const std::vector<float>& minima = source->overviewMin;
    // SetDisplayRatio can switch the overview on for a file too short to have one; the samples
    // answer then.
    if (maxima.empty() || overviewBlock <= 0) {
        max = min = static_cast<float>(source->GetSample(frame));
        return;
    }
    const size_t c = static_cast<size_t>(std::max(frame, 0) / overviewBlock);
    // The last block has no right neighbour to draw a line to, so its values hold from there to
    // the end.
    if (c + 1 >= maxima.size()) {
        max = maxima.back();
        min = minima.back();
        return;
    }
    const float x0 = static_cast<float>(c) * static_cast<float>(overviewBlock);
    // With blocks of 1899, frame 2532 is in block 1 and t is 633 / 1899, a third of the way to
    // block 2.
    const float t = (static_cast<float>(frame) - x0) / static_cast<float>(overviewBlock);
    max = maxima[c] + (maxima[c + 1] - maxima[c]) * t;
    min = minima[c] + (minima[c + 1] - minima[c]) * t;
}

// Only sizes the buffers and marks them as holding nothing; no frame is read. The streaming form
// also replaces the write buffer, so it must not be called while frames are pending.
template <class T>
void vWaveSource<T>::SetBlockSize(int32_t frames, bool streaming) {
    frames = std::max(frames, 0);
    const size_t samples = Samples(frames, format.channels);
    if (streaming) {
        streamBlockFrames = frames;
        streamBuffer.assign(samples, T());
        writeBuffer.assign(samples, T());
        streamFirst = streamLast = -1;
    } else {
        randomBlockFrames = frames;
        randomBuffer.assign(samples, T());
        randomFirst = randomLast = -1;
    }
}

// Fills one of the two read buffers from the file and records the frames it stands for. The
// streaming form restarts the cursor but leaves streamBlockStart to its caller.
template <class T>
void vWaveSource<T>::LoadBlock(int32_t first, int32_t count, bool streaming) {
    std::vector<T>& buffer = streaming ? streamBuffer : randomBuffer;
    const int64_t channelCount = format.channels;
    // With 100000 frames in the file, a block of 32768 from frame 98304 is cut to 1696.
    if (static_cast<int64_t>(first) + count > frameCount) count = frameCount - first;
    const size_t wanted = Samples(count, channelCount);
    if (buffer.size() < wanted) buffer.resize(wanted);
    const int64_t at = dataOffset + static_cast<int64_t>(first) * channelCount * static_cast<int64_t>(sizeof(T));
    const size_t bytes = std::min<size_t>(buffer.size() * sizeof(T), INT32_MAX);
    size_t got = 0;
    file.DropReadAhead();
    // Seek takes a 32-bit offset, so a block that begins beyond it is not read at all; a negative
    // result of the read counts as nothing received.
    if (first >= 0 && at <= INT32_MAX && file.Seek(static_cast<int32_t>(at), 0) == 0)
        got = static_cast<size_t>(std::max(file.Read2(buffer.data(), static_cast<int32_t>(bytes)), 0));
    // Only a failure is stored, so a later good read does not erase an earlier error.
    if (file.ReadError() != 0) readError = file.ReadError();
    // What the file did not give (it became shorter since it was opened, or the read failed)
    // reads as silence, never as what the buffer held before.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got / sizeof(T)), buffer.end(), T());
    // An empty block gets a last frame before its first, so no frame is taken to be in it.
    const int32_t last = count > 0 ? first + count - 1 : first - 1;
    if (streaming) {
        streamFirst = first;
        streamLast = last;
        streamCursor = 0;
        // A frame cut off in the middle does not count: 4098 bytes of 16-bit stereo are 1024
        // frames.
        const int64_t heldFrames = static_cast<int64_t>(got) / std::max<int64_t>(channelCount * sizeof(T), 1);
        // The limit to count keeps bytes that follow the file's frames from passing as frames.
        streamHeldEnd = static_cast<int32_t>(std::min<int64_t>(first + std::min<int64_t>(heldFrames, count), INT32_MAX));
    } else {
        randomFirst = first;
        randomLast = last;
    }
}

template <class T>
void vWaveSource<T>::Read(float* const* buffers, int32_t start, int32_t count) {
    using Stored = wave_detail::StoredSample<T>;
    const bool adding = count > 0;
    // Widened before abs, since the smallest int32_t has no positive counterpart.
    const int64_t m = std::abs(static_cast<int64_t>(count));
    const int64_t channelCount = format.channels;
    // With 4096 stereo frames buffered and 4000 consumed, a request for 200 reaches past the end:
    // the block start moves on by 4000 and the 96 unread frames are read again, so every request
    // is served from one contiguous run.
    if ((streamCursor + m) * channelCount >= static_cast<int64_t>(streamBuffer.size())) {
        streamBlockStart += streamCursor;
        if (m * channelCount > static_cast<int64_t>(streamBuffer.size())) {
            streamBuffer.resize(Samples(m, channelCount));
            LoadBlock(streamBlockStart, static_cast<int32_t>(m), true);
        } else {
            LoadBlock(streamBlockStart, streamBlockFrames, true);
        }
    }
    // Taken after the reload, which may have moved the buffer and set the cursor back to 0.
    const T* from = streamBuffer.data() + static_cast<int64_t>(streamCursor) * channelCount;
    if (static_cast<int64_t>(streamBlockStart) + streamCursor + m > streamHeldEnd) readPastEnd = true;
    // At most one buffer per channel.
    for (int64_t k = 0; k < channelCount && buffers[k]; ++k) {
        // The marker is no real address, so it must be recognised before start is added or
        // anything is stored.
        if (buffers[k] == kSkipChannel) continue;
        float* to = buffers[k] + start;
        for (int64_t j = 0; j < m; ++j) {
            const float v = Stored::ToFloat(from[k + channelCount * j]);
            to[j] = adding ? to[j] + v : v;
        }
    }
    streamCursor = static_cast<int32_t>(streamCursor + m);
}

// Only gathers frames in memory; FlushWrites puts them at writePosition, which BeginWrite has set.
template <class T>
void vWaveSource<T>::Write(float* const* buffers, int32_t start, int32_t count) {
    using Stored = wave_detail::StoredSample<T>;
    const bool adding = count > 0;
    const int64_t m = std::abs(static_cast<int64_t>(count));
    const int64_t channelCount = format.channels;
    // Flushing first makes pending 0, so the buffer needs room for this request alone.
    if ((pending + m) * channelCount >= static_cast<int64_t>(writeBuffer.size())) {
        FlushWrites();
        if (static_cast<int64_t>(writeBuffer.size()) < m * channelCount) writeBuffer.resize(Samples(m, channelCount));
    }
    T* to = writeBuffer.data() + static_cast<int64_t>(pending) * channelCount;
    // Float streams mix further buffers into the channels again (buffer k into channel
    // k mod channels) when adding; otherwise each channel takes at most one buffer.
    const bool wrap = adding && std::is_same_v<T, float>;
    // The entry is looked at before the channel count, so the list needs its closing null even
    // when each channel has a buffer.
    for (int64_t k = 0; buffers[k] && (wrap || k < channelCount); ++k) {
        if (buffers[k] == kSkipChannel) continue;
        const float* from = buffers[k] + start;
        // In a stereo float stream that adds, buffer 2 goes into channel 0 and buffer 3 into
        // channel 1.
        const int64_t c = k % channelCount;
        for (int64_t j = 0; j < m; ++j) {
            T& s = to[c + channelCount * j];
            s = adding ? Stored::AddFloat(s, from[j]) : Stored::FromFloat(from[j]);
        }
    }
    pending = static_cast<int32_t>(pending + m);
}

// With data at byte 44 and 4 bytes per frame, frame 1000 goes to byte 4044.
template <class T>
void vWaveSource<T>::FlushWrites() {
    if (pending <= 0) return;
    const int64_t at = dataOffset + static_cast<int64_t>(writePosition) * blockAlign;
    if (at > INT32_MAX || file.Seek(static_cast<int32_t>(at), 0) != 0) writeFailed = true;
    else WriteBytes(writeBuffer.data(), static_cast<size_t>(pending) * static_cast<size_t>(blockAlign));
    // Moves on after a failure too, so later frames keep their places and writeFailed alone
    // records the loss.
    writePosition += pending;
    pending = 0;
}

// Seeks once and lets the pieces follow each other: 10000 stereo frames are 20000 samples, written
// as 16384 and 3616. Neither writePosition nor the header changes; SetLength has written the
// header before.
template <class T>
void vWaveSource<T>::WriteSilence(int32_t first, int32_t count) {
    if (count <= 0 || first < 0) return;
    const int64_t at = dataOffset + static_cast<int64_t>(first) * blockAlign;
    if (at > INT32_MAX || file.Seek(static_cast<int32_t>(at), 0) != 0) {
        writeFailed = true;
        return;
    }
    const std::vector<T> silence(kSilenceSamples, wave_detail::StoredSample<T>::Silence());
    int64_t left = static_cast<int64_t>(count) * format.channels;
    while (left > 0) {
        const auto n = static_cast<size_t>(std::min<int64_t>(left, kSilenceSamples));
        WriteBytes(silence.data(), n * sizeof(T));
        left -= static_cast<int64_t>(n);
    }
}

// The member definitions are in this file and the header declares these instances extern, so a new
// stored type needs a line in both places and a case in vWaveSourceBase::MakeTypedSource.
template class vWaveSource<int8_t>;
template class vWaveSource<int16_t>;
template class vWaveSource<int32_t>;
template class vWaveSource<float>;
