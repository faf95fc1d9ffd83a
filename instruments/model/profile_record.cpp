/*
 * Converts a profile record to and from its 60-byte stored image, and handles its name and its
 * non-finite numbers. WriteTo and ReadFrom use the same fixed offsets, so a change to one needs
 * the same change in the other. ReadFrom takes values as they are stored; KeepInRange is a
 * separate step.
 */
#include "profile_record.h"

#include "storage/packed/record_image.h"
#include "storage/packed/stored_value.h"

#include <cmath>
#include <cstring>

namespace {

// A finite v as it is; otherwise as StoredWithin gives it.
float FiniteOr(float v, float lo, float hi, float none) { return std::isfinite(v) ? v : StoredWithin(v, lo, hi, none); }

}  // namespace

void vProfRecord::KeepInRange() {
    // A fresh record supplies the creation values from the member initialisers, so a changed
    // default applies here too.
    const vProfRecord created;
    // A glide that is not a number becomes 0 and a positive infinity 127, but a finite 200 stays
    // 200.
    glideSpeed = FiniteOr(glideSpeed, 0.0f, kLongestGlide, created.glideSpeed);
    randomPanOffset = FiniteOr(randomPanOffset, -kWidestPanOffset, kWidestPanOffset, created.randomPanOffset);
    randomPanScale = FiniteOr(randomPanScale, 0.0f, 1.0f, created.randomPanScale);
    noteFade = FiniteOr(noteFade, kShortestFade, kLongestFade, created.noteFade);
    freqShiftScale = FiniteOr(freqShiftScale, kLeastShiftScale, kGreatestShiftScale, created.freqShiftScale);
}

void vProfRecord::WriteTo(uint8_t (&bytes)[kSize]) const {
    // The fields and reserved runs together cover all 60 bytes, so none is left unset: the name
    // takes bytes 3 to 11, for example, and the glide starts at 12.
    RecordImage out(bytes);
    out.PutU16(0, size);
    bytes[2] = index;
    out.PutBytes(3, name, sizeof name);
    out.PutF32(12, glideSpeed);
    out.PutBytes(16, reserved16, sizeof reserved16);
    out.PutF32(20, word20);
    bytes[24] = randomPan;
    out.PutBytes(25, reserved25, sizeof reserved25);
    out.PutF32(28, randomPanOffset);
    out.PutF32(32, randomPanScale);
    bytes[36] = keyBasedPan;
    out.PutBytes(37, reserved37, sizeof reserved37);
    out.PutU32(44, curveFlags);
    bytes[48] = filterKind;
    out.PutBytes(49, reserved49, sizeof reserved49);
    out.PutF32(52, noteFade);
    out.PutF32(56, freqShiftScale);
}

void vProfRecord::ReadFrom(const uint8_t* bytes, size_t length) {
    uint8_t image[kSize];
    // Fields beyond a short length keep this record's present values. The size member is not
    // assigned below.
    OverlayStored(*this, bytes, length, image);
    const RecordImage in(image);
    index = image[2];
    in.Bytes(3, name, sizeof name);
    glideSpeed = in.F32(12);
    in.Bytes(16, reserved16, sizeof reserved16);
    word20 = in.F32(20);
    randomPan = image[24];
    in.Bytes(25, reserved25, sizeof reserved25);
    randomPanOffset = in.F32(28);
    randomPanScale = in.F32(32);
    keyBasedPan = image[36];
    in.Bytes(37, reserved37, sizeof reserved37);
    curveFlags = in.U32(44);
    filterKind = image[48];
    in.Bytes(49, reserved49, sizeof reserved49);
    noteFade = in.F32(52);
    freqShiftScale = in.F32(56);
}

AnsiString vProfRecord::GetName() const {
    // The search is bounded because a stored name may fill all 9 bytes without a zero.
    const void* end = std::memchr(name, 0, sizeof name);
    return AnsiString(name, end ? static_cast<int>(static_cast<const char*>(end) - name) : kNameLength + 1);
}

void vProfRecord::SetName(const AnsiString& text) {
    const AnsiString taken = text.IsEmpty() ? AnsiString("Untitled") : text;
    // Clearing all 9 bytes and copying at most 8 leaves the last one zero: "Percussion" is kept as
    // "Percussi".
    std::memset(name, 0, sizeof name);
    const int n = taken.Length() < kNameLength ? taken.Length() : kNameLength;
    std::memcpy(name, taken.c_str(), static_cast<size_t>(n));
}
