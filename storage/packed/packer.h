#pragma once
// Packers: a block of bytes into a packed block and back, the method chosen per call by
// a packer name. TCompressor packs with zlib and also writes and reads packed blobs, a
// small header with both sizes and the packer name before the packed data:
//   0 unpacked size (i32), 4 packed size (i32), 8 packer name (packerNameSize bytes,
//   zero-padded, unterminated when it fills the field), then the packed data.
#include "storage/memory/tmem.h"
#include "storage/files/xfile.h"

#include <cstdint>

extern int32_t DEFAULTBLOCKSIZE;

// zlib never expands a stream by more than this factor; a packed block that claims a
// larger unpacked size cannot be one of ours.
constexpr int64_t kMaxInflateRatio = 1032;
// What one packed file, or one packed blob, may unpack to in all.
constexpr int64_t kMaxUnpackedTotal = int64_t{64} << 20;

class TPacker {
public:
    virtual ~TPacker() = default;
    // Packs (pack true) or unpacks sourceLength bytes into destination. On entry
    // *destinationLength is the destination's capacity, on success the bytes produced.
    // An unknown or empty name, or output that does not fit, is a failure.
    virtual bool Process(bool pack, const void* source, void* destination, unsigned sourceLength,
                         unsigned* destinationLength, const char* packerName) = 0;
};

// The zlib packers, all writing the zlib stream format:
//   "zlib_pak1"  compress / uncompress at zlib's default level
//   "zlib_best"  deflate at level 9, inflate
//   "zlib_fast"  deflate at level 1, inflate
class TCompressor : public TPacker {
public:
    static constexpr int32_t kDefaultPackerNameSize = 32;
    static constexpr int32_t kSizesBytes = 8;  // the two sizes before the name field

    TCompressor() = default;

    bool Process(bool pack, const void* source, void* destination, unsigned sourceLength,
                 unsigned* destinationLength, const char* packerName) override;

    // Room a packing of n bytes is given.
    static int64_t PackCapacity(int64_t n) { return n + n / 100 + 1024; }

    // Writes the blob of the source's bytes at the start of blob (which keeps its larger,
    // zero-filled size); the blob's length, or 0 for an empty source or a failure.
    int PackMemory(TMEM& source, TMEM& blob, const char* packerName);
    // Packs size bytes from the source's position (-1: up to its end) and writes the blob
    // at the destination's position; the bytes written, or 0 when anything failed.
    int PackFile(xFile& source, xFile& destination, const char* packerName, int size = -1);
    // Unpacks the blob of blobLength bytes into target (a zero byte after the data with
    // addZero); the unpacked length, or 0 for a blob whose header claims more than it
    // holds or more than kMaxUnpackedTotal, a bad size, or a failure to unpack.
    int UnpackMemory(const char* blob, int32_t blobLength, TMEM& target, bool addZero);

    int32_t packerNameSize = kDefaultPackerNameSize;
    int32_t blockSize = DEFAULTBLOCKSIZE;

private:
    int32_t NameFieldSize() const { return packerNameSize > 0 ? packerNameSize : 0; }
    void PutHeader(char* at, int32_t unpacked, int32_t packed, const char* packerName) const;
};
