/*
 * Records a range of input channels into a wave file, or in monitor mode just watches the inputs
 * for silence. Start works out the format and the fade and loop frames, then opens the writer and
 * the ring. Capture, on the audio thread, queues each block as one record, and Drain, on another
 * thread, writes the records to the file. Finish drains the rest, closes the file and reworks it
 * for level and loop. Start and Finish replace what Capture uses, so no Capture call may be
 * running during them.
 */
#include "wave_capturer.h"

#include "instruments/waves/wave_file_ops.h"
#include "instruments/waves/wave_source_base.h"
#include "platform/text/codepage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Monitor mode: a sample below this magnitude counts as silence.
constexpr float kMonitorSilence = 0.001f;
// A peak below this is not normalised.
constexpr float kLeastPeak = 0.01f;
// The loop's cross-fade at the end of a looped recording.
constexpr double kLoopFadeSeconds = 0.3;
// The writer's buffer in frames: blocks are written in pieces of at most this many.
constexpr int32_t kWriteBlockFrames = vWaveSourceBase::kStreamBlockFrames;
// The queue holds this long a stretch at the recording's rate, and at least the frames
// below (a host may run faster than the rate the file is written at), with room for the
// records' heads down to blocks of two frames; never more words than the last (32 MiB:
// 1.3 seconds of 32 channels at 192 kHz, 48 seconds of stereo at 44.1 kHz).
constexpr int64_t kQueueSeconds = 2;
constexpr int64_t kLeastQueueFrames = 65536;
constexpr int64_t kMostQueueWords = int64_t{1} << 23;
// The words of a record's head: frames, and frames dropped before them.
constexpr size_t kHeadWords = 2;
// Capture wakes the writing thread once this part of the queue is filled.
constexpr size_t kWakeFraction = 8;

// Seconds from the host: not a number or below 0 counts as 0.
double Seconds(float value) { return value > 0.0f ? static_cast<double>(value) : 0.0; }

// Frames truncated towards zero, kept inside int32.
int32_t Frames(double value) {
    // Not a number must be caught first: it fails both range tests below and would reach the cast,
    // which is undefined for it.
    if (!(value == value)) return 0;
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Probes the first, middle and last sample, and all three must exceed the threshold: at 0.1,
// probes of 0.5, 0.05 and 0.5 are not loud. n must be at least 1.
bool Loud(const float* buffer, int32_t n, float threshold) {
    return std::fabs(buffer[0]) > threshold && std::fabs(buffer[n - 1]) > threshold &&
           std::fabs(buffer[n / 2]) > threshold;
}

vWaveFormat WaveFormatOf(const vWaveFormatBlock& block, uint16_t bits) {
    vWaveFormat format;
    format.formatTag = block.formatTag;
    format.channels = block.channels;
    format.sampleRate = block.sampleRate;
    format.byteRate = block.bytesPerSecond;
    format.blockAlign = block.blockAlign;
    format.bitsPerSample = bits;
    return format;
}

}  // namespace

bool IsSilentBlock(float* const* buffers, int32_t count, int32_t n, float threshold) {
    if (n <= 0) return true;
    for (int32_t c = 0; c < count; ++c)
        if (buffers[c] && Loud(buffers[c], n, threshold)) return false;
    return true;
}

// The limits are only widened, so they carry over from block to block; Start sets both to 0.
void BlockMinMax(float* const* buffers, int32_t count, int32_t n, float& minimum, float& maximum) {
    for (int32_t c = 0; c < count; ++c) {
        if (!buffers[c]) continue;
        for (int32_t i = 0; i < n; ++i) {
            const float s = buffers[c][i];
            if (s < minimum) minimum = s;
            if (s > maximum) maximum = s;
        }
    }
}

vWaveCapturer::vWaveCapturer() = default;

vWaveCapturer::~vWaveCapturer() { Finish(); }

bool vWaveCapturer::Accepts(const vCaptureSettings& wanted) {
    // The test subtracts because firstInput + channels could overflow. Monitoring uses neither
    // field, so it has no range to keep.
    return wanted.monitorOnly ||
           (wanted.channels >= 1 && wanted.firstInput >= 0 && wanted.firstInput <= kInputCount - wanted.channels);
}

