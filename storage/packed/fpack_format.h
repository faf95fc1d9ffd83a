#pragma once
// The bytes of a packed object file: a 338-byte header, the object bodies back to back
// from offset 338, and a catalog of 121-byte entries at the offset the header names.
// All numbers are little-endian; records are read and written field by field.
#include <cstdint>

constexpr int32_t kFpackHeaderSize = 338;
constexpr int32_t kFpackEntrySize = 121;

// The header (FPACK::HEADER).
//   0 ID (80, zero-terminated)  80 object count (i32)  84 catalog offset (i32)
//   88 reserved (250, zero)
struct FpackHeader {
    static constexpr int kIdSize = 80;
    static constexpr int kReservedSize = 250;

    FpackHeader() { Clear(); }
    // All-zero ID, no objects, the catalog right after the header.
    void Clear();
    // Copies the text into the ID when it has at most 79 characters; else keeps the ID.
    void SetID(const char* text);
    // Whether the stored ID equals the text up to the terminating zero.
    bool HasID(const char* text) const;

    void ReadFrom(const uint8_t* bytes);
    void WriteTo(uint8_t* bytes) const;

    char id[kIdSize];
    int32_t count;
    int32_t catalogOffset;
    uint8_t reserved[kReservedSize];
};

// A catalog entry.
//   0 body offset (i32)  4 name (64, zero-terminated)  68 checksum (i32, sign-extended
//   16 bits)  72 size (i32)  76 stored size (i32)  80 packer (12, zero-terminated)
//   92 type (i16)  94 read-only (u8)  95 attribute (u8)  96 address (i64)
//   104 declared size (i64)  112 pocket (i16)  114 reserved (7, zero)
struct ONEOBJECTDESCRIPTOR {
    static constexpr int kNameSize = 64;
    static constexpr int kPackerSize = 12;
    static constexpr int kReservedSize = 7;
    static constexpr const char* kDeleted = "DELETED";

    bool IsDeleted() const;
    // A body with no packer: the value's bytes, zero-padded to the stored size.
    bool IsPlain() const { return packer[0] == 0; }
    void SetName(const char* text);
    void SetPacker(const char* text);

    void ReadFrom(const uint8_t* bytes);
    void WriteTo(uint8_t* bytes) const;

    int32_t bodyOffset = -1;
    char name[kNameSize] = {};
    int32_t checkSum = 0;
    int32_t size = 0;
    int32_t storedSize = 0;
    char packer[kPackerSize] = {};
    int16_t type = -1;
    uint8_t readOnly = 0;
    uint8_t attribute = 0;
    int64_t address = -1;
    int64_t declaredSize = 0;
    int16_t pocket = 0;
    uint8_t reserved[kReservedSize] = {};
};
