/*
 * Writes a wave as a header built in memory followed by sample data produced in blocks, so memory
 * use does not grow with the file's length. The RIFF size in the header comes from PcmWaveBytes,
 * which must therefore count exactly the chunks WritePcmWave emits. A separate helper flushes a
 * finished file and asks the kernel to forget its pages.
 */
#include "pcm_wave.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace testing_support {
namespace {

// Fifteen 4-byte fields: nine of the chunk's header and six of its single loop. It must match the
// list written in WritePcmWave.
constexpr uint32_t kSamplerChunkBody = 60;

int32_t BytesPerValue(PcmFormat format) {
    switch (format) {
        case PcmFormat::kInt8: return 1;
        case PcmFormat::kInt16: return 2;
        default: return 4;
    }
}

// Appends the low width bytes of v, least significant first, whatever the machine's own byte
// order.
void Put(std::vector<uint8_t>& out, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutValue(std::vector<uint8_t>& out, PcmFormat format, double v) {
    // Clamping comes first so that the scaled value fits the integer formats: 1.5 is written as
    // 1.0.
    v = std::clamp(v, -1.0, 1.0);
    switch (format) {
        // 8-bit WAVE samples are unsigned around 128: -1 gives 1, 0 gives 128 and 1 gives 255.
        case PcmFormat::kInt8: out.push_back(static_cast<uint8_t>(std::lround(v * 127.0) + 128)); break;
        case PcmFormat::kInt16: Put(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))), 2); break;
        case PcmFormat::kInt32:
            Put(out, static_cast<uint32_t>(static_cast<int32_t>(std::llround(v * 2147483647.0))), 4);
            break;
        case PcmFormat::kFloat32: {
            const float f = static_cast<float>(v);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            Put(out, bits, 4);
            break;
        }
    }
}

}  // namespace

int64_t PcmWaveBytes(const PcmWave& wave) {
    const int64_t data = wave.frames * wave.channels * BytesPerValue(wave.format);
    // RIFF header 12, format chunk 8 + 16, the optional sampler chunk, then the data chunk's
    // 8-byte header. The default wave takes 44 + 44100 * 2 * 2 = 176444 bytes.
    return 12 + 24 + (wave.loopEnd >= 0 ? 8 + kSamplerChunkBody : 0) + 8 + data;
}

bool WritePcmWave(const std::string& path, const PcmWave& wave, const FrameValue& value) {
    const int32_t width = BytesPerValue(wave.format);
    const int64_t data = wave.frames * wave.channels * width;
    std::vector<uint8_t> head;
    head.insert(head.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own id and size field, 8 bytes.
    Put(head, static_cast<uint32_t>(PcmWaveBytes(wave) - 8), 4);
    head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(head, 16, 4);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    Put(head, wave.format == PcmFormat::kFloat32 ? 3 : 1, 2);
    Put(head, static_cast<uint32_t>(wave.channels), 2);
    Put(head, static_cast<uint32_t>(wave.rate), 4);
    Put(head, static_cast<uint32_t>(int64_t{wave.rate} * wave.channels * width), 4);
    Put(head, static_cast<uint32_t>(wave.channels * width), 2);
    Put(head, static_cast<uint32_t>(8 * width), 2);
    if (wave.loopEnd >= 0) {
        head.insert(head.end(), {'s', 'm', 'p', 'l'});
        Put(head, kSamplerChunkBody, 4);
        // The eighth field counts the loops (1). The loop's type 0 is forward, and its end is the
        // last frame played, so loopEnd goes in unchanged.
        for (uint64_t v : {0ull, 0ull, 0ull, 60ull, 0ull, 0ull, 0ull, 1ull, 0ull, 0ull, 0ull,
                           static_cast<unsigned long long>(wave.loopStart), static_cast<unsigned long long>(wave.loopEnd),
                           0ull, 0ull})
            Put(head, v, 4);
    }
    head.insert(head.end(), {'d', 'a', 't', 'a'});
    Put(head, static_cast<uint32_t>(data), 4);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    constexpr int64_t kChunkFrames = 65536;
    std::vector<uint8_t> chunk;
    // A failed open or write ends the loop early, without calling value for the remaining frames.
    for (int64_t from = 0; from < wave.frames && out; from += kChunkFrames) {
        chunk.clear();
        const int64_t to = std::min(wave.frames, from + kChunkFrames);
        for (int64_t f = from; f < to; ++f)
            for (int32_t c = 0; c < wave.channels; ++c) PutValue(chunk, wave.format, value(f, c));
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    }
    // Closing flushes what is still buffered, so the result is taken only afterwards: a full disk
    // may show up here first.
    out.close();
    return static_cast<bool>(out);
}

bool DropFromPageCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    // Dirty pages are not dropped, so they are written out first. A length of 0 means up to the
    // file's end.
    const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

}  // namespace testing_support
