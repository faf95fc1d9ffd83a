/*
 * Turns the curve and zone records into fixed-size byte images and back, and picks value ranges by
 * a curve's chunk tag. Each WriteTo and ReadFrom pair shares one set of byte offsets, so a field
 * moved in one must move in the other. ReadFrom itself calls WriteTo, through Overlay, so the
 * values a record holds before reading show through wherever the stored bytes end early.
 */
#include "param_curve_record.h"

#include "storage/packed/record_image.h"
#include "storage/packed/stored_value.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The record's own image with the first bytes of the stored one laid over it.
template <size_t N, class Record>
void Overlay(Record& record, const uint8_t* stored, size_t length, uint8_t (&image)[N]) {
    // The record's current values go in first, so they remain where the stored bytes stop. A curve
    // image of 32 bytes replaces everything up to minimum and leaves maximum and what follows as
    // they were.
    record.WriteTo(image);
    // A null image changes nothing, and a longer one is cut to N so that the copy stays inside the
    // array.
    if (stored) std::memcpy(image, stored, std::min(length, N));
}

// The pitch curve's range, in units of two semitones.
constexpr float kPitchRange = 8.0f;
// The widest pitch a voice plays (vSampleHeader::kWidestPitch, 768 semitones) in the curve's
// units of two semitones, at the least shift scale of the profile panel's knob
// (vProfRecord::kLeastShiftScale, 0.0125).
constexpr float kWidestPitchValue = 768.0f / 2.0f / 0.0125f;

}  // namespace

vCurveRange vCurveRecord::RangeOf(uint16_t tag) {
    return tag == kPitchTag ? vCurveRange{-kPitchRange, kPitchRange} : vCurveRange{0.0f, 1.0f};
}

vCurveRange vCurveRecord::WidestOf(uint16_t tag) {
    if (tag == kPitchTag) return {-kWidestPitchValue, kWidestPitchValue};
    if (tag == kVolumeTag) return {0.0f, kLoudestStoredGain};
    return {0.0f, 1.0f};
}

void vCurveRecord::WriteTo(uint8_t (&bytes)[kSize]) const {
    RecordImage out(bytes);
    out.PutU16(0, size);
    out.PutBytes(2, reserved2, sizeof reserved2);
    out.PutI32(8, mode);
    // No field stands behind these bytes. ReadFrom passes in an uninitialised array, so the puts
    // together have to cover all 56 bytes.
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
    // The stored number is kept even when it differs from kSize, and the next WriteTo writes it
    // out again.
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

// Indexes are taken as stored and are not matched to a curve's points here; vCZone::SetBounds
// computes them from the x values.
void vCZoneRecord::ReadFrom(const uint8_t* bytes, size_t length) {
    uint8_t image[kSize];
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
