/*
 * Turns a sample header into its 88-byte stored record and back, and bounds the values a file may
 * give. WriteTo and ReadFrom place each field at a fixed byte offset, so the two lists must change
 * together; the reserved bytes pass through both. ReadFrom does not bound what it takes:
 * KeepInRange is a separate step.
 */
#include "sample_header.h"

#include "storage/packed/record_image.h"
#include "storage/packed/stored_value.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void vSampleHeader::KeepInRange() {
    const vSampleHeader created;
    defaultVolume = StoredWithin(defaultVolume, 0.0f, kLoudestStoredGain, created.defaultVolume);
    volume = StoredWithin(volume, 0.0f, kLoudestStoredGain, created.volume);
    constexpr auto widest = static_cast<float>(kWidestPitch);
    freqShift = StoredWithin(freqShift, -widest, widest, created.freqShift);
    if (!std::isfinite(panMode)) panMode = created.panMode;
    // Centred on the origin so that the base note stays within -768..768: a stored -672 gives 96 +
    // 672 = 768, and 864 gives -768.
    baseValue = std::clamp(baseValue, kBaseNoteOrigin - kWidestPitch, kBaseNoteOrigin + kWidestPitch);
    if (rate < 1) rate = created.rate;
}

void vSampleHeader::WriteTo(uint8_t (&bytes)[kSize]) const {
    RecordImage out(bytes);
    out.PutU16(0, size);
    out.PutU16(2, index);
    out.PutBytes(4, reserved4, sizeof reserved4);
    out.PutBytes(8, name, sizeof name);
    out.PutI32(40, rate);
    out.PutI32(44, baseValue);
    out.PutF32(48, freqShift);
    out.PutF32(52, defaultVolume);
    out.PutF32(56, volume);
    bytes[60] = keyLow;
    bytes[61] = keyHigh;
    bytes[62] = velocityLow;
    bytes[63] = velocityHigh;
    out.PutI32(64, storedLength);
    out.PutI32(68, channels);
    out.PutBytes(72, reserved72, sizeof reserved72);
    // Stored as the byte's bit pattern: -5 cents goes out as 251, and ReadFrom's cast brings -5
    // back.
    bytes[74] = static_cast<uint8_t>(fineTune);
    out.PutBytes(75, reserved75, sizeof reserved75);
    out.PutF32(84, panMode);
}

void vSampleHeader::ReadFrom(const uint8_t* bytes, size_t length) {
    uint8_t image[kSize];
    // Fields are decoded from the full-size image, not from `bytes`, which may be shorter than the
    // offsets below reach.
    OverlayStored(*this, bytes, length, image);
    const RecordImage in(image);
    index = in.U16(2);
    in.Bytes(4, reserved4, sizeof reserved4);
    in.Bytes(8, name, sizeof name);
    rate = in.I32(40);
    baseValue = in.I32(44);
    freqShift = in.F32(48);
    defaultVolume = in.F32(52);
    volume = in.F32(56);
    keyLow = image[60];
    keyHigh = image[61];
    velocityLow = image[62];
    velocityHigh = image[63];
    storedLength = in.I32(64);
    channels = in.I32(68);
    in.Bytes(72, reserved72, sizeof reserved72);
    fineTune = static_cast<int8_t>(image[74]);
    in.Bytes(75, reserved75, sizeof reserved75);
    panMode = in.F32(84);
}

AnsiString vSampleHeader::GetName() const {
    const void* end = std::memchr(name, 0, sizeof name);
    return AnsiString(name, end ? static_cast<int>(static_cast<const char*>(end) - name) : kNameLength);
}

void vSampleHeader::SetName(const AnsiString& text) {
    std::memset(name, 0, sizeof name);
    // Capped at 31 so the last byte cleared above stays zero: a text of 40 bytes keeps its first
    // 31.
    const int n = text.Length() < kNameLength - 1 ? text.Length() : kNameLength - 1;
    std::memcpy(name, text.c_str(), static_cast<size_t>(n));
}
