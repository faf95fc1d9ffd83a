// Byte images of the model's stored records: creation values at their offsets, every
// byte carried through a read and a write, and the rules for shorter and longer images.
#include "instruments/model/instr_header.h"
#include "instruments/model/profile_record.h"
#include "instruments/samples/sample_header.h"
#include "instruments/waves/wave_zone_record.h"
#include "model_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// WriteTo gets a bare array with nothing set beforehand, so the comparisons below hold only if it
// writes all kSize bytes, gaps between fields included.
template <class Record>
std::vector<uint8_t> Image(const Record& record) {
    uint8_t bytes[Record::kSize];
    record.WriteTo(bytes);
    return std::vector<uint8_t>(bytes, bytes + Record::kSize);
}

// A stored image whose every byte differs from its neighbours (and makes no float a NaN).
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    // The values stay within 0x10 to 0x3F: byte 0 is 0x10, byte 1 is 0x17, byte 7 is 0x10 + 49 %
    // 48 = 0x11. With a top byte of at most 0x3F, a little-endian float cannot have all its
    // exponent bits set.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(0x10 + (i * 7) % 0x30);
    return bytes;
}

// The fixture is empty and only carries the record type; each test of the suite runs once per type
// in StoredRecords.
template <class Record>
class StoredRecordTest : public testing::Test {};

using StoredRecords = testing::Types<vInstrHeader, vProfRecord, vSampleHeader, vWaveZoneRecord>;
TYPED_TEST_SUITE(StoredRecordTest, StoredRecords);

TYPED_TEST(StoredRecordTest, EveryByteAfterTheSizeFieldIsCarriedThrough) {
    const std::vector<uint8_t> stored = Pattern(TypeParam::kSize);
    TypeParam record;
    record.ReadFrom(stored.data(), stored.size());
    std::vector<uint8_t> expected = stored;
    // The stored size, 0x1710 in the pattern, does not come back: the write puts the record's own
    // size there. The sizes (212, 60, 88 and 68) fit in the low byte; a record of 256 bytes or
    // more would need the high byte set here too.
    expected[0] = static_cast<uint8_t>(TypeParam::kSize);
    expected[1] = 0;
    EXPECT_EQ(Image(record), expected);
}

TYPED_TEST(StoredRecordTest, ShortImageLeavesTheTailAndLongImageIsCut) {
    const TypeParam fresh;
    const std::vector<uint8_t> creation = Image(fresh);
    std::vector<uint8_t> stored = Pattern(TypeParam::kSize + 20);

    TypeParam shortened;
    // Ten bytes are the size field and eight more, and they may end inside a field: the zone
    // record's field at 8 takes 0x18 and 0x1F from the image and keeps its upper two creation
    // bytes, giving 0xFFFF1F18.
    shortened.ReadFrom(stored.data(), 10);
    std::vector<uint8_t> expected = creation;
    std::copy(stored.begin() + 2, stored.begin() + 10, expected.begin() + 2);
    EXPECT_EQ(Image(shortened), expected);

    TypeParam longer;
    longer.ReadFrom(stored.data(), stored.size());
    EXPECT_EQ(Image(longer).size(), TypeParam::kSize);
    EXPECT_EQ(ImageU16(Image(longer).data(), 0), TypeParam::kSize);
}

TEST(InstrHeaderImage, CreationValues) {
    vInstrHeader header;
    // A name set first shows that InitInstrHeader clears it: bytes 4 to 35 must come back zero.
    header.SetName("x");
    InitInstrHeader(header);
    const std::vector<uint8_t> image = Image(header);
    // A changed size stops the test here, before the unchecked indexing below, which goes up to
    // byte 211.
    ASSERT_EQ(image.size(), 212u);
    EXPECT_EQ(ImageU16(image.data(), 0), 212);
    EXPECT_EQ(ImageU16(image.data(), 2), 0xFFFF);
    for (size_t at = 4; at < 36; ++at) EXPECT_EQ(image[at], 0) << at;
    EXPECT_EQ(ImageU32(image.data(), 36), 0xFFFFFFFFu);
    EXPECT_EQ(ImageU32(image.data(), 40), 0xFFFFFFFFu);
    EXPECT_EQ(ImageU32(image.data(), 44), 0u);
    EXPECT_EQ(ImageF32(image.data(), 48), 0.0f);
    EXPECT_EQ(ImageU32(image.data(), 52), 8u);
    EXPECT_EQ(ImageU32(image.data(), 56), 0u);
    EXPECT_EQ(ImageU32(image.data(), 60), 0u);
    EXPECT_EQ(ImageF32(image.data(), 64), 1.0f);
    // An identity table of one byte per entry fills 68 to 195, and the zero tail starts right
    // after it.
    for (int k = 0; k < 128; ++k) EXPECT_EQ(image[68 + k], k);
    for (size_t at = 196; at < 212; ++at) EXPECT_EQ(image[at], 0) << at;
}

