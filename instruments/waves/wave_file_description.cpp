/*
 * Rereads the start of a refused file and puts its contents into one sentence. The first 60 bytes
 * are checked in layers, RIFF header, then format chunk, then the fields in it, and the first
 * layer that fails decides the answer. Whatever passes them all is blamed on the data chunk, which
 * is not looked at here: that answer rests on the caller's load having failed.
 */
#include "wave_file_description.h"

#include "riff_chunk_header.h"
#include "wave_format.h"
#include "wave_source_base.h"

#include <cstdint>
#include <fstream>

namespace {

constexpr char kReadFormats[] =
    "WAVE files are read when they hold 8-, 16- or 32-bit integer PCM or 32-bit float samples "
    "(format 1 or 3), 1 to 32 channels";
// The extensible format's sub-format: the first two bytes of its GUID, 24 bytes into the
// format chunk's body.
constexpr size_t kSubFormatAt = 24;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(U16(p) | U16(p + 2) << 16); }

// 24-bit PCM and 64-bit float fall through to false, though SampleKind still names them.
bool ReadFormat(uint16_t tag, uint16_t bits) {
    return (tag == vWaveFormat::kPcm && (bits == 8 || bits == 16 || bits == 32)) ||
           (tag == vWaveFormat::kFloat && bits == 32);
}

std::string SampleKind(uint16_t tag, uint16_t bits) {
    const std::string size = std::to_string(bits) + "-bit ";
    if (tag == vWaveFormat::kPcm) return size + "integer PCM";
    if (tag == vWaveFormat::kFloat) return size + "float";
    return size + "samples of format " + std::to_string(tag);
}

}  // namespace

std::string WaveFileRefusal(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "it cannot be opened";
    // Room for the RIFF header (12), a chunk header (8) and a 40-byte extensible format body. A
    // shorter file leaves zeros behind, so the fields can be taken before their presence is
    // checked against the count read.
    uint8_t head[12 + kChunkHeader + 40] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = static_cast<size_t>(in.gcount());
    if (got < 12 || std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head + 8), 4) != "WAVE")
        return "it has no RIFF WAVE header";
    const uint8_t* chunk = head + 12;
    const uint32_t size = U32(chunk + 4);
    if (got < 12 + kChunkHeader + vWaveFormat::kChunkPart || std::string(reinterpret_cast<const char*>(chunk), 4) != "fmt " ||
        size < vWaveFormat::kChunkPart)
        return std::string("it has no format chunk after its header; ") + kReadFormats;
    const uint8_t* body = chunk + kChunkHeader;
    uint16_t tag = U16(body);
    const uint16_t channels = U16(body + 2);
    const uint32_t rate = U32(body + 4);
    const uint16_t bits = U16(body + 14);
    std::string held;
    // The sub-format counts only when both the declared chunk size (26 or more) and the bytes
    // really read (46 or more) reach it; otherwise the text names format 65534 itself.
    if (tag == vWaveFormat::kExtensible && size >= kSubFormatAt + 2 && got >= 12 + kChunkHeader + kSubFormatAt + 2) {
        tag = U16(body + kSubFormatAt);
        held = SampleKind(tag, bits) + " in the extensible layout (format 65534)";
    } else {
        held = SampleKind(tag, bits);
    }
    held += ", " + std::to_string(channels) + (channels == 1 ? " channel, " : " channels, ") + std::to_string(rate) + " Hz";

    // Judged by the tag in the file, not by the sub-format: 16-bit PCM in the extensible layout is
    // described as integer PCM, yet gets the list of readable formats.
    const bool readable = ReadFormat(U16(body), bits) && channels >= 1 &&
                          channels <= vWaveSourceBase::kMaxChannels && rate > 0;
    if (!readable) return "it holds " + held + "; " + kReadFormats;
    return "it holds " + held + ", a format that is read, but its data chunk is missing or damaged";
}
