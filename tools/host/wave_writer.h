#pragma once
// A WAVE file written block by block: 32-bit float or 16-bit integer samples, interleaved.
// The samples go to a temporary file beside the target; finish() fills in the sizes and
// puts the file in the target's place, so a render that fails leaves no partial file and
// an older file of that name as it was. A symbolic link is followed (its target is
// replaced, the link stays); a device or a FIFO is written into as it is at finish(), never
// replaced; a folder is refused.
#include <cstdint>
#include <cstdio>
#include <string>

namespace vsthost {

enum class SampleFormat { Float32, Pcm16 };

class WaveWriter {
public:
    // Throws HostError when the file cannot be created.
    WaveWriter(const std::string& path, int channels, uint32_t sampleRate, SampleFormat format);
    // Without finish() the temporary file is removed and the target is left alone.
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    // `channels` buffers of `frames` samples each; 16-bit samples are clipped to full scale.
    void write(const float* const* channels, int32_t frames);
    // Writes the final sizes, closes the file and moves it to the target path. Throws
    // HostError on a write error; the temporary file is then removed.
    void finish();

    uint64_t framesWritten() const { return frames_; }
    // The most frames a WAVE file can hold with these channels and samples.
    static uint64_t maxFrames(int channels, SampleFormat format);

private:
    void writeHeader();
    void put(const void* bytes, size_t size);
    void discard();

    std::string path_;
    std::string target_;         // the path, or what a link at it names
    bool streamed_ = false;      // the target is a device or a FIFO
    std::string temporaryPath_;
    std::FILE* file_ = nullptr;
    int channels_;
    uint32_t sampleRate_;
    SampleFormat format_;
    uint64_t frames_ = 0;
};

}  // namespace vsthost
