/*
 * Pins the byte layout of two fixed-size little-endian records, the 56-byte curve record and the
 * 112-byte zone record. Fresh records are compared with hand-built images, then records with
 * distinct field values are written and checked slice by slice at their offsets. Reading such an
 * image into another record and writing it again must give the same bytes, reserved fields
 * included. Short, long and altered images show which bytes a read takes over.
 */
#include "instruments/curves/param_curve_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

// The array reference lets N be deduced from the image, but at + n is not checked against it, so
// callers must stay inside the record.
template <size_t N>
std::vector<uint8_t> Slice(const uint8_t (&image)[N], size_t at, size_t n) {
    return std::vector<uint8_t>(image + at, image + at + n);
}

TEST(CurveRecord, NewRecordImage) {
    uint8_t image[vCurveRecord::kSize];
    vCurveRecord().WriteTo(image);
    uint8_t expected[vCurveRecord::kSize] = {};
    expected[0] = 56;
    expected[8] = 1;                                     // mode 1
    expected[35] = 0x3F, expected[34] = 0x80;            // maximum 1.0f
    // As a double, 1.0 is 0x3FF0000000000000, stored low byte first from offset 40, so its two
    // non-zero bytes land at 46 and 47.
    expected[47] = 0x3F, expected[46] = 0xF0;            // time scale 1.0
    EXPECT_EQ(0, std::memcmp(image, expected, sizeof image));
}

