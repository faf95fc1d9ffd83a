// Samples in the chunk stream: header size variants, the channel layout read from the
// wave data, samples without data, zones and text fields as stored.
#include "chunk_helpers.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/model_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr size_t kWaveAt = kHeaderAt + vSampleHeader::kSize;

ChunkBytes SavedSample(vSample& sample) {
    return Saved([&](xFile& file) { EXPECT_EQ(sample.SaveToFile(file), 1); });
}

TEST(SampleChunk, OneZoneMonoLayoutAndRoundTrip) {
    std::unique_ptr<vSample> sample(MakeRampSample(1000));
    sample->header.SetName("kick");
    sample->PrepareData(kG);
    const ChunkBytes bytes = SavedSample(*sample);
    ASSERT_EQ(bytes.size(), 6u + 4176 - 4 + 2);
    EXPECT_EQ(U32At(bytes, 2), 4176u);
    EXPECT_EQ(U32At(bytes, kHeaderAt + 64), 1256u);
    EXPECT_EQ(U32At(bytes, kWaveAt + 2), 4004u);

    vSample loaded;
    ASSERT_EQ(loaded.ReadUndoRecord(*FileOf(bytes), vFramesSource::kUsers), 1);
    EXPECT_EQ(loaded.GetName(), AnsiString("kick"));
    EXPECT_EQ(loaded.GetLength(), 1000);
    EXPECT_EQ(loaded.leftData, loaded.rightData);
    EXPECT_EQ(loaded.leftData[kG + 999], RampValue(0, 999));
    EXPECT_EQ(loaded.leftData[kG + 1000], RampValue(0, 998));  // trailing guard mirrored
    EXPECT_EQ(SavedSample(loaded), bytes);
}

// Size field 100: 86 bytes read, 12 skipped; size field 60: 58 bytes read, the last 28
// bytes of the header read over keep their values.
TEST(SampleChunk, HeaderSizeFieldVariants) {
    std::unique_ptr<vSample> source(MakeRampSample(8));
    source->header.rate = 22050;
    source->header.panMode = 2.0f;
    source->PrepareData(kG);
    const ChunkBytes bytes = SavedSample(*source);
    for (const uint16_t size : {uint16_t{100}, uint16_t{60}}) {
        SCOPED_TRACE(size);
        StreamBuilder stream;
        stream.Raw(bytes.data(), kHeaderAt).U16(size).Raw(bytes.data() + kHeaderAt + 2, std::min(size, uint16_t{88}) - 2);
        if (size > 88) stream.Zeros(size - 88u);
        stream.Raw(bytes.data() + kWaveAt, bytes.size() - kWaveAt);

        vSample loaded;
        loaded.header.storedLength = source->header.storedLength;
        loaded.header.panMode = 3.0f;
        ASSERT_EQ(loaded.ReadUndoRecord(*FileOf(stream.bytes), vFramesSource::kUsers), 1);
        EXPECT_EQ(loaded.header.size, 88);
        EXPECT_EQ(loaded.header.rate, 22050);
        EXPECT_EQ(loaded.header.panMode, size == 100 ? 2.0f : 3.0f);
        EXPECT_EQ(loaded.GetLength(), 8);
    }
}

// The wave data holds one or two channels of the header's frames; a sample has one or
// two channels whatever its header said.
TEST(SampleChunk, ChannelLayoutFollowsTheWaveData) {
    struct Case {
        int32_t arrays, headerChannels, channels;
        bool silentRight;
    };
    const Case cases[] = {{2, 2, 2, false}, {1, 2, 2, true}, {2, 4, 2, false}, {1, 0, 1, false}, {2, 1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arrays << " arrays, header " << c.headerChannels);
        std::unique_ptr<vSample> source(MakeRampSample(6, c.arrays));
        source->PrepareData(kG);
        source->header.channels = c.headerChannels;
        vSample loaded;
        ASSERT_EQ(loaded.ReadUndoRecord(*FileOf(SavedSample(*source)), vFramesSource::kUsers), 1);
        EXPECT_EQ(loaded.header.channels, c.channels);
        EXPECT_EQ(loaded.rightChannel != nullptr, c.channels == 2);
        if (c.channels == 2) {
            EXPECT_EQ(loaded.rightData[kG + 5], c.silentRight ? 0.0f : RampValue(1, 5));
        }
        EXPECT_EQ(loaded.leftData[kG + 5], RampValue(0, 5));
    }
}

TEST(SampleChunk, SampleWithoutDataKeepsItsStoredLength) {
    vSample unloaded;
    unloaded.header.storedLength = 1256;
    const ChunkBytes bytes = SavedSample(unloaded);
    EXPECT_EQ(U32At(bytes, kWaveAt + 2), 4u);

    std::unique_ptr<vSample> loaded(MakeRampSample(3));
    loaded->PrepareData(kG);
    ASSERT_EQ(loaded->ReadUndoRecord(*FileOf(bytes), vFramesSource::kUsers), 1);
    EXPECT_TRUE(loaded->IsUnloaded());
    EXPECT_EQ(loaded->leftData, nullptr);
    EXPECT_EQ(loaded->header.storedLength, 1256);
    EXPECT_EQ(loaded->GetZoneCount(), 0);
    EXPECT_EQ(SavedSample(*loaded), bytes);
}