bool vWaveCapturer::Start(const vCaptureSettings& wanted, const AnsiString& file) {
    if (!Accepts(wanted)) return false;
    Finish();
    writer.reset();
    factory.reset();
    fadeGain = 1.0f;
    started = 0;
    finished = 0;
    filePath = file;
    levelMinimum = levelMaximum = 0.0f;
    settings = wanted;
    endReached.store(0, std::memory_order_relaxed);
    silenceNotices.store(0, std::memory_order_relaxed);
    ring.Allocate(0);
    gapFrames = 0;
    framesDropped.store(0, std::memory_order_relaxed);

    format.channels = static_cast<uint16_t>(settings.channels);
    format.sampleRate = settings.sampleRate;
    format.bitsPerSample = static_cast<uint16_t>(settings.bitsPerSample);
    format.blockAlign = static_cast<uint16_t>(format.channels * (format.bitsPerSample / 8));
    format.bytesPerSecond = static_cast<uint32_t>(format.blockAlign) * format.sampleRate;
    format.formatTag = settings.floatData ? 3 : 1;

    silenceCountdown = kSilenceFrames;
    framesWritten = 0;
    const double rate = settings.sampleRate;
    const double total = Seconds(settings.totalSeconds);
    const double fade = Seconds(settings.fadeOutSeconds);
    // At 44100 Hz, with 10 seconds in all and a fade of 2, the fade starts at frame 352800 and
    // each frame lowers the gain by 1/88200. A fade longer than the total gives a negative start,
    // and Capture then fades from the first frame.
    fadeStartFrame = fade != 0.0 ? Frames(rate * (total - fade)) : kNoFade;
    framesRemaining = Frames(rate * total);
    const int32_t fadeFrames = Frames(rate * fade);
    fadeStep = fadeFrames > 0 ? 1.0f / static_cast<float>(fadeFrames) : 0.0f;
    started = settings.startThreshold == 0.0f ? 1 : 0;

    if (settings.monitorOnly) return true;
    const vWaveFormat waveFormat = WaveFormatOf(format, format.bitsPerSample);
    factory = std::make_unique<vWaveSourceBase>(waveFormat);
    loopStartFrame = Frames(rate * settings.loopStartSeconds);
    loopEndFrame = Frames(rate * settings.loopEndSeconds);
    // The loop has to end before the fade, or its repeats would dip in level: with a fade at
    // 352800 the end moves to 352799.
    if (settings.loop != 0 && loopEndFrame >= fadeStartFrame) loopEndFrame = fadeStartFrame - 1;
    writer.reset(factory->Open(filePath, vWaveSourceBase::kCreate, true));
    if (!writer) return true;
    if (settings.loop != 0) {
        vWaveLoopBlock& block = writer->loopBlock;
        block.SetPresent(1);
        block.loops[0].type = vWaveLoop::kForward;
        block.loops[0].start = static_cast<uint32_t>(std::max(loopStartFrame, 0));
        block.loops[0].end = static_cast<uint32_t>(std::max(loopEndFrame, 0));
        writer->WriteHeader();
    }
    writer->SetBlockSize(kWriteBlockFrames, true);
    writer->BeginWrite(0);

    const int64_t frames = std::max<int64_t>(kQueueSeconds * settings.sampleRate, kLeastQueueFrames);
    // Stereo at 44100 Hz gets 88200 * 3 = 264600 words, the third share being room for the heads.
    ring.Allocate(static_cast<size_t>(std::min(frames * (settings.channels + 1), kMostQueueWords)));
    wakeWords = ring.Capacity() / kWakeFraction;
    drainBuffer.assign(static_cast<size_t>(settings.channels) * kWriteBlockFrames, 0.0f);
    for (int32_t c = 0; c < settings.channels; ++c)
        drainChannels[c] = drainBuffer.data() + static_cast<size_t>(c) * kWriteBlockFrames;
    return true;
}

bool vWaveCapturer::Capture(float* const* inputs, int32_t n) {
    if (n <= 0 || !inputs) return true;
    if (settings.monitorOnly) {
        bool silent = true;
        for (int32_t k = 0; k < kInputCount && inputs[k] && silent; ++k) {
            const float* buffer = inputs[k];
            silent = std::fabs(buffer[0]) < kMonitorSilence && std::fabs(buffer[n - 1]) < kMonitorSilence &&
                     std::fabs(buffer[n / 2]) < kMonitorSilence;
        }
        if (silent) {
            // Silent frames add up across louder blocks, since nothing here sets the countdown
            // back. Once it is at -1, each further silent block calls NotifySilence again.
            silenceCountdown = std::max(silenceCountdown - n, -1);
            if (silenceCountdown < 0) NotifySilence();
        }
        return true;
    }
    if (!writer) return true;

    float* const* channels = inputs + settings.firstInput;
    const int32_t count = settings.channels;
    if (!started) {
        // The block that passes the threshold is kept from its first frame, and after it quieter
        // blocks are recorded too.
        started = IsSilentBlock(channels, count, n, settings.startThreshold) ? 0 : 1;
        if (!started) return true;
    }
    if (settings.normalise) BlockMinMax(channels, count, n, levelMinimum, levelMaximum);

    const int64_t written = framesWritten;
    int64_t fadeFrom = -1;
    // fadeFrom is the frame of this block where the fade begins: with 352640 frames written and a
    // block of 512, a start at 352800 gives 160. It stays -1 while the fade lies further ahead.
    if (fadeStartFrame >= written && fadeStartFrame <= written + n) fadeFrom = fadeStartFrame - written;
    else if (fadeStartFrame < written) fadeFrom = 0;
    if (fadeFrom >= 0) {
        float gain = fadeGain;
        for (int32_t c = 0; c < count; ++c) {
            // Each channel starts again from the same gain, so all share one ramp, which the next
            // block continues. The samples change in the caller's own buffers.
            gain = fadeGain;
            float* samples = channels[c];
            for (int64_t i = fadeFrom; i < n; ++i) {
                samples[i] *= gain;
                gain = std::max(gain - fadeStep, 0.0f);
            }
        }
        fadeGain = gain;
    }

    if (framesRemaining < n) n = framesRemaining;
    Queue(channels, n);
    framesRemaining -= n;
    if (framesRemaining == 0) {
        // The last record is published before the flag is set, so a thread that finds the end
        // marked can still drain every queued frame.
        endReached.store(1, std::memory_order_release);
        RaiseNotice();
        return false;
    }
    // Frames the ring refused count as well, because silence takes their place in the file and the
    // fade keeps its position.
    framesWritten += n;
    return true;
}

