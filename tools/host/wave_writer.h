#pragma once
// A WAVE file written block by block: 32-bit float or 16-bit integer samples, interleaved.
// The sizes in the header are filled in by finish().
#include <cstdint>
#include <cstdio>
#include <string>

namespace vsthost {

enum class SampleFormat { Float32, Pcm16 };

class WaveWriter {
public:
    // Throws HostError when the file cannot be created.
    WaveWriter(const std::string& path, int channels, uint32_t sampleRate, SampleFormat format);
    // Finishes the file when finish() was not called; errors are then lost.
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    // `channels` buffers of `frames` samples each; 16-bit samples are clipped to full scale.
    void write(const float* const* channels, int32_t frames);
    // Writes the final sizes and closes the file. Throws HostError on a write error.
    void finish();

    uint64_t framesWritten() const { return frames_; }

private:
    void writeHeader();
    void put(const void* bytes, size_t size);

    std::string path_;
    std::FILE* file_ = nullptr;
    int channels_;
    uint32_t sampleRate_;
    SampleFormat format_;
    uint64_t frames_ = 0;
};

}  // namespace vsthost
