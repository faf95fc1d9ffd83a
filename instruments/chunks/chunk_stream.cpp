/*
 * Reads little-endian numbers and byte runs from a stored stream without passing the file's end.
 * vObjReader tracks its position against the size taken at construction and checks that bound
 * before it touches the file. The free functions build on it and pass its failures on as false.
 */
#include "chunk_stream.h"

#include <algorithm>

namespace {

// The tag and length of the top-level chunk.
constexpr int32_t kSmallestStream = 8;
// What a stored object's zone table may take without any zone, and for each zone.
constexpr int64_t kIdSlack = 256;
constexpr int64_t kIdsPerZone = 64;

}  // namespace

vObjReader::vObjReader(xFile& source) : file(source), position(source.Tell()), end(source.GetSize()) {
    if (position < 0 || end < position) end = position = 0;
}

bool vObjReader::Fail() {
    // Leaves nothing remaining, so later reads of one byte or more fail too.
    position = end;
    return false;
}

bool vObjReader::Bytes(void* to, size_t n) {
    if (n == 0) return true;
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(Remaining())) return Fail();
    if (file.Read(to, static_cast<uint32_t>(n), 1) != 1) return Fail();
    position += static_cast<int64_t>(n);
    return true;
}

bool vObjReader::U16(uint16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, sizeof b)) return false;
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool vObjReader::U32(uint32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, sizeof b)) return false;
    // The top byte is widened first, since shifting it as an int could reach the sign bit.
    v = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool vObjReader::Skip(size_t n) {
    if (n == 0) return true;
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(Remaining())) return Fail();
    position += static_cast<int64_t>(n);
    return file.Seek(static_cast<int32_t>(position), 0) == 0 || Fail();
}

bool ReadStoredRecord(vObjReader& in, uint8_t* image, size_t size, size_t width) {
    uint8_t field[4] = {};
    if (!in.Bytes(field, width)) return false;
    uint32_t stored = 0;
    for (size_t i = 0; i < width; ++i) stored |= static_cast<uint32_t>(field[i]) << (8 * i);
    // With a 292-byte image and width 4, a stored size of 300 gives body 296, taken 288 and 8
    // bytes skipped; a stored size of 20 gives 16, 16 and none.
    const size_t body = stored > width ? stored - width : 0;
    const size_t taken = std::min(body, size - width);
    return in.Bytes(image + width, taken) && in.Skip(body - taken);
}

bool ReadTerminator(vObjReader& in) {
    uint16_t word = 1;
    return in.U16(word) && word == chunk_tag::kEnd;
}

bool ZoneTableFits(int64_t tableLength, int64_t zones, int64_t framesOrPoints) {
    // Two zones and 1000 frames allow a table of 256 + 128 + 1000 = 1384 entries.
    return tableLength <= kIdSlack + kIdsPerZone * zones + framesOrPoints;
}

bool OpenStream(xFile& file, uint16_t tag) {
    if (file.GetSize() < kSmallestStream || file.Seek(0, 0) != 0) return false;
    vObjReader in(file);
    uint16_t stored = 0;
    uint32_t length = 0;
    return in.U16(stored) && in.U32(length) && stored == tag;
}