TEST(InstrHeaderImage, NameIsCutToItsFieldWithoutTerminator) {
    vInstrHeader header;
    header.SetName(AnsiString(std::string(40, 'n') + "tail"));
    EXPECT_EQ(header.GetName(), AnsiString(std::string(32, 'n')));
    // The shorter name goes over a field full of 'n', so the zero at 4 + 5 = 9 shows that the old
    // name does not run on behind it.
    header.SetName("Piano");
    const std::vector<uint8_t> image = Image(header);
    EXPECT_EQ(std::string(image.begin() + 4, image.begin() + 9), "Piano");
    EXPECT_EQ(image[9], 0);
}

TEST(ProfileRecordImage, CreationValues) {
    const std::vector<uint8_t> image = Image(vProfRecord{});
    ASSERT_EQ(image.size(), 60u);
    EXPECT_EQ(ImageU16(image.data(), 0), 60);
    EXPECT_EQ(image[2], 255);
    EXPECT_EQ(ImageF32(image.data(), 12), 0.0f);
    EXPECT_EQ(ImageF32(image.data(), 20), 0.5f);
    EXPECT_EQ(image[24], 255);
    EXPECT_EQ(ImageF32(image.data(), 28), 0.0f);
    EXPECT_EQ(ImageF32(image.data(), 32), 1.0f);
    EXPECT_EQ(image[36], 1);
    EXPECT_EQ(ImageU32(image.data(), 44), 0u);
    EXPECT_EQ(image[48], 0);
    EXPECT_EQ(ImageF32(image.data(), 52), 0.2f);
    EXPECT_EQ(ImageF32(image.data(), 56), 1.0f);
    // These are the first and last bytes of each stretch the checks above pass over: 3 to 11, 16
    // to 19, 25 to 27, 37 to 43 and 49 to 51.
    for (size_t at : {3u, 11u, 16u, 19u, 25u, 27u, 37u, 43u, 49u, 51u}) EXPECT_EQ(image[at], 0) << at;
}

TEST(SampleHeaderImage, CreationValues) {
    const std::vector<uint8_t> image = Image(vSampleHeader{});
    ASSERT_EQ(image.size(), 88u);
    EXPECT_EQ(ImageU16(image.data(), 0), 88);
    EXPECT_EQ(ImageU16(image.data(), 2), 0xFFFF);
    EXPECT_EQ(ImageU32(image.data(), 40), 44100u);
    EXPECT_EQ(ImageU32(image.data(), 44), 48u);
    EXPECT_EQ(ImageF32(image.data(), 48), 0.0f);
    EXPECT_EQ(ImageF32(image.data(), 52), 1.0f);
    EXPECT_EQ(ImageF32(image.data(), 56), 1.0f);
    EXPECT_EQ(ImageU32(image.data(), 60), 0x7F007F00u);  // key 0..127, velocity 0..127
    EXPECT_EQ(ImageU32(image.data(), 64), 0u);
    EXPECT_EQ(ImageU32(image.data(), 68), 1u);
    EXPECT_EQ(image[74], 0);
    EXPECT_EQ(ImageF32(image.data(), 84), 4.0f);
}

TEST(SampleHeaderImage, NameKeepsATerminatorAndFineTuneIsSigned) {
    vSampleHeader header;
    header.SetName(AnsiString(std::string(40, 's')));
    header.fineTune = -5;
    const std::vector<uint8_t> image = Image(header);
    EXPECT_EQ(header.GetName().Length(), 31);
    // The name field is 32 bytes from offset 8, so the terminator takes byte 39, just before the
    // value at 40.
    EXPECT_EQ(image[8 + 31], 0);
    // As a signed byte, -5 is stored as 256 - 5 = 251, or 0xFB.
    EXPECT_EQ(image[74], 0xFB);
    EXPECT_EQ(header.GetBaseNote(), 48);
}

TEST(ZoneRecordImage, CreationValues) {
    vWaveZoneRecord record;
    // The id is set by hand to show its place at offset 4; the other values are those of creation.
    record.id = 7;
    const std::vector<uint8_t> image = Image(record);
    ASSERT_EQ(image.size(), 68u);
    EXPECT_EQ(ImageU16(image.data(), 0), 68);
    EXPECT_EQ(ImageU32(image.data(), 4), 7u);
    EXPECT_EQ(ImageU32(image.data(), 8), 0xFFFFFFFFu);
    EXPECT_EQ(ImageU32(image.data(), 12), 0u);
    EXPECT_EQ(ImageU32(image.data(), 16), 0u);
    EXPECT_EQ(ImageU32(image.data(), 20), 1u);
    for (size_t at = 24; at < 68; ++at) EXPECT_EQ(image[at], 0) << at;
}

}  // namespace
