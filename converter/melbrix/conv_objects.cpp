/*
 * Answers the converter interfaces' numbered queries from plain fields that the readers have
 * filled. A selector or index with no match gives 0, false or null, never an error. Loops, samples
 * and instruments are handed out as pointers into the owning object's vectors, so they last only
 * while that object lives and its vector is not resized. An instrument reaches its samples through
 * a pointer to the module's sample vector, which has to be set first.
 */
#include "conv_objects.h"

#include <algorithm>
#include <cstring>

namespace melbrix {

namespace {

template <class T>
T* At(std::vector<T>& items, int32_t index) {
    // The pointer refers to the element in place, so adding items to the vector later can leave it
    // dangling.
    return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[index] : nullptr;
}

}  // namespace

ChannelFrames MakeFrames(std::vector<float> frames) {
    return std::make_shared<const std::vector<float>>(std::move(frames));
}

void CopyText(const std::string& text, char* buffer, int32_t capacity) {
    if (!buffer || capacity <= 0) return;
    // One byte is kept for the terminator: with capacity 4, "drums" becomes "dru" and a zero byte.
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

int32_t Loop::GetInt(int32_t which) {
    switch (which) {
        case 1: return type;
        case 2: return start;
        case 4: return end;
        default: return 0;
    }
}

bool Loop::GetFlag(int32_t which) { return which == 0 ? enabled : which == 2 ? sustain : false; }

float Loop::GetFloat(int32_t which) { return which == 0 ? x : which == 2 ? endX : 0.0f; }

int32_t Envelope::GetInt(int32_t which) {
    if (which == 0) return static_cast<int32_t>(points.size());
    if (which == 1) return static_cast<int32_t>(loops.size());
    return 0;
}

bool Envelope::GetFlag(int32_t which) { return which == 0 && enabled; }

// A missing point reads as 0, 0, the same as a real point there, so the caller has to bound the
// index by GetInt(0).
void Envelope::GetPoint(int32_t index, double& x, double& y) {
    const auto* point = At(points, index);
    x = point ? point->first : 0.0;
    y = point ? point->second : 0.0;
}

vConvLoop* Envelope::GetLoop(int32_t index) { return At(loops, index); }

int32_t Sample::GetInt(int32_t which) {
    switch (which) {
        case 0: return static_cast<int32_t>(loops.size());
        case 2: return Frames();
        case 5: return baseValue;
        case 6: return fineTune;
        default: return 0;
    }
}

float Sample::GetFloat(int32_t which) {
    switch (which) {
        case 0: return defaultVolume;
        case 1: return third;
        case 2: return volume;
        default: return 0.0f;
    }
}

void Sample::GetFormat(vConvWaveFormat& format) {
    format.formatTag = 3;
    format.channels = IsStereo() ? 2 : 1;
    format.sampleRate = rate;
}

vConvLoop* Sample::GetLoop(int32_t index) { return At(loops, index); }

void Sample::ReadFrames(float* const* buffers, int32_t start, int32_t frames) {
    if (!buffers || frames <= 0) return;
    static const std::vector<float> kNone;
    // A null entry ends the list of buffers. The second entry is looked at even for a one-channel
    // sample, so the array needs two entries unless its first is null.
    for (int c = 0; c < 2 && buffers[c]; ++c) {
        // With one channel, a second buffer gets the same frames as the first.
        const ChannelFrames& chosen = IsStereo() ? channels[c] : channels[0];
        // A channel without frames counts as an empty source, so the whole buffer becomes silence.
        const std::vector<float>& source = chosen ? *chosen : kNone;
        // The frames inside the source are copied; those before or after it are 0.
        const int64_t size = static_cast<int64_t>(source.size());
        // With 100 source frames, start -10 and 30 frames asked, from is 0, to is 20 and head is
        // 10: ten zeros, then twenty copied frames. With start 90, ten frames are copied and
        // twenty zeros follow.
        const int64_t from = std::clamp<int64_t>(start, 0, size);
        // The sum is made in 64 bits, since start + frames could overflow an int32_t.
        const int64_t to = std::clamp<int64_t>(static_cast<int64_t>(start) + frames, 0, size);
        const int64_t head = std::clamp<int64_t>(from - start, 0, frames);
        const int64_t inside = std::max<int64_t>(to - from, 0);
        float* const out = buffers[c];
        std::fill(out, out + head, 0.0f);
        std::copy(source.begin() + from, source.begin() + from + inside, out + head);
        const int64_t copied = head + inside;
        std::fill(out + copied, out + frames, 0.0f);
    }
}

void Sample::GetName(char* buffer, int32_t capacity) { CopyText(name, buffer, capacity); }

// Both outputs are written even when the answer is false; a program of -1 means that none was set.
bool Sample::GetBankProgram(int32_t& bankOut, int32_t& programOut) {
    bankOut = bank;
    programOut = program;
    return program >= 0;
}

Instrument::Instrument() {
    // Each key maps to itself until a reader changes the map.
    for (int32_t k = 0; k < kKeys; ++k) keyMap[k] = static_cast<uint8_t>(k);
}

vConvEnvelope* Instrument::GetEnvelope(int32_t index) {
    return index >= 0 && index < kEnvelopes ? envelopes[index].get() : nullptr;
}

int32_t Instrument::GetSampleAt(int32_t key, int32_t layer) {
    if (key < 0 || key >= kKeys || layer < 0 || static_cast<size_t>(layer) >= layers.size()) return 0;
    return layers[layer][key];
}

int32_t Instrument::GetKeyMapEntry(int32_t key) { return key >= 0 && key < kKeys ? keyMap[key] : 0; }

void Instrument::GetName(char* buffer, int32_t capacity) { CopyText(name, buffer, capacity); }

bool Instrument::GetBankProgram(int32_t& bankOut, int32_t& programOut) {
    bankOut = bank;
    programOut = program;
    return program >= 0;
}

// The index counts from 0 while layers hold numbers from 1, so the sample numbered n sits at index
// n - 1.
vConvSample* Instrument::GetSample(int32_t index) { return samples ? At(*samples, index) : nullptr; }

float Instrument::GetFloat(int32_t which) { return which == 0 ? noteFade : 0.0f; }

int32_t Module::GetInt(int32_t which) { return which == 0 ? tempo : which == 1 ? speed : 0; }

int32_t Module::GetCount(int32_t which) {
    if (which == 4) return static_cast<int32_t>(instruments.size());
    if (which == 5) return static_cast<int32_t>(samples.size());
    return 0;
}

vConvSample* Module::GetSample(int32_t index) { return At(samples, index); }

vConvInstrument* Module::GetInstrument(int32_t index) { return At(instruments, index); }

}  // namespace melbrix
