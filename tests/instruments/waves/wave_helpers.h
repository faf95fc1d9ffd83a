#pragma once
// WAVE files built byte by byte for the wave stream tests, and the streams opened on them.
#include "instruments/waves/wave_source.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace wave_test {

using Bytes = std::vector<uint8_t>;

inline void PutLe(Bytes& out, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline uint32_t LeAt(const Bytes& b, size_t at, int width = 4) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// A chunk: id, size, body and a pad byte after an odd body.
inline Bytes Chunk(const char* id, const Bytes& body, uint32_t size) {
    Bytes out(id, id + 4);
    PutLe(out, size, 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}
inline Bytes Chunk(const char* id, const Bytes& body) { return Chunk(id, body, static_cast<uint32_t>(body.size())); }

// A "smpl" chunk body of `size` bytes (60 for one loop) declaring `loops` loops, the
// first of the given type and range.
inline Bytes LoopBody(uint32_t loops, uint32_t type, uint32_t start, uint32_t end, size_t size = 60) {
    Bytes body;
    for (uint32_t v : {0u, 0u, 0u, 60u, 0u, 0u, 0u, loops, 0u, 0u, type, start, end, 0u, 0u}) PutLe(body, v, 4);
    body.resize(size, 0);
    return body;
}

struct WaveLayout {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    size_t formatSize = 16;  // 18 and 40 add zero bytes
    std::vector<Bytes> before;  // whole chunks between "fmt " and "data"
    Bytes data;
    bool withData = true;
    int64_t dataSize = -1;  // -1: the data's own size
    std::vector<Bytes> after;

    Bytes Build() const {
        Bytes body;
        PutLe(body, tag, 2);
        PutLe(body, channels, 2);
        PutLe(body, rate, 4);
        PutLe(body, rate * channels * (bits / 8), 4);
        PutLe(body, channels * (bits / 8), 2);
        PutLe(body, bits, 2);
        body.resize(formatSize, 0);
        Bytes riff = {'W', 'A', 'V', 'E'};
        const Bytes format = Chunk("fmt ", body);
        riff.insert(riff.end(), format.begin(), format.end());
        for (const Bytes& chunk : before) riff.insert(riff.end(), chunk.begin(), chunk.end());
        if (withData) {
            const auto size = static_cast<uint32_t>(dataSize >= 0 ? dataSize : static_cast<int64_t>(data.size()));
            const Bytes chunk = Chunk("data", data, size);
            riff.insert(riff.end(), chunk.begin(), chunk.end());
        }
        for (const Bytes& chunk : after) riff.insert(riff.end(), chunk.begin(), chunk.end());
        return Chunk("RIFF", riff);
    }
};

// Little-endian samples of `width` bytes.
inline Bytes Samples(const std::vector<int64_t>& values, int width) {
    Bytes out;
    for (int64_t v : values) PutLe(out, static_cast<uint64_t>(v), width);
    return out;
}
inline Bytes FloatSamples(const std::vector<float>& values) {
    Bytes out;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        PutLe(out, bits, 4);
    }
    return out;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The typed stream of a file, or null.
inline std::unique_ptr<vWaveSourceBase> OpenWave(const std::string& path, int32_t flags = 0, bool overview = false) {
    vWaveSourceBase factory(vWaveFormat::Default());
    return std::unique_ptr<vWaveSourceBase>(factory.Open(path.c_str(), flags, overview));
}

// Every frame of every channel, read from the start through the read closure.
inline std::vector<std::vector<float>> ReadAll(vWaveSourceBase& stream) {
    const int32_t n = stream.GetLength();
    std::vector<std::vector<float>> channels(static_cast<size_t>(stream.GetChannels()), std::vector<float>(n));
    std::vector<float*> list;
    for (auto& c : channels) list.push_back(c.data());
    list.push_back(nullptr);
    stream.LoadBlock(0, stream.streamBlockFrames, true);
    stream.streamBlockStart = 0;
    stream.readFrames(list.data(), 0, -n);
    return channels;
}

// A new file in the format holding the channels' frames, written through the stream.
inline bool WriteWave(const std::string& path, const vWaveFormat& format, std::vector<std::vector<float>> channels,
                      const vWaveLoopBlock* loop = nullptr) {
    vWaveSourceBase factory(format);
    std::unique_ptr<vWaveSourceBase> stream(factory.Open(path.c_str(), vWaveSourceBase::kCreate, false));
    if (!stream) return false;
    if (loop) stream->loopBlock = *loop;
    std::vector<float*> list;
    for (auto& c : channels) list.push_back(c.data());
    list.push_back(nullptr);
    stream->WriteHeader();
    stream->BeginWrite(0);
    stream->writeFrames(list.data(), 0, -static_cast<int32_t>(channels.empty() ? 0 : channels[0].size()));
    stream->EndWrite();
    stream->Close();
    return !stream->writeFailed;
}

}  // namespace wave_test
