/*
 * Moves the format and sampler-loop records between their fields and their byte images, and works
 * out the sizes that depend on other fields. Reading a loop chunk keeps its declared size as it
 * stands; fitting that size into the fixed 92 bytes is left to writing, which fills the remainder
 * with a padding chunk.
 */
#include "wave_format.h"

#include "riff_chunk_header.h"
#include "storage/packed/record_image.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kLoopId[4] = {'s', 'm', 'p', 'l'};
constexpr uint8_t kPaddingId[4] = {'J', 'U', 'N', 'K'};

}  // namespace

vWaveFormat vWaveFormat::Make(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    vWaveFormat format;
    format.formatTag = tag;
    format.channels = channels;
    format.sampleRate = rate;
    format.bitsPerSample = bits;
    // Whole bytes per sample: 2 channels of 16 bits give 4 bytes a frame, and at 44100 Hz a byte
    // rate of 176400.
    format.blockAlign = static_cast<uint16_t>(channels * (bits / 8));
    format.byteRate = rate * format.blockAlign;
    return format;
}

void vWaveFormat::WriteTo(uint8_t (&bytes)[kSize]) const {
    RecordImage image(bytes);
    image.PutU16(0, formatTag);
    image.PutU16(2, channels);
    image.PutU32(4, sampleRate);
    image.PutU32(8, byteRate);
    image.PutU16(12, blockAlign);
    image.PutU16(14, bitsPerSample);
    // Lies past the 16 bytes of kChunkPart, so it belongs to the 18-byte image alone.
    image.PutU16(16, extraSize);
}

void vWaveFormat::ReadFrom(const uint8_t (&bytes)[kSize]) {
    const RecordReader image(bytes);
    formatTag = image.U16(0);
    channels = image.U16(2);
    sampleRate = image.U32(4);
    byteRate = image.U32(8);
    blockAlign = image.U16(12);
    bitsPerSample = image.U16(14);
    extraSize = image.U16(16);
}

bool vWaveLoopBlock::IsPresent() const { return std::memcmp(id, kLoopId, sizeof id) == 0; }

// One loop gives a chunk size of 60, two give 84, which is all the body holds. The loop records
// keep their values; the caller fills them.
void vWaveLoopBlock::SetPresent(uint32_t loops) {
    std::memcpy(id, kLoopId, sizeof id);
    chunkSize = kHeaderPart + kLoopSize * loops;
    loopCount = loops;
}

// The block is reset before the arguments are read, so neither pointer may point into it. A short
// body leaves the remaining fields zero. The loop count is taken as the file states it and may
// exceed the two records held.
void vWaveLoopBlock::Take(const uint8_t* chunkId, uint32_t size, const uint8_t* body, size_t n) {
    *this = vWaveLoopBlock();
    std::memcpy(id, chunkId, sizeof id);
    chunkSize = size;
    uint8_t image[kBodySize] = {};
    std::memcpy(image, body, std::min(n, kBodySize));
    const RecordReader in(image);
    // The order is the file's layout: nine 4-byte fields end at 36, where the loop records begin.
    uint32_t* const header[] = {&manufacturer, &product,     &samplePeriod, &unityNote,      &pitchFraction,
                                &smpteFormat,  &smpteOffset, &loopCount,    &samplerDataSize};
    size_t at = 0;
    for (uint32_t* field : header) {
        *field = in.U32(at);
        at += 4;
    }
    for (vWaveLoop& loop : loops) {
        for (uint32_t* field : {&loop.cueId, &loop.type, &loop.start, &loop.end, &loop.fraction, &loop.playCount}) {
            *field = in.U32(at);
            at += 4;
        }
    }
}

void vWaveLoopBlock::WriteTo(uint8_t (&bytes)[kSize]) const {
    RecordImage out(bytes);
    out.PutBytes(0, id, sizeof id);
    // The written size never reaches past the block. The room the declared body leaves
    // becomes a padding chunk, so that readers walking the chunks by their sizes step
    // over it (a rest too small for a chunk header joins the loop chunk).
    auto size = static_cast<uint32_t>(std::min<uint64_t>(chunkSize + (chunkSize & 1ull), kBodySize));
    // An odd 77 has become 78, which leaves 6 bytes, too few for a chunk header, so the loop chunk
    // takes all 84.
    if (kBodySize - size < kChunkHeader) size = kBodySize;
    out.PutU32(4, size);
    const uint32_t header[] = {manufacturer, product,     samplePeriod, unityNote,      pitchFraction,
                               smpteFormat,  smpteOffset, loopCount,    samplerDataSize};
    size_t at = 8;
    for (uint32_t field : header) {
        out.PutU32(at, field);
        at += 4;
    }
    for (const vWaveLoop& loop : loops) {
        for (uint32_t field : {loop.cueId, loop.type, loop.start, loop.end, loop.fraction, loop.playCount}) {
            out.PutU32(at, field);
            at += 4;
        }
    }
    const size_t rest = kBodySize - size;
    if (rest == 0) return;
    // With one loop the size is 60: the padding header goes to 68, over the second loop record
    // just written, and its 16 zero bytes end at 92.
    const size_t padding = kChunkHeader + size;
    out.PutBytes(padding, kPaddingId, sizeof kPaddingId);
    out.PutU32(padding + 4, static_cast<uint32_t>(rest - kChunkHeader));
    out.PutZeros(padding + kChunkHeader, rest - kChunkHeader);
}
