#pragma once
// Plays a MIDI sequence through a plug-in and hands its output on block by block, moving
// the host's time information along. Events reach the plug-in sample-accurately: each one
// goes with the block it falls into, with its offset inside that block. A plug-in that
// asked for idle calls gets one after each block.
#include "midi_sequence.h"
#include "plugin_host.h"

#include <cstdint>
#include <functional>

namespace vsthost {

// The plug-in's outputs for one block: `channels` buffers of `frames` samples.
using OutputSink = std::function<void(const float* const* outputs, VstInt32 channels, VstInt32 frames)>;
using ProgressSink = std::function<void(int64_t framesDone, int64_t framesTotal)>;

// Resumes the plug-in when needed and renders `frames` frames from the start of the
// sequence; events at or after the end are not sent.
void render(PluginHost& host, const MidiSequence& sequence, int64_t frames, const OutputSink& output,
            const ProgressSink& progress = {});

}  // namespace vsthost
