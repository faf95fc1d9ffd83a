/*
 * Translates the packet header and catalog entries between their structs and fixed byte layouts.
 * Each ReadFrom and WriteTo pair must use the same offsets, so a layout change has to touch both
 * and the size constants. Going field by field keeps struct padding out of the image. Buffer
 * lengths are not checked here: callers supply kFpackHeaderSize or kFpackEntrySize bytes.
 */
#include "fpack_format.h"

#include "record_image.h"

#include <cstring>

namespace {

// Copies text into a zero-filled field, keeping room for the terminating zero.
void PutText(char* field, size_t fieldSize, const char* text) {
    // Clearing first leaves no remains of a longer former text, but means text must not point into
    // the field itself. A 12-byte field keeps at most 11 characters.
    std::memset(field, 0, fieldSize);
    if (text) std::memcpy(field, text, strnlen(text, fieldSize - 1));
}

uint64_t U64(const RecordReader& r, size_t at) {
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    return static_cast<uint64_t>(r.U32(at)) | static_cast<uint64_t>(r.U32(at + 4)) << 32;
}

void PutU64(RecordImage& image, size_t at, uint64_t v) {
    image.PutU32(at, static_cast<uint32_t>(v));
    image.PutU32(at + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace

void FpackHeader::Clear() {
    std::memset(id, 0, sizeof id);
    count = 0;
    catalogOffset = kFpackHeaderSize;
    std::memset(reserved, 0, sizeof reserved);
}

void FpackHeader::SetID(const char* text) {
    // An overlong ID is refused whole, whereas names and packers are cut to fit.
    if (text && std::strlen(text) < sizeof id) PutText(id, sizeof id, text);
}

bool FpackHeader::HasID(const char* text) const {
    // ReadFrom does not terminate the ID, so its length is bounded by the field.
    const size_t length = strnlen(id, sizeof id);
    return std::strlen(text) == length && std::memcmp(id, text, length) == 0;
}

void FpackHeader::ReadFrom(const uint8_t* bytes) {
    const RecordReader r(bytes);
    r.Bytes(0, id, sizeof id);
    count = r.I32(80);
    catalogOffset = r.I32(84);
    r.Bytes(88, reserved, sizeof reserved);
}

void FpackHeader::WriteTo(uint8_t* bytes) const {
    RecordImage image(bytes);
    image.PutBytes(0, id, sizeof id);
    image.PutI32(80, count);
    image.PutI32(84, catalogOffset);
    image.PutBytes(88, reserved, sizeof reserved);
}

bool ONEOBJECTDESCRIPTOR::IsDeleted() const {
    // The mark takes the packer's place, so a deleted entry keeps its name, offset and sizes.
    return strncmp(packer, kDeleted, sizeof packer) == 0;
}

void ONEOBJECTDESCRIPTOR::SetName(const char* text) { PutText(name, sizeof name, text); }

void ONEOBJECTDESCRIPTOR::SetPacker(const char* text) { PutText(packer, sizeof packer, text); }

void ONEOBJECTDESCRIPTOR::ReadFrom(const uint8_t* bytes) {
    const RecordReader r(bytes);
    bodyOffset = r.I32(0);
    r.Bytes(4, name, sizeof name);
    checkSum = r.I32(68);
    size = r.I32(72);
    storedSize = r.I32(76);
    r.Bytes(80, packer, sizeof packer);
    type = static_cast<int16_t>(r.U16(92));
    r.Bytes(94, &readOnly, 1);
    r.Bytes(95, &attribute, 1);
    // The cast back restores the sign, so the default address of -1 survives a round trip.
    address = static_cast<int64_t>(U64(r, 96));
    declaredSize = static_cast<int64_t>(U64(r, 104));
    pocket = static_cast<int16_t>(r.U16(112));
    r.Bytes(114, reserved, sizeof reserved);
    // Texts read from a file are kept terminated, whatever the file holds.
    name[sizeof name - 1] = 0;
    packer[sizeof packer - 1] = 0;
}

void ONEOBJECTDESCRIPTOR::WriteTo(uint8_t* bytes) const {
    RecordImage image(bytes);
    image.PutI32(0, bodyOffset);
    image.PutBytes(4, name, sizeof name);
    image.PutI32(68, checkSum);
    image.PutI32(72, size);
    image.PutI32(76, storedSize);
    image.PutBytes(80, packer, sizeof packer);
    image.PutU16(92, static_cast<uint16_t>(type));
    image.PutBytes(94, &readOnly, 1);
    image.PutBytes(95, &attribute, 1);
    PutU64(image, 96, static_cast<uint64_t>(address));
    PutU64(image, 104, static_cast<uint64_t>(declaredSize));
    image.PutU16(112, static_cast<uint16_t>(pocket));
    image.PutBytes(114, reserved, sizeof reserved);
}
