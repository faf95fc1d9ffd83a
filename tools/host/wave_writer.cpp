#include "tools/host/wave_writer.h"

#include "tools/host/host_error.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace vsthost {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// RIFF sizes are 32 bits; leave room for the header.
constexpr uint64_t kMaxDataBytes = 0xffffffffULL - 64;

void appendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void appendTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

WaveWriter::WaveWriter(const std::string& path, int channels, uint32_t sampleRate, SampleFormat format)
    : path_(path), channels_(channels), sampleRate_(sampleRate), format_(format) {
    if (channels < 1 || channels > 1024) throw HostError("a WAVE file needs 1 to 1024 channels");
    if (sampleRate == 0) throw HostError("a WAVE file needs a sample rate");
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw HostError("cannot create " + path + ": " + std::strerror(errno));
    writeHeader();
}

WaveWriter::~WaveWriter() {
    if (!file_) return;
    try {
        finish();
    } catch (...) {
    }
}

void WaveWriter::writeHeader() {
    const bool isFloat = format_ == SampleFormat::Float32;
    const uint16_t bytesPerSample = isFloat ? 4 : 2;
    const uint16_t blockAlign = static_cast<uint16_t>(channels_ * bytesPerSample);
    const uint64_t dataBytes = frames_ * blockAlign;
    // Float data carries the extended format block and the frame count ("fact").
    const uint32_t formatBytes = isFloat ? 18 : 16;
    const uint32_t headerBytes = 4 + (8 + formatBytes) + (isFloat ? 12 : 0) + 8;

    std::vector<uint8_t> header;
    appendTag(header, "RIFF");
    appendU32(header, static_cast<uint32_t>(headerBytes + dataBytes));
    appendTag(header, "WAVE");
    appendTag(header, "fmt ");
    appendU32(header, formatBytes);
    appendU16(header, isFloat ? kFormatFloat : kFormatPcm);
    appendU16(header, static_cast<uint16_t>(channels_));
    appendU32(header, sampleRate_);
    appendU32(header, sampleRate_ * blockAlign);
    appendU16(header, blockAlign);
    appendU16(header, static_cast<uint16_t>(bytesPerSample * 8));
    if (isFloat) {
        appendU16(header, 0);
        appendTag(header, "fact");
        appendU32(header, 4);
        appendU32(header, static_cast<uint32_t>(frames_));
    }
    appendTag(header, "data");
    appendU32(header, static_cast<uint32_t>(dataBytes));
    put(header.data(), header.size());
}

void WaveWriter::write(const float* const* channels, int32_t frames) {
    if (!file_) throw HostError(path_ + " is already finished");
    if (frames <= 0) return;
    const size_t bytesPerSample = format_ == SampleFormat::Float32 ? 4 : 2;
    const uint64_t bytesAfter = (frames_ + static_cast<uint64_t>(frames)) * channels_ * bytesPerSample;
    if (bytesAfter > kMaxDataBytes) throw HostError(path_ + ": a WAVE file cannot hold more than 4 GiB");

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(frames) * channels_ * bytesPerSample);
    for (int32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels_; ++c) {
            const float sample = channels[c][i];
            if (format_ == SampleFormat::Float32) {
                uint32_t bits;
                std::memcpy(&bits, &sample, sizeof bits);
                appendU32(bytes, bits);
            } else {
                const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
                const auto value = static_cast<int16_t>(std::lround(clipped * 32767.0f));
                appendU16(bytes, static_cast<uint16_t>(value));
            }
        }
    }
    put(bytes.data(), bytes.size());
    frames_ += static_cast<uint64_t>(frames);
}

void WaveWriter::finish() {
    if (!file_) return;
    std::FILE* file = file_;
    bool ok = true;
    try {
        ok = std::fseek(file, 0, SEEK_SET) == 0;
        if (ok) writeHeader();
    } catch (const HostError&) {
        ok = false;
    }
    file_ = nullptr;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) throw HostError("cannot finish " + path_ + ": " + std::strerror(errno));
}

void WaveWriter::put(const void* bytes, size_t size) {
    if (std::fwrite(bytes, 1, size, file_) != size)
        throw HostError("cannot write " + path_ + ": " + std::strerror(errno));
}

}  // namespace vsthost