void vWaveCapturer::Queue(float* const* channels, int32_t n) {
    if (n <= 0) return;
    const int32_t count = settings.channels;
    const size_t words = kHeadWords + static_cast<size_t>(n) * static_cast<size_t>(count);
    // A block is queued whole or not at all. Refused frames add to gapFrames, which the next
    // record that fits carries in its head. The test also keeps Put away from a ring of capacity
    // 0, by which it would divide.
    if (ring.Free() < words) {
        gapFrames += n;
        framesDropped.fetch_add(n, std::memory_order_relaxed);
        RaiseNotice();
        return;
    }
    const uint32_t head[kHeadWords] = {static_cast<uint32_t>(n), static_cast<uint32_t>(gapFrames)};
    ring.Put(0, head, kHeadWords);
    for (int32_t c = 0; c < count; ++c) ring.Put(kHeadWords + static_cast<size_t>(c) * n, channels[c], n);
    ring.Publish(words);
    gapFrames = 0;
    if (ring.Filled() >= wakeWords) RaiseNotice();
}

void vWaveCapturer::Drain() {
    if (!writer) return;
    while (ring.Filled() > 0) {
        uint32_t head[kHeadWords];
        ring.Get(0, head, kHeadWords);
        const auto frames = static_cast<int32_t>(head[0]);
        // The gap came before this record's frames, so its silence is written first.
        WriteSilence(head[1]);
        // In the pieces the audio thread wrote the block in when it wrote the file itself.
        for (int32_t done = 0; done < frames; done += kWriteBlockFrames)
            WriteQueued(frames, done, std::min(kWriteBlockFrames, frames - done));
        // Released only after the frames are copied out, as the audio thread may then overwrite
        // the words at once.
        ring.Release(kHeadWords + static_cast<size_t>(frames) * static_cast<size_t>(settings.channels));
    }
}

// Channels lie one after another, spaced by the whole block's frames and not by n: in a record of
// 1000 frames, channel 1 from frame 256 starts at word 2 + 1000 + 256 = 1258.
void vWaveCapturer::WriteQueued(int32_t frames, int32_t done, int32_t n) {
    for (int32_t c = 0; c < settings.channels; ++c)
        ring.Get(kHeadWords + static_cast<size_t>(c) * frames + done, drainChannels[c], n);
    writer->writeFrames(drainChannels, 0, -n);
}

void vWaveCapturer::WriteSilence(int64_t n) {
    if (n <= 0) return;
    // WriteQueued uses the same buffer, so it may hold old samples and is cleared on each call.
    std::fill(drainBuffer.begin(), drainBuffer.end(), 0.0f);
    for (int64_t done = 0; done < n; done += kWriteBlockFrames)
        writer->writeFrames(drainChannels, 0, -static_cast<int32_t>(std::min<int64_t>(kWriteBlockFrames, n - done)));
}

void vWaveCapturer::ReportDropped() const {
    const int64_t dropped = FramesDropped();
    if (dropped == 0) return;
    std::fprintf(stderr,
                 "brovanta: the recording %s lost %lld frames (its writing fell behind); "
                 "silence stands in their place\n",
                 cp1251::ToUtf8(filePath.str()).c_str(), static_cast<long long>(dropped));
}

void vWaveCapturer::Finish() {
    endReached.store(0, std::memory_order_relaxed);
    // A repeated call finds no writer and just frees what is left, so Start and the destructor can
    // call this at any stage.
    if (!writer || finished) {
        writer.reset();
        factory.reset();
        ring.Allocate(0);
        return;
    }
    Drain();
    // Frames dropped after the last record have no later head to carry them, so their silence is
    // added while the writer is still open.
    WriteSilence(gapFrames);
    gapFrames = 0;
    ring.Allocate(0);
    ReportDropped();
    writer->EndWrite();
    writer->Close();
    writer.reset();
    factory.reset();
    const vWaveFormat waveFormat = WaveFormatOf(format, static_cast<uint16_t>(settings.bitsPerSample));
    if (settings.normalise) {
        float peak = std::max(std::fabs(levelMinimum), std::fabs(levelMaximum));
        // A peak of 0.5 gives a factor of 2; one below kLeastPeak gives 1, so near silence is not
        // blown up.
        if (peak < kLeastPeak) peak = 1.0f;
        RewriteWaveFile(filePath, waveFormat, filePath, 1.0 / peak);
    }
    if (settings.loop != 0) WriteCrossFadeLoopWave(filePath, waveFormat, filePath, kLoopFadeSeconds);
    finished = 1;
}
