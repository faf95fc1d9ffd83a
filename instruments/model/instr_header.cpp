/*
 * Converts the instrument header between its fields and the stored 212-byte record, each field at
 * a fixed byte offset that WriteTo and ReadFrom have to share. ReadFrom takes values as they come
 * and does not call KeepInRange, so that check is a separate step for the caller.
 */
#include "instr_header.h"

#include "instruments/samples/sample_header.h"
#include "storage/packed/record_image.h"
#include "storage/packed/stored_value.h"

#include <cmath>
#include <cstring>

void vInstrHeader::KeepInRange() {
    const vInstrHeader created;
    constexpr auto widest = static_cast<float>(vSampleHeader::kWidestPitch);
    freqShift = StoredWithin(freqShift, -widest, widest, created.freqShift);
    // Only infinities and NaN are replaced; a negative or very large finite gain stays.
    if (!std::isfinite(gain)) gain = created.gain;
}

void vInstrHeader::WriteTo(uint8_t (&bytes)[kSize]) const {
    RecordImage out(bytes);
    out.PutU16(0, size);
    out.PutU16(2, word2);
    out.PutBytes(4, name, sizeof name);
    out.PutI32(36, redirectBank);
    out.PutI32(40, redirectProgram);
    out.PutI32(44, defaultProfile);
    out.PutF32(48, freqShift);
    out.PutI32(52, word52);
    out.PutI32(56, bank);
    out.PutI32(60, program);
    out.PutF32(64, gain);
    out.PutBytes(68, keyMap, sizeof keyMap);
    bytes[196] = outputPair;
    out.PutBytes(197, reserved197, sizeof reserved197);
}

void vInstrHeader::ReadFrom(const uint8_t* bytes, size_t length) {
    uint8_t image[kSize];
    OverlayStored(*this, bytes, length, image);
    const RecordImage in(image);
    // Reading starts at offset 2: the stored size is passed over, so WriteTo later puts out the
    // size this object already had.
    word2 = in.U16(2);
    in.Bytes(4, name, sizeof name);
    redirectBank = in.I32(36);
    redirectProgram = in.I32(40);
    defaultProfile = in.I32(44);
    freqShift = in.F32(48);
    word52 = in.I32(52);
    bank = in.I32(56);
    program = in.I32(60);
    gain = in.F32(64);
    in.Bytes(68, keyMap, sizeof keyMap);
    outputPair = image[196];
    in.Bytes(197, reserved197, sizeof reserved197);
}

AnsiString vInstrHeader::GetName() const {
    const void* end = std::memchr(name, 0, sizeof name);
    return AnsiString(name, end ? static_cast<int>(static_cast<const char*>(end) - name) : kNameLength);
}

void vInstrHeader::SetName(const AnsiString& text) {
    // Clearing first pads a short name with zeros; 32 bytes or more fill the array without a
    // terminator, which GetName allows for.
    std::memset(name, 0, sizeof name);
    const int n = text.Length() < kNameLength ? text.Length() : kNameLength;
    std::memcpy(name, text.c_str(), static_cast<size_t>(n));
}

void InitInstrHeader(vInstrHeader& header) {
    header = vInstrHeader{};
    // Value initialization leaves the map all zero, which would send every key to key 0.
    for (int32_t k = 0; k < vInstrHeader::kKeyCount; ++k) header.keyMap[k] = static_cast<uint8_t>(k);
}