TEST(SampleChunk, ZonesAndNameAsStored) {
    std::unique_ptr<vSample> source(MakeRampSample(50));
    source->PrepareData(kG);
    source->GetOrCreateZone(0, 9, 2, 5, 10, 40, 1)->record.reserved40[27] = 0x77;
    source->GetOrCreateZone(0, 3, 1, 1, 2, 3, 1);
    ChunkBytes bytes = SavedSample(*source);
    // Zone 3 gets an id the table cannot hold; a 32-byte name has no room for its end.
    const size_t zone3 = bytes.size() - 2 - 76 + 6;
    ASSERT_EQ(U16At(bytes, zone3), 68);
    PutU32At(bytes, zone3 + 4, 0x10000);
    std::fill(bytes.begin() + kHeaderAt + 8, bytes.begin() + kHeaderAt + 40, 'n');

    vSample loaded;
    ASSERT_EQ(loaded.ReadUndoRecord(*FileOf(bytes), vFramesSource::kUsers), 1);
    EXPECT_EQ(loaded.GetName(), AnsiString(std::string(31, 'n')));
    ASSERT_EQ(loaded.GetZoneCount(), 2);
    EXPECT_EQ(loaded.GetZone(1)->record.id, 9);
    EXPECT_EQ(loaded.FindZone(9)->record.loopType, 2);
    EXPECT_EQ(loaded.FindZone(9)->record.reserved40[27], 0x77);
    EXPECT_EQ(loaded.FindZone(3), nullptr);
}

TEST(SampleChunk, FramesAreReadAsPlayableValues) {
    const float stored[] = {0.5f, NAN, INFINITY, -INFINITY, -1e30f, 3.0f, 15.0f, 16.0f};
    const float loudest = vSample::kLoudestValue;
    const float read[] = {0.5f, 0.0f, 1.0f, -1.0f, -loudest, 3.0f, 15.0f, loudest};
    constexpr int32_t n = 8;
    std::unique_ptr<vSample> source(MakeSample(n, 2, [](int32_t, int32_t) { return 0.0f; }));
    source->PrepareData(kG);
    for (int32_t i = 0; i < n; ++i) {  // as another writer may have stored them
        source->leftChannel->data[kG + i] = stored[i];
        source->rightChannel->data[kG + i] = -stored[i];
    }
    vSample loaded;
    ASSERT_EQ(loaded.ReadUndoRecord(*FileOf(SavedSample(*source)), vFramesSource::kUsers), 1);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(loaded.leftData[kG + i], read[i]) << i;
        EXPECT_EQ(loaded.rightData[kG + i], -read[i]) << i;
    }
    EXPECT_EQ(loaded.leftData[kG - 1], 0.0f);  // the guard mirrors what was read
}

// A zone id makes a table as long as the id: the sample pays for it with what it stores.
TEST(SampleChunk, ZoneTablesAreBoundedByTheStream) {
    // 26 bytes: a header of no stored bytes and one zone record up to its id.
    StreamBuilder tiny;
    tiny.U16(2).U32(20).U16(0).U16(4).U32(10).U16(8).U16(0).U32(0xFFFE).U16(0).U16(0);
    ASSERT_EQ(tiny.bytes.size(), 26u);
    std::unique_ptr<vSample> sample(MakeRampSample(5));
    sample->PrepareData(kG);
    EXPECT_EQ(sample->ReadUndoRecord(*FileOf(tiny.bytes), vFramesSource::kUsers), 0);
    EXPECT_EQ(sample->GetLength(), 5);
    EXPECT_EQ(sample->zoneTable.count, 1);

    // 64 Ki frames of wave data pay for the same table.
    std::unique_ptr<vSample> large(MakeRampSample(65536));
    large->PrepareData(kG);
    large->GetOrCreateZone(0, 0xFFFE, 0, 0, 0, 10, 0);
    vSample loaded;
    ASSERT_EQ(loaded.ReadUndoRecord(*FileOf(SavedSample(*large)), vFramesSource::kUsers), 1);
    EXPECT_NE(loaded.FindZone(0xFFFE), nullptr);
}

TEST(SampleChunk, ShortFilesAndOtherChunksAreRefused) {
    std::unique_ptr<vSample> sample(MakeRampSample(5));
    sample->PrepareData(kG);
    vInstr instr;
    const ChunkBytes instrBytes = Saved([&](xFile& file) { instr.SaveToFile(file, false); });
    ChunkBytes sevenBytes = SavedSample(*sample);
    sevenBytes.resize(7);
    for (const ChunkBytes& bytes : {sevenBytes, instrBytes}) {
        EXPECT_EQ(sample->ReadUndoRecord(*FileOf(bytes), vFramesSource::kUsers), 0);
        EXPECT_EQ(sample->GetLength(), 5);
        EXPECT_EQ(sample->GetZoneCount(), 1);
    }
}

}  // namespace
