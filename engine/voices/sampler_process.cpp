// Block processing: the work of a block with events, the pass-through of the inputs while
// nothing sounds, the slicing of the block at engine ticks around the voices' rendering,
// and the output stage.
#include "engine/host_interface/tolvsampler.h"
#include "engine/rendering/voice_groups.h"
#include "beat_units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr float kDefaultHostRate = 44100.0f;
constexpr int32_t kDefaultMixFrames = 1024;
// Longer host blocks are processed in pieces of this many frames at most.
constexpr int32_t kMaxMixFrames = 8192;
constexpr int32_t kZeroTempoSubstitute = 180;

// Flushes subnormal results to zero for the scope of an audio call, so that decaying
// filters and fades never slow the thread down or reach the host as subnormals.
class DenormalsOff {
public:
#if defined(__SSE__)
    DenormalsOff() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040); }  // flush to zero, denormals are zero
    ~DenormalsOff() { _mm_setcsr(saved); }

private:
    unsigned int saved;
#endif
};

// True when every sample is +0.0.
bool IsSilent(const float* buffer, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        uint32_t bits;
        std::memcpy(&bits, buffer + i, sizeof bits);
        if (bits != 0) return false;
    }
    return true;
}

void Add(float* to, const float* from, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) to[i] += from[i];
}

}  // namespace

void vSampler::resume() {
    mixBuffers.Resize(kOutputCount);
    // One entry more than there are outputs, for the null that ends the list in RenderSlice.
    outputPointers.Resize(kOutputCount + 1);
    std::fill_n(outputPointers.data, outputPointers.count, nullptr);
    // With a host block of 20000 frames the buffers hold 8192, and processReplacing works through
    // pieces of 8192, 8192 and 3616.
    const VstInt32 frames = getBlockSize() > 0 ? std::min(getBlockSize(), kMaxMixFrames) : kDefaultMixFrames;
    for (int32_t i = 0; i < kOutputCount; ++i) {
        vArray<float>& buffer = mixBuffers.data[i];
        buffer.Resize(frames);
        std::fill_n(buffer.data, buffer.count, 0.0f);
        mixSilent[i] = true;
    }
    blockCounter = 0;
    activeVoiceCount = 0;
    pace.Reset();
    audioThreadNoted = false;
    // Voices that still sound are found again by the first block.
    voiceListDirty = 1;
    eventsInBlock = false;
    float& hostRate = AudioEffect::sampleRate;
    // Written as a negated range so that a NaN fails it too; the upper bound keeps the cast to
    // int32_t below defined.
    if (!(hostRate >= 1.0f && hostRate < static_cast<float>(std::numeric_limits<int32_t>::max())))
        hostRate = kDefaultHostRate;
    sampleRate = static_cast<int32_t>(hostRate);
    RecalcTiming();
    AudioEffectX::resume();
}

void vSampler::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    // The negative count tells processReplacing to add to the outputs instead of overwriting them.
    if (sampleFrames > 0) processReplacing(inputs, outputs, -sampleFrames);
}

void vSampler::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    const vAudioPass pass(audioFence);
    const bool accumulate = sampleFrames <= 0;
    // Widened before the negation, which would overflow for the smallest 32-bit value.
    const int64_t frames = accumulate ? -static_cast<int64_t>(sampleFrames) : sampleFrames;
    ArriveInBlock();
    pace.Carry(frames, sampleRate);
    TakeRequests();
    PublishWatchedVoices();
    if (waitingNoteCount > 0) StartWaitingNotes();
    const DenormalsOff denormalsOff;

    if (editorQueueCount.load(std::memory_order_acquire) > 0) DrainEditorQueue();
    if (voiceListDirty) RebuildActiveVoices();
    // Done before the early return, so that a call without outputs still closes the block for its
    // events.
    if (eventsInBlock) RunBlockEventWork();
    if (!outputs || frames == 0) return;

    const int32_t piece = mixBuffers.count == kOutputCount ? mixBuffers.data[0].count : 0;
    if (piece == 0) {
        // Not resumed: nothing to render into; the inputs pass through.
        ProcessPiece(inputs, outputs, 0, static_cast<int32_t>(frames), accumulate);
        return;
    }
    for (int64_t offset = 0; offset < frames; offset += piece) {
        const int32_t length = static_cast<int32_t>(std::min<int64_t>(piece, frames - offset));
        ProcessPiece(inputs, outputs, static_cast<int32_t>(offset), length, accumulate);
    }
}

