#pragma once
// The tagged chunk stream: the one format of every stored model object (program and bank
// chunks, instrument, sample and profile files, undo records, clipboard copies).
//
//   chunk      = u16 tag (never 0), u32 length, [record], child chunks
//   child      = chunk, then its u16 0 terminator
//   length     = bytes from the first byte of the length field to the end of the last
//                child's terminator; the chunk's own terminator lies outside it
//   record     = a fixed record that begins with its own size field (u16, or u32 for the
//                bank records), counting the whole record
//
// All numbers are little-endian. A stream holds one top-level chunk and its terminator.
//
// Reading: a list of children ends at a 0 tag. Each reader takes the chunks it knows and
// refuses anything else; every count and length it uses is checked against the bytes the
// file holds, so a damaged stream is refused without reading past its end. The readers
// of the model parse a whole object before they change anything of the one they fill.
#include "foundation/varray.h"
#include "storage/files/xfile.h"

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "wave data and points are stored as little-endian floats");

namespace chunk_tag {
constexpr uint16_t kEnd = 0;
constexpr uint16_t kInstrument = 1;
constexpr uint16_t kSample = 2;
constexpr uint16_t kProfile = 3;
constexpr uint16_t kZone = 4;
constexpr uint16_t kWaveData = 5;
constexpr uint16_t kCurvePoints = 6;
constexpr uint16_t kCurveZone = 7;
constexpr uint16_t kFirstCurve = 9;  // curves of the kinds 1, 2, 4, 8, 16: tags 9..13
constexpr uint16_t kLastCurve = 13;
constexpr uint16_t kBank = 14;
constexpr uint16_t kLibraryPath = 15;
}  // namespace chunk_tag

// The chunk writer: writes to the file at its position and keeps a stack of the open
// chunks' length fields, patched when each chunk ends. Write failures do not stop it;
// ok() tells afterwards whether every write landed.
template <class File>
class vChunkWriter {
public:
    explicit vChunkWriter(File& target) : file(target) {}
    vChunkWriter(const vChunkWriter&) = delete;
    vChunkWriter& operator=(const vChunkWriter&) = delete;

    // The tag and a placeholder for the length; the length field's position is pushed.
    void BeginChunk(uint16_t tag) {
        PutU16(tag);
        openChunks.Add(file.Tell());
        PutU32(0);
    }
    // Pops the innermost open chunk and patches its length up to the current position.
    void EndChunk() {
        if (openChunks.count == 0) {
            ok_ = false;
            return;
        }
        const int32_t start = openChunks.Last();
        openChunks.Resize(openChunks.count - 1);
        const int32_t end = file.Tell();
        if (end < start || file.Seek(start, 0) != 0) {
            ok_ = false;
            return;
        }
        PutU32(static_cast<uint32_t>(end - start));
        if (file.Seek(end, 0) != 0) ok_ = false;
    }
    void Terminator() { PutU16(chunk_tag::kEnd); }

    void Put(const void* bytes, size_t n) {
        // Positions and lengths are 32-bit: a stream never grows past them.
        if (n == 0) return;
        const int64_t at = file.Tell();
        if (at < 0 || at + static_cast<int64_t>(n) > INT32_MAX ||
            file.Write(bytes, static_cast<uint32_t>(n), 1) != 1)
            ok_ = false;
    }
    void PutU16(uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        Put(b, sizeof b);
    }
    void PutU32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
        Put(b, sizeof b);
    }
    // A record with WriteTo(uint8_t (&)[kSize]): its whole image as held.
    template <class Record>
    void PutRecord(const Record& record) {
        uint8_t image[Record::kSize];
        record.WriteTo(image);
        Put(image, sizeof image);
    }

    // Every write landed and every chunk was closed in order.
    bool ok() const { return ok_ && openChunks.count == 0; }

    File& file;
    vArray<int32_t> openChunks;  // length-field positions, innermost last

private:
    bool ok_ = true;
};

// The chunk reader: bounded reads from the file's position up to its end. A read that
// the file cannot satisfy fails, and so does every read after it.
class vObjReader {
public:
    explicit vObjReader(xFile& source);

    bool U16(uint16_t& v);
    bool U32(uint32_t& v);
    bool Bytes(void* to, size_t n);
    bool Floats(float* to, size_t n) { return n <= SIZE_MAX / sizeof(float) && Bytes(to, n * sizeof(float)); }
    bool Skip(size_t n);

    int64_t Position() const { return position; }
    int64_t Remaining() const { return end - position; }

private:
    bool Fail();

    xFile& file;
    int64_t position;
    int64_t end;
};

// Reads a stored record with a size field of `width` bytes into `image`, which holds
// the record's current image of `size` bytes: at most size - width bytes land after the
// size field, the excess of a longer record is skipped, the tail of a shorter one keeps
// the image's bytes, and a size field below its own width gives no bytes. The image's
// size field is not touched. false when the stored record runs past the data.
bool ReadStoredRecord(vObjReader& in, uint8_t* image, size_t size, size_t width);

// The same for a model record with a u16 size field (WriteTo, ReadFrom and kSize).
template <class Record>
bool ReadRecord(vObjReader& in, Record& record) {
    uint8_t image[Record::kSize];
    record.WriteTo(image);
    if (!ReadStoredRecord(in, image, Record::kSize, sizeof(uint16_t))) return false;
    record.ReadFrom(image, Record::kSize);
    return true;
}

// A chunk's terminator or the 0 that ends a child list: false unless a 0 is there.
bool ReadTerminator(vObjReader& in);

// Samples and curves index their zones in a table as long as their highest zone id. So
// that a few stored bytes cannot make a table of thousands of entries, a stored object's
// table may only be as long as what it keeps of the stream pays for: 256 entries, 64 for
// each zone and one for each frame or point. Zones numbered as the editor numbers them
// (the first free id) stay far below that.
bool ZoneTableFits(int64_t tableLength, int64_t zones, int64_t framesOrPoints);

// Opens a stored stream from the file's start: false for a file of fewer than 8 bytes or
// a top-level chunk of another kind than `tag`. The reader stands after the length.
bool OpenStream(xFile& file, uint16_t tag);
