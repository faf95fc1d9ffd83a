#pragma once
// The plug-in played in real time while its editor is open, as a host plays it: an audio
// thread of our own calls processReplacing block by block at the pace of the sample rate, so
// that notes the editor plays sound. With a recording file, what the plug-in renders goes
// through a ring buffer to a writer thread and into a WAVE file.
//
// The audio thread allocates nothing, takes no lock and does no file I/O: its buffers and
// the ring are made before it starts. While it runs the host answers the process level
// "realtime" and the time information stands still.
#include "tools/host/plugin_host.h"
#include "tools/host/wave_writer.h"
#include "output_mix.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vsthost {

struct Recording {
    std::string path;  // empty: nothing is recorded
    std::optional<int> channels;  // the first outputs as they are; none: the stereo mix (output_mix.h)
    SampleFormat format = SampleFormat::Float32;
};

class LiveAudio {
public:
    // Resumes the plug-in and starts playing. Throws HostError when the recording file cannot
    // be created.
    LiveAudio(PluginHost& host, const Recording& recording);
    // Stops without finishing the recording (no partial file is left).
    ~LiveAudio();
    LiveAudio(const LiveAudio&) = delete;
    LiveAudio& operator=(const LiveAudio&) = delete;

    // Stops playing and finishes the WAVE file. Throws HostError when it could not be written.
    void finish();

    int64_t framesPlayed() const { return played_.load(std::memory_order_relaxed); }
    // Frames the writer could not take in time; they are missing from the recording.
    int64_t framesDropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    void play();
    void record(const float* const* outputs, int32_t frames);
    void writeRecorded();
    void stop();

    PluginHost& host_;
    const int32_t blockSize_;
    const int32_t inputCount_, outputCount_;
    std::vector<std::vector<float>> inputs_, outputs_;
    std::vector<float*> inputPointers_, outputPointers_;

    // The recording: one ring per channel, written by the audio thread, read by the writer.
    std::unique_ptr<WaveWriter> wave_;
    std::unique_ptr<OutputMix> mix_;
    int recordChannels_ = 0;
    std::vector<std::vector<float>> ring_;
    std::atomic<uint64_t> ringWritten_{0}, ringRead_{0};
    std::string writeError_;

    std::atomic<bool> playing_{true}, writing_{true};
    std::atomic<int64_t> played_{0}, dropped_{0};
    std::thread audio_, writer_;
};

}  // namespace vsthost