// Returns true when a tempo is taken over. Fractions are cut off, so 120.9 counts as 120 and gives
// a beat of 0.5 seconds; 0.4 becomes 0 and is replaced by 180, which keeps the division below from
// dividing by zero.
bool vSampler::FollowHostTempo() {
    const VstTimeInfo* time = getTimeInfo(kVstTempoValid);
    if (!time || !(time->flags & kVstTempoValid) || !std::isfinite(time->tempo)) return false;
    const double hostTempo = std::trunc(time->tempo);
    int32_t newTempo = hostTempo > 0.0 && hostTempo < 1e6 ? static_cast<int32_t>(hostTempo) : 0;
    if (newTempo == tempo.load(std::memory_order_relaxed)) return false;
    if (newTempo == 0) newTempo = kZeroTempoSubstitute;
    tempo = newTempo;
    beatSeconds = kSecondsPerMinute / static_cast<float>(newTempo);
    beat32Seconds = beatSeconds * kThirtySecond;
    PublishTempo();
    tempoChanged.store(true, std::memory_order_release);
    return true;
}

// Channels stamped in this block run their effects first; only then do the voices started in it
// get their gains, from a list brought up to date in between.
void vSampler::RunBlockEventWork() {
    for (int32_t c = 0; c < channels.count; ++c)
        if (channels.data[c].effectStamp == blockCounter) channels.data[c].EffectTick();
    if (voiceListDirty) RebuildActiveVoices();
    const int32_t count = activeVoiceCount;
    for (int32_t i = 0; i < count; ++i) {
        WInst* voice = activeVoices.data[i];
        if (!voice->free && voice->startStamp == blockCounter) voice->UpdateGains();
    }
    eventsInBlock = false;
}

void vSampler::ProcessPiece(float** inputs, float** outputs, int32_t offset, int32_t frames, bool accumulate) {
    if (voiceListDirty) RebuildActiveVoices();
    const bool renders = mixBuffers.count == kOutputCount && frames <= mixBuffers.data[0].count;
    // Missing mix buffers, or a piece longer than they are, take this path too, since nothing
    // could be rendered into them.
    if (!renders || (!activeRecorder.load(std::memory_order_acquire) && activeVoiceCount == 0)) {
        for (int32_t i = 0; i < kOutputCount; ++i) {
            float* out = outputs[i];
            const float* in = inputs ? inputs[i] : nullptr;
            if (!out) continue;
            if (accumulate) {
                // An output that is its own input already holds the signal, and adding it would
                // double it.
                if (in && in != out) Add(out + offset, in + offset, frames);
            } else if (!in) {
                std::fill_n(out + offset, frames, 0.0f);
            } else if (in != out) {
                // memmove, because the host's buffers may overlap without being the same.
                std::memmove(out + offset, in + offset, sizeof(float) * static_cast<size_t>(frames));
            }
        }
        return;
    }

    for (int32_t i = 0; i < kOutputCount; ++i) {
        float* mix = mixBuffers.data[i].data;
        const float* in = inputs ? inputs[i] : nullptr;
        // mixSilent[i] stands for a buffer that is zero over its whole length. A silent input can
        // then skip the fill here, and the output stage the copy, for as long as no voice writes
        // there.
        if (in && !IsSilent(in + offset, frames)) {
            std::memcpy(mix, in + offset, sizeof(float) * static_cast<size_t>(frames));
            mixSilent[i] = false;
        } else if (!mixSilent[i]) {
            // The whole buffer is cleared, not just this piece, since a later, longer piece relies
            // on the flag.
            std::fill_n(mix, mixBuffers.data[i].count, 0.0f);
            mixSilent[i] = true;
        }
    }

    // While the input recorder records, the inputs go to the outputs and no voice sounds;
    // the recorder takes the mix buffers here, and is dropped once its recording ends.
    if (vWaveCapturer* capturer = activeRecorder.load(std::memory_order_acquire)) {
        float* inputList[kOutputCount + 1];
        for (int32_t i = 0; i < kOutputCount; ++i) inputList[i] = mixBuffers.data[i].data;
        inputList[kOutputCount] = nullptr;
        if (!capturer->Capture(inputList, frames)) activeRecorder.store(nullptr, std::memory_order_release);
    } else {
        RenderSlices(frames);
    }

    for (int32_t i = 0; i < kOutputCount; ++i) {
        float* out = outputs[i];
        if (!out) continue;
        const float* mix = mixBuffers.data[i].data;
        if (accumulate) {
            if (!mixSilent[i]) Add(out + offset, mix, frames);
        } else if (mixSilent[i]) {
            std::fill_n(out + offset, frames, 0.0f);
        } else {
            std::memcpy(out + offset, mix, sizeof(float) * static_cast<size_t>(frames));
        }
    }
}

