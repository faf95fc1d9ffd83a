/*
 * Converts the curve and curve zone records to byte images with fixed little-endian offsets, and
 * back. WriteTo places each field through RecordImage, so neither struct padding nor the machine's
 * byte order shows in the stored form. ReadFrom writes the record's present values into an image,
 * lays the stored bytes over its start and takes the fields from the result. A short stored record
 * therefore changes just the fields it reaches.
 */
#include "engine/param_curve_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Little-endian fields of a record image; the offsets are the stored layout.
class RecordImage {
public:
    explicit RecordImage(uint8_t* bytes) : bytes_(bytes) {}

    void PutU16(size_t at, uint16_t v) { PutUnsigned(at, v, 2); }
    void PutU32(size_t at, uint32_t v) { PutUnsigned(at, v, 4); }
    void PutI32(size_t at, int32_t v) { PutU32(at, static_cast<uint32_t>(v)); }
    void PutF32(size_t at, float v) { PutU32(at, std::bit_cast<uint32_t>(v)); }
    void PutF64(size_t at, double v) { PutUnsigned(at, std::bit_cast<uint64_t>(v), 8); }
    void PutBytes(size_t at, const uint8_t* from, size_t n) { std::memcpy(bytes_ + at, from, n); }
    void PutZeros(size_t at, size_t n) { std::memset(bytes_ + at, 0, n); }

    uint16_t U16(size_t at) const { return static_cast<uint16_t>(Unsigned(at, 2)); }
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(Unsigned(at, 4)); }
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    float F32(size_t at) const { return std::bit_cast<float>(U32(at)); }
    double F64(size_t at) const { return std::bit_cast<double>(Unsigned(at, 8)); }
    void Bytes(size_t at, uint8_t* to, size_t n) const { std::memcpy(to, bytes_ + at, n); }

private:
    void PutUnsigned(size_t at, uint64_t v, size_t width) {
        // Byte i takes bits 8i to 8i + 7: 0x1234 with a width of 2 is stored as 0x34, 0x12.
        for (size_t i = 0; i < width; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    uint64_t Unsigned(size_t at, size_t width) const {
        uint64_t v = 0;
        // The byte is widened before the shift, since a plain int cannot be shifted by the 32 to
        // 56 bits that an 8-byte field needs.
        for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(bytes_[at + i]) << (8 * i);
        return v;
    }

    uint8_t* bytes_;
};

// The record's own image with the first bytes of the stored one laid over it.
template <size_t N, class Record>
void Overlay(Record& record, const uint8_t* stored, size_t length, uint8_t (&image)[N]) {
    // The own image must come first, as the copy replaces its start. With a length of 32 a curve
    // record takes a new minimum (bytes 28 to 31) and keeps its maximum. Bytes past N are ignored,
    // and a null pointer leaves the values as they were.
    record.WriteTo(image);
    if (stored) std::memcpy(image, stored, std::min(length, N));
}

}  // namespace

void vCurveRecord::WriteTo(uint8_t (&bytes)[kSize]) const {
    RecordImage out(bytes);
    out.PutU16(0, size);
    out.PutBytes(2, reserved2, sizeof reserved2);
    out.PutI32(8, mode);
    // No field supplies bytes 12 to 19 and ReadFrom passes over them; the zeros keep old buffer
    // contents out of the image.
    out.PutZeros(12, 8);
    out.PutU32(20, zoneOverride);
    bytes[24] = flags;
    out.PutBytes(25, reserved25, sizeof reserved25);
    out.PutF32(28, minimum);
    out.PutF32(32, maximum);
    out.PutBytes(36, reserved36, sizeof reserved36);
    out.PutF64(40, timeScale);
    out.PutF32(48, tempoLock);
    out.PutU16(52, tag);
    out.PutBytes(54, reserved54, sizeof reserved54);
}

void vCurveRecord::ReadFrom(const uint8_t* bytes, size_t length) {
    uint8_t image[kSize];
    Overlay(*this, bytes, length, image);
    const RecordImage in(image);
    size = in.U16(0);
    in.Bytes(2, reserved2, sizeof reserved2);
    mode = in.I32(8);
    zoneOverride = in.U32(20);
    flags = image[24];
    in.Bytes(25, reserved25, sizeof reserved25);
    minimum = in.F32(28);
    maximum = in.F32(32);
    in.Bytes(36, reserved36, sizeof reserved36);
    timeScale = in.F64(40);
    tempoLock = in.F32(48);
    tag = in.U16(52);
    in.Bytes(54, reserved54, sizeof reserved54);
}

void vCZoneRecord::WriteTo(uint8_t (&bytes)[kSize]) const {
    RecordImage out(bytes);
    out.PutU16(0, size);
    out.PutU16(2, reserved2);
    out.PutI32(4, id);
    out.PutI32(8, nextId);
    out.PutI32(12, loopType);
    out.PutI32(16, enabled);
    out.PutU32(20, holdAtEnd);
    out.PutF32(24, startX);
    out.PutF32(28, endX);
    out.PutF32(32, reserved32);
    out.PutF32(36, reserved36);
    out.PutI32(40, startIndex);
    out.PutI32(44, endIndex);
    out.PutF32(48, loopX);
    out.PutI32(52, loopIndex);
    out.PutBytes(56, reserved56, sizeof reserved56);
}

void vCZoneRecord::ReadFrom(const uint8_t* bytes, size_t length) {
    uint8_t image[kSize];
    // Fields past length keep their values here too: 52 bytes bring a new loopX and leave
    // loopIndex alone.
    Overlay(*this, bytes, length, image);
    const RecordImage in(image);
    size = in.U16(0);
    reserved2 = in.U16(2);
    id = in.I32(4);
    nextId = in.I32(8);
    loopType = in.I32(12);
    enabled = in.I32(16);
    holdAtEnd = in.U32(20);
    startX = in.F32(24);
    endX = in.F32(28);
    reserved32 = in.F32(32);
    reserved36 = in.F32(36);
    startIndex = in.I32(40);
    endIndex = in.I32(44);
    loopX = in.F32(48);
    loopIndex = in.I32(52);
    in.Bytes(56, reserved56, sizeof reserved56);
}
