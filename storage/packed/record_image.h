#pragma once
// Little-endian fields of a stored record's byte image, at the record's own offsets.
// Stored records of every kind go into and out of their images through this, field by field.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads the little-endian fields of a record's byte image at the record's own offsets.
class RecordReader {
public:
    explicit RecordReader(const uint8_t* bytes) : bytes_(bytes) {}

    uint16_t U16(size_t at) const { return static_cast<uint16_t>(Unsigned(at, 2)); }
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(Unsigned(at, 4)); }
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    float F32(size_t at) const { return std::bit_cast<float>(U32(at)); }
    double F64(size_t at) const { return std::bit_cast<double>(Unsigned(at, 8)); }
    void Bytes(size_t at, void* to, size_t n) const { std::memcpy(to, bytes_ + at, n); }

private:
    uint64_t Unsigned(size_t at, size_t width) const {
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(bytes_[at + i]) << (8 * i);
        return v;
    }

    const uint8_t* bytes_;
};

// Reads and writes the little-endian fields of a record's byte image.
class RecordImage : public RecordReader {
public:
    explicit RecordImage(uint8_t* bytes) : RecordReader(bytes), bytes_(bytes) {}

    void PutU16(size_t at, uint16_t v) { PutUnsigned(at, v, 2); }
    void PutU32(size_t at, uint32_t v) { PutUnsigned(at, v, 4); }
    void PutI32(size_t at, int32_t v) { PutU32(at, static_cast<uint32_t>(v)); }
    void PutF32(size_t at, float v) { PutU32(at, std::bit_cast<uint32_t>(v)); }
    void PutF64(size_t at, double v) { PutUnsigned(at, std::bit_cast<uint64_t>(v), 8); }
    void PutBytes(size_t at, const void* from, size_t n) { std::memcpy(bytes_ + at, from, n); }
    void PutZeros(size_t at, size_t n) { std::memset(bytes_ + at, 0, n); }

private:
    void PutUnsigned(size_t at, uint64_t v, size_t width) {
        for (size_t i = 0; i < width; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }

    uint8_t* bytes_;
};

// Reading a stored image of a record of N bytes: the record's current image with the
// bytes after the size field laid over it, as far as the stored image reaches. The size
// field itself keeps the record's own value; bytes the stored image does not reach keep
// their current values, and a longer image's excess is not looked at.
template <size_t N, class Record>
void OverlayStored(const Record& record, const uint8_t* stored, size_t length, uint8_t (&image)[N]) {
    record.WriteTo(image);
    constexpr size_t kSizeField = 2;
    if (stored && length > kSizeField)
        std::memcpy(image + kSizeField, stored + kSizeField, (length < N ? length : N) - kSizeField);
}
