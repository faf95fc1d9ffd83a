/*
 * Renders offline in one loop over blocks of the host's block size, with the last one shortened to
 * fit. Each pass gathers the events due in the block, sets the transport, sends the events,
 * processes the audio and calls the sinks, in that order. One cursor runs through the messages
 * across the passes, so they must be sorted by time.
 */
#include "renderer.h"

#include "event_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vsthost {

namespace {

// Input and output buffers sized to the record's current counts.
class AudioBuffers {
public:
    void prepare(VstInt32 inputs, VstInt32 outputs, VstInt32 frames) {
        resize(inputs_, inputPointers_, inputs, frames);
        resize(outputs_, outputPointers_, outputs, frames);
        for (auto& buffer : inputs_) std::fill(buffer.begin(), buffer.end(), 0.0f);
        for (auto& buffer : outputs_) std::fill(buffer.begin(), buffer.end(), 0.0f);
    }
    float** inputs() { return inputPointers_.data(); }
    float** outputs() { return outputPointers_.data(); }

private:
    static void resize(std::vector<std::vector<float>>& buffers, std::vector<float*>& pointers, VstInt32 count,
                       VstInt32 frames) {
        const auto size = static_cast<size_t>(frames);
        // Memory and pointers are rebuilt only when the channel count or the length changes.
        if (buffers.size() == static_cast<size_t>(count) && (buffers.empty() || buffers[0].size() == size)) return;
        buffers.assign(static_cast<size_t>(count), std::vector<float>(size));
        // One spare null entry: a plug-in may stop at a null pointer.
        pointers.assign(static_cast<size_t>(count) + 1, nullptr);
        for (size_t i = 0; i < buffers.size(); ++i) pointers[i] = buffers[i].data();
    }

    std::vector<std::vector<float>> inputs_, outputs_;
    std::vector<float*> inputPointers_, outputPointers_;
};

}  // namespace

void render(PluginHost& host, const MidiSequence& sequence, int64_t frames, const OutputSink& output,
            const ProgressSink& progress) {
    host.resume();
    const double rate = host.sampleRate();
    const VstInt32 blockSize = host.blockSize();
    AudioBuffers buffers;
    EventList events;
    size_t next = 0;

    for (int64_t position = 0; position < frames;) {
        const auto length = static_cast<VstInt32>(std::min<int64_t>(blockSize, frames - position));
        // The channel counts are read afresh for each block, so the buffers follow a plug-in that
        // changes them between blocks. The size is blockSize, not length, so a short last block
        // needs no new memory.
        const AEffect* effect = host.effect();
        buffers.prepare(effect->numInputs, effect->numOutputs, blockSize);

        events.clear();
        for (; next < sequence.messages.size(); ++next) {
            const double at = std::round(sequence.messages[next].seconds * rate);
            // An event on the block's end belongs to the next block. At 44100 Hz with 512-frame
            // blocks, one at 0.02 s rounds to frame 882, waits through the first block and gets
            // offset 370 in the second.
            if (at >= static_cast<double>(position + length)) break;
            const auto delta = static_cast<VstInt32>(std::max(0.0, at - static_cast<double>(position)));
            events.add(sequence.messages[next].bytes, delta);
        }

        const double seconds = static_cast<double>(position) / rate;
        host.setTransport(static_cast<double>(position), sequence.tempo.quartersAt(seconds),
                          sequence.tempo.tempoAt(seconds));
        if (!events.empty()) host.processEvents(events.list());
        host.processBlock(buffers.inputs(), buffers.outputs(), length);
        // The sink gets pointers into buffers that the next pass clears, so it must use or copy
        // the samples before it returns.
        if (output) output(buffers.outputs(), effect->numOutputs, length);
        // A host's user-interface thread gives a plug-in that asked for idle calls one every
        // few milliseconds; offline, one after each block.
        if (host.askedForIdle()) host.idle();

        position += length;
        if (progress) progress(position, frames);
    }
}

}  // namespace vsthost