// Cuts the piece where engine ticks fall due; done counts the frames rendered since the last tick
// and carries over between calls. With 100 frames a tick and done at 30, 250 frames are rendered
// as 70, 100 and 80 with a tick after each of the first two, and done ends at 80.
void vSampler::RenderSlices(int32_t frames) {
    const int32_t ticks = std::max(samplesPerTick, 1);
    int32_t& done = tickCounters[0];
    int32_t& sliceOffset = tickCounters[1];
    int32_t& sliceLength = tickCounters[2];
    // The tick length can have shrunk since the last call; unclamped, the first slice would then
    // be negative.
    done = std::clamp(done, 0, ticks);
    const auto render = [&](int32_t at, int32_t length) {
        sliceOffset = at;
        sliceLength = length;
        if (length > 0) RenderSlice(at, length);
    };
    if (frames > ticks) {
        int32_t offset = 0;
        int32_t slice = ticks - done;
        // A slice that ends exactly with the piece is left to the code below the loop. Its tick
        // then comes at the start of the next call, where the first slice has length 0.
        while (offset + slice < frames) {
            if (slice > 0) {
                render(offset, slice);
                offset += slice;
            }
            slice = ticks;
            Tick();
        }
        done = frames - offset;
        render(offset, done);
    } else if (done + frames < ticks) {
        render(0, frames);
        done += frames;
    } else {
        // One tick falls into this piece: with 100 frames a tick, done at 80 and 50 frames, 20 are
        // rendered, the tick runs, the other 30 follow and done becomes 30.
        const int32_t first = ticks - done;
        render(0, first);
        Tick();
        render(first, frames - first);
        done = frames - first;
    }
}

void vSampler::RenderSlice(int32_t offset, int32_t frames) {
    if (voiceListDirty) RebuildActiveVoices();
    for (int32_t i = 0; i < kOutputCount; ++i) outputPointers.data[i] = mixBuffers.data[i].data + offset;
    outputPointers.data[kOutputCount] = nullptr;
    const int32_t count = activeVoiceCount;
    vVoiceGroups groups;
    for (int32_t i = 0; i < count; ++i) {
        WInst* voice = activeVoices.data[i];
        // A voice that ends stays in the list, marked free, until the next rebuild.
        if (voice->free) continue;
        // The pair left and left + 1 must lie within the outputs, hence the bound of two below the
        // count.
        const int32_t left = std::clamp(voice->outputIndex, 0, kOutputCount - 2);
        // Flagged before the output stage runs, which would otherwise take the pair for silent and
        // drop it.
        mixSilent[left] = mixSilent[left + 1] = false;
        groups.Render(*voice, outputPointers.data, frames);
    }
    groups.Flush();
}
