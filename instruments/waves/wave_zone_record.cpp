/*
 * Packs a zone record into its 68-byte image and unpacks it again, with both methods using the
 * same fixed offsets. The last field shows the fit: 28 reserved bytes from offset 40 end at 68.
 */
#include "wave_zone_record.h"

#include "storage/packed/record_image.h"

void vWaveZoneRecord::WriteTo(uint8_t (&bytes)[kSize]) const {
    RecordImage out(bytes);
    out.PutU16(0, size);
    out.PutU16(2, reserved2);
    out.PutI32(4, id);
    out.PutI32(8, nextId);
    out.PutI32(12, loopType);
    out.PutI32(16, loopEnabled);
    out.PutI32(20, word20);
    out.PutI32(24, start);
    out.PutI32(28, loopStart);
    out.PutI32(32, end);
    out.PutI32(36, sustain);
    out.PutBytes(40, reserved40, sizeof reserved40);
}

// The stored size field is not taken over, so size keeps its value.
void vWaveZoneRecord::ReadFrom(const uint8_t* bytes, size_t length) {
    uint8_t image[kSize];
    OverlayStored(*this, bytes, length, image);
    const RecordImage in(image);
    reserved2 = in.U16(2);
    id = in.I32(4);
    nextId = in.I32(8);
    loopType = in.I32(12);
    loopEnabled = in.I32(16);
    word20 = in.I32(20);
    start = in.I32(24);
    loopStart = in.I32(28);
    end = in.I32(32);
    sustain = in.I32(36);
    in.Bytes(40, reserved40, sizeof reserved40);
}