TEST(CurveRecord, FieldsAtTheirOffsets) {
    vCurveRecord r;
    // The size is written as the field holds it, not as kSize: 0x1234 comes out as 34 12.
    r.size = 0x1234;
    r.reserved2[0] = 0xAA;
    r.mode = -2;
    r.zoneOverride = 0x01020304;
    r.flags = vCurveRecord::kSustain | vCurveRecord::kLoop;
    r.reserved25[2] = 0xBB;
    r.minimum = -8.0f;
    r.maximum = 8.0f;
    r.reserved36[3] = 0xCC;
    r.timeScale = 2.0;
    r.tempoLock = 0.5f;
    r.tag = 11;
    r.reserved54[1] = 0xDD;
    uint8_t image[vCurveRecord::kSize];
    r.WriteTo(image);

    EXPECT_EQ(Slice(image, 0, 8), Bytes({0x34, 0x12, 0xAA, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(image, 8, 4), Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Slice(image, 12, 8), Bytes({0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(image, 20, 4), Bytes({0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(Slice(image, 24, 4), Bytes({0x05, 0, 0, 0xBB}));
    EXPECT_EQ(Slice(image, 28, 8), Bytes({0, 0, 0x00, 0xC1, 0, 0, 0x00, 0x41}));
    EXPECT_EQ(Slice(image, 36, 4), Bytes({0, 0, 0, 0xCC}));
    EXPECT_EQ(Slice(image, 40, 8), Bytes({0, 0, 0, 0, 0, 0, 0, 0x40}));
    EXPECT_EQ(Slice(image, 48, 4), Bytes({0, 0, 0x00, 0x3F}));
    EXPECT_EQ(Slice(image, 52, 4), Bytes({11, 0, 0, 0xDD}));

    // The second image catches what the slices can't: a field written at its offset but not read
    // back from there.
    vCurveRecord back;
    back.ReadFrom(image, sizeof image);
    uint8_t again[vCurveRecord::kSize];
    back.WriteTo(again);
    EXPECT_EQ(0, std::memcmp(image, again, sizeof image));
    EXPECT_EQ(back.tag, 11);
    EXPECT_DOUBLE_EQ(back.timeScale, 2.0);
}

TEST(CurveRecord, UnusedBytesAreIgnoredAndShortImagesKeepTheRest) {
    uint8_t image[vCurveRecord::kSize];
    vCurveRecord stored;
    stored.mode = 7;
    stored.tag = 12;
    stored.WriteTo(image);
    std::memset(image + 12, 0x5A, 8);  // the unused bytes carry nothing back
    vCurveRecord full;
    full.ReadFrom(image, sizeof image);
    uint8_t written[vCurveRecord::kSize];
    full.WriteTo(written);
    EXPECT_EQ(Slice(written, 12, 8), std::vector<uint8_t>(8, 0));

    // A shorter image ends inside the record: what it does not reach stays as it was.
    vCurveRecord partial;
    partial.tag = 13;
    partial.maximum = 4.0f;
    // Thirty bytes cover mode at offset 8 and stop two bytes into minimum at 28. Maximum at 32 and
    // tag at 52 are not reached, so they keep 4.0 and 13.
    partial.ReadFrom(image, 30);
    EXPECT_EQ(partial.mode, 7);
    EXPECT_EQ(partial.tag, 13);
    EXPECT_FLOAT_EQ(partial.maximum, 4.0f);
    EXPECT_FLOAT_EQ(partial.minimum, 0.0f);

    // A longer image gives up its first 56 bytes only.
    std::vector<uint8_t> longer(image, image + sizeof image);
    longer.resize(80, 0xEE);
    vCurveRecord fromLonger;
    fromLonger.ReadFrom(longer.data(), longer.size());
    EXPECT_EQ(fromLonger.tag, 12);
}

TEST(ZoneRecord, NewRecordImage) {
    uint8_t image[vCZoneRecord::kSize];
    vCZoneRecord().WriteTo(image);
    uint8_t expected[vCZoneRecord::kSize] = {};
    expected[0] = 112;
    std::memset(expected + 8, 0xFF, 4);  // no next zone
    expected[20] = 1;                    // hold at the end
    EXPECT_EQ(0, std::memcmp(image, expected, sizeof image));
}

TEST(ZoneRecord, FieldsAtTheirOffsets) {
    vCZoneRecord r;
    r.reserved2 = 0x0102;
    r.id = 0xFFFE;
    r.nextId = 3;
    r.loopType = vCZoneRecord::kPingPong;
    r.enabled = 1;
    r.holdAtEnd = 0;
    r.startX = 1.0f;
    r.endX = 2.0f;
    r.reserved32 = -1.0f;
    r.reserved36 = 0.5f;
    r.startIndex = 4;
    r.endIndex = 5;
    r.loopX = 1.5f;
    r.loopIndex = 6;
    // Offset 56 + 55 = 111 is the last byte, so this value marks the end of the record.
    r.reserved56[55] = 0x77;
    uint8_t image[vCZoneRecord::kSize];
    r.WriteTo(image);

    EXPECT_EQ(Slice(image, 0, 4), Bytes({112, 0, 0x02, 0x01}));
    EXPECT_EQ(Slice(image, 4, 8), Bytes({0xFE, 0xFF, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Slice(image, 12, 12), Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(image, 24, 16), Bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x80, 0xBF, 0, 0, 0, 0x3F}));
    EXPECT_EQ(Slice(image, 40, 16), Bytes({4, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0xC0, 0x3F, 6, 0, 0, 0}));
    EXPECT_EQ(image[111], 0x77);

    vCZoneRecord back;
    back.ReadFrom(image, sizeof image);
    uint8_t again[vCZoneRecord::kSize];
    back.WriteTo(again);
    EXPECT_EQ(0, std::memcmp(image, again, sizeof image));

    vCZoneRecord partial;
    // Bytes 8 and 9 bring in 03 00, while the upper half keeps FF FF from the default -1, giving
    // 0xFFFF0003. The hold flag at offset 20 keeps its default 1 although the image holds 0.
    partial.ReadFrom(image, 10);  // the next zone id is cut in half
    EXPECT_EQ(partial.id, 0xFFFE);
    EXPECT_EQ(partial.nextId, static_cast<int32_t>(0xFFFF0003u));
    EXPECT_EQ(partial.holdAtEnd, 1u);
}

}  // namespace
