// Typed wave streams: the conversions of each format, the buffer lists of the read and
// write closures, random access and the peak overview.
#include "support/temp_dir.h"
#include "wave_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using testing_support::TempDir;
using namespace wave_test;

// Fails every comparison, so it shows where the clamp sends it: the tables expect the lowest
// stored value, not silence.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A stored value as the file holds it: 8-bit bytes unsigned, wider samples signed.
int64_t Signed(uint32_t raw, int bits) {
    if (bits == 8) return raw;
    // The cast restores the sign: 0x8000 becomes -32768, where the plain number would be 32768.
    if (bits == 16) return static_cast<int16_t>(raw);
    return static_cast<int32_t>(raw);
}

// `stored` is in the terms of Signed; 64 bits hold both the unsigned bytes and the signed 32-bit
// range.
struct WriteCase {
    uint16_t tag;
    uint16_t bits;
    float value;
    int64_t stored;
};

TEST(WaveConversion, WritingClampsAndCutsTowardsZero) {
    // In 8 bits 0.5 gives 0.5 * 128 + 128 = 192, and 1.0 would give 256 and is held at 255.
    // -0.0078 * 128 is -0.998, cut to 0 and stored as 128; rounding down would store 127. The
    // 32-bit range is symmetric, ending at 2130706432 on both sides.
    const WriteCase cases[] = {
        {1, 8, 1.0f, 255},         {1, 8, -1.0f, 0},           {1, 8, 0.0f, 128},
        {1, 8, 0.5f, 192},         {1, 8, 2.0f, 255},          {1, 8, kNaN, 0},
        {1, 8, -0.0078f, 128},     {1, 16, 1.0f, 32767},       {1, 16, -1.0f, -32768},
        {1, 16, 0.5f, 16384},      {1, 16, -3.0f, -32768},     {1, 16, kNaN, -32768},
        {1, 16, -0.00002f, 0},     {1, 32, 1.0f, 2130706432},  {1, 32, 2.0f, 2130706432},
        {1, 32, -1.0f, -2130706432}, {1, 32, kNaN, -2130706432}, {1, 32, 0.5f, 1065353216},
    };
    TempDir dir;
    for (const WriteCase& c : cases) {
        const std::string path = dir.file("f.wav");
        ASSERT_TRUE(WriteWave(path, vWaveFormat::Make(c.tag, 1, 44100, c.bits), {{c.value}}));
        const Bytes bytes = ReadBytes(path);
        // A 44-byte header and one sample: 45, 46 or 48 bytes. The odd 8-bit length shows that no
        // pad byte follows the data.
        ASSERT_EQ(bytes.size(), 44u + c.bits / 8);
        const uint32_t raw = LeAt(bytes, 44, c.bits / 8);
        EXPECT_EQ(Signed(raw, c.bits), c.stored) << c.bits << " bits, " << c.value;
    }
}

struct ReadCase {
    uint16_t bits;
    int64_t stored;
    float value;
};

TEST(WaveConversion, ReadingScalesToFullScale) {
    // 8-bit values are taken relative to 128 and divided by 128, so 255 reads as 127 / 128 and
    // full scale is reached only on the negative side. Reading does not clamp: the largest 32-bit
    // integer comes out slightly above 1.
    const ReadCase cases[] = {
        {8, 128, 0.0f},          {8, 0, -1.0f},          {8, 255, 127 / 128.0f},
        {16, 32767, 32767 / 32768.0f}, {16, -32768, -1.0f}, {32, 2130706432, 1.0f},
        {32, -2130706432, -1.0f}, {32, 2147483647, static_cast<float>(2147483647 / 2130706432.0)},
    };
    TempDir dir;
    for (const ReadCase& c : cases) {
        WaveLayout layout;
        layout.bits = c.bits;
        // The file is laid out by hand, so this test does not depend on the writing conversions
        // tested above.
        layout.data = Samples({c.stored}, c.bits / 8);
        WriteBytes(dir.file("f.wav"), layout.Build());
        const auto stream = OpenWave(dir.file("f.wav"));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ReadAll(*stream)[0][0], c.value) << c.bits << " bits, " << c.stored;
    }
    // Makes sure the last row of the table really covers a value beyond full scale.
    EXPECT_GT(static_cast<float>(2147483647 / 2130706432.0), 1.0f);
}

TEST(WaveConversion, FloatFilesKeepTheirValues) {
    TempDir dir;
    // A value beyond full scale and a tiny one: clamping or a detour through integers would change
    // them, and the comparison is exact.
    const std::vector<float> values = {0.3f, -2.5f, 1e-20f};
    ASSERT_TRUE(WriteWave(dir.file("f.wav"), vWaveFormat::Make(vWaveFormat::kFloat, 1, 44100, 32), {values}));
    const auto stream = OpenWave(dir.file("f.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadAll(*stream)[0], values);
}

// Writes frame 0 by overwriting, then adds `added` into the pending buffer's first place
// again (after a flush), which lands as frame 1.
int64_t AddedInto(uint16_t bits, float first, float added) {
    TempDir dir;
    const std::string path = dir.file("f.wav");
    // This object only carries the format; the stream that writes is the separate one Open
    // returns, owned here.
    vWaveSourceBase factory(vWaveFormat::Make(vWaveFormat::kPcm, 1, 44100, bits));
    std::unique_ptr<vWaveSourceBase> stream(factory.Open(path.c_str(), vWaveSourceBase::kCreate, false));
    float a[] = {first}, b[] = {added};
    // A buffer list holds one pointer per channel and ends with a null pointer.
    float* const listA[] = {a, nullptr};
    float* const listB[] = {b, nullptr};
    stream->BeginWrite(0);
    // The sign of the count picks the mode and its size the number of frames: -1 overwrites one
    // frame, 1 adds one.
    stream->writeFrames(listA, 0, -1);
    // Puts the next write back at the start of the pending buffer, where the first value still
    // lies. Without it the second write would add to a different place.
    stream->FlushWrites();
    stream->writeFrames(listB, 0, 1);
    stream->EndWrite();
    stream->Close();
    // Skips the header and frame 0, which holds `first` alone.
    const uint32_t raw = LeAt(ReadBytes(path), 44 + bits / 8, bits / 8);
    return Signed(raw, bits);
}

TEST(WaveConversion, AddingToStoredIntegers) {
    // 0.5 and 0.25 are 64 and 32 steps, and 96 above the midpoint of 128 is 224.
    EXPECT_EQ(AddedInto(8, 0.5f, 0.25f), 224);
    EXPECT_EQ(AddedInto(8, 0.75f, 0.5f), 255);  // the sum is clamped
    EXPECT_EQ(AddedInto(16, 0.5f, 0.25f), 24576);
    EXPECT_EQ(AddedInto(16, 0.75f, 0.5f), 32767);
    EXPECT_EQ(AddedInto(16, -0.5f, -2.0f), -32768);  // c alone out of range: as overwriting
    EXPECT_EQ(AddedInto(16, 0.5f, 2.0f), 32767);
    EXPECT_EQ(AddedInto(32, 0.5f, 0.25f), 1065353216 + 532676608);
    // The sum is held at the end of the integer range, not at the 2130706432 where overwriting
    // stops: twice 1598029824 would not fit in 32 bits.
    EXPECT_EQ(AddedInto(32, 0.75f, 0.75f), 2147483647);
}

TEST(WaveBuffers, SkippedChannelIsConsumed) {
    TempDir dir;
    WaveLayout layout;
    layout.channels = 2;
    // Three stereo frames: (1, 2), (3, 4) and (5, 6).
    layout.data = Samples({1, 2, 3, 4, 5, 6}, 2);
    WriteBytes(dir.file("f.wav"), layout.Build());
    const auto stream = OpenWave(dir.file("f.wav"));
    ASSERT_NE(stream, nullptr);
    float first[2] = {-1, -1}, second[2] = {-1, -1};
    float* const left[] = {first, kSkipChannel, nullptr};
    stream->LoadBlock(0, stream->streamBlockFrames, true);
    // Takes 1 and 3 for the left; 2 and 4 must be passed over too, or the second frame would start
    // with a right sample.
    stream->readFrames(left, 0, -2);
    EXPECT_EQ(first[0], 1 / 32768.0f);
    EXPECT_EQ(first[1], 3 / 32768.0f);
    float* const right[] = {kSkipChannel, second, nullptr};
    // The offset of 1 counts in the destination only, while the file position carries on at the
    // third frame. So second[1] receives 6 and second[0] keeps its -1.
    stream->readFrames(right, 1, -1);
    EXPECT_EQ(second[0], -1.0f);
    EXPECT_EQ(second[1], 6 / 32768.0f);
    // A positive count adds.
    stream->streamBlockStart = 0;
    // With the block start set back to 0, this loads the first frame again, whose right sample is
    // 2.
    stream->LoadBlock(0, stream->streamBlockFrames, true);
    stream->readFrames(right, 0, 1);
    EXPECT_EQ(second[0], -1.0f + 2 / 32768.0f);
}

TEST(WaveBuffers, FloatWritesMixExtraBuffersWhenAdding) {
    TempDir dir;
    const std::string path = dir.file("f.wav");
    vWaveSourceBase factory(vWaveFormat::Make(vWaveFormat::kFloat, 2, 44100, 32));
    std::unique_ptr<vWaveSourceBase> stream(factory.Open(path.c_str(), vWaveSourceBase::kCreate, false));
    ASSERT_NE(stream, nullptr);
    float b0[] = {1}, b1[] = {2}, b2[] = {3}, b3[] = {4}, zero[] = {0};
    float* const silence[] = {zero, zero, nullptr};
    float* const four[] = {b0, b1, b2, b3, nullptr};
    stream->BeginWrite(0);
    // Leaves zeros in the pending buffer, so that the sums of frame 1 start from a known value
    // after the flush.
    stream->writeFrames(silence, 0, -1);
    stream->FlushWrites();
    stream->writeFrames(four, 0, 1);   // frame 1: 0 + 1 + 3, 0 + 2 + 4
    stream->writeFrames(four, 0, -1);  // frame 2: only the first two buffers
    stream->EndWrite();
    stream->Close();
    const auto reread = OpenWave(path);
    ASSERT_NE(reread, nullptr);
    const auto frames = ReadAll(*reread);
    // ReadAll returns one list per channel, so this is the left channel over the three frames.
    EXPECT_EQ(frames[0], (std::vector<float>{0, 4, 1}));
    EXPECT_EQ(frames[1], (std::vector<float>{0, 6, 2}));
}

TEST(WaveBuffers, ReadsInManyStepsAcrossStreamingBlocks) {
    TempDir dir;
    std::vector<float> ramp(10000);
    // Each value times 32768 is the whole number 2 * i, at most 19998, so 16 bits hold the ramp
    // without loss and the final comparison can be exact.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 16384;
    ASSERT_TRUE(WriteWave(dir.file("f.wav"), vWaveFormat::Make(vWaveFormat::kPcm, 1, 44100, 16), {ramp}));
    const auto stream = OpenWave(dir.file("f.wav"));
    ASSERT_NE(stream, nullptr);
    std::vector<float> got(ramp.size());
    float* list[] = {got.data(), nullptr};
    // Called once only; any further block has to be fetched within readFrames.
    stream->LoadBlock(0, stream->streamBlockFrames, true);
    for (size_t at = 0; at < got.size(); at += 1000) {
        // The destination is moved by hand, since the offset passed below stays 0.
        list[0] = got.data() + at;
        stream->readFrames(list, 0, -1000);
    }
    EXPECT_EQ(got, ramp);
}

// The byte starts at 128 and must not pass 255, so `frames` can be 2560000 at most. The slow rise
// lets a test tell from a value which stretch of the file it came from.
std::unique_ptr<vWaveSourceBase> EightBitFile(TempDir& dir, int32_t frames, bool overview) {
    WaveLayout layout;
    layout.bits = 8;
    layout.data.resize(static_cast<size_t>(frames));
    // Rises by one step every 20000 frames from silence.
    for (int32_t i = 0; i < frames; ++i) layout.data[static_cast<size_t>(i)] = static_cast<uint8_t>(128 + i / 20000);
    WriteBytes(dir.file("long.wav"), layout.Build());
    return OpenWave(dir.file("long.wav"), 0, overview);
}

TEST(WaveAccess, SamplesOutsideTheFileAreZero) {
    TempDir dir;
    const auto stream = EightBitFile(dir, 50000, false);
    ASSERT_NE(stream, nullptr);
    // The cast is unchecked and holds only because the file has 8 bits; another width would need
    // another sample type.
    auto& typed = static_cast<vWaveSource<int8_t>&>(*stream);
    vWaveSource<int8_t>::vWaveChannelSource& channel = *typed.Channel(0);
    EXPECT_EQ(channel.GetSample(-1), 0);
    EXPECT_EQ(channel.GetSample(50000), 0);
    // GetSample returns the stored step relative to silence, unscaled: 45000 / 20000 = 2.
    EXPECT_EQ(channel.GetSample(45000), 2);
    EXPECT_EQ(typed.randomFirst, 45000);  // the block starts at the missed frame
    // Lies before the block just loaded, so going backwards must load again.
    EXPECT_EQ(channel.GetSample(20000), 1);
    EXPECT_EQ(typed.Channel(1), nullptr);
}

TEST(WaveOverview, BuiltFromSixHundredAndOneBlocks) {
    TempDir dir;
    constexpr int32_t kBlock = 1899;  // from the default d = 0.3 as a float
    // 1141298 frames, one too few: the block size is still worked out, but no entries are made.
    const auto below = EightBitFile(dir, 601 * kBlock - 1, true);
    ASSERT_NE(below, nullptr);
    auto& none = static_cast<vWaveSource<int8_t>&>(*below);
    EXPECT_EQ(none.overviewBlock, kBlock);
    EXPECT_TRUE(none.Channel(0)->overviewMax.empty());

    const auto at = EightBitFile(dir, 601 * kBlock, true);
    ASSERT_NE(at, nullptr);
    auto& built = static_cast<vWaveSource<int8_t>&>(*at);
    const auto& maxima = built.Channel(0)->overviewMax;
    // Entries end at frames 1900, 3799, 5698, ...: the first covers frames 0..1900, each
    // further one the block + 1 frames from the previous boundary on.
    const int32_t entries = (601 * kBlock - 1 - (kBlock + 1)) / kBlock + 1;
    // For 1141299 frames this is 1139398 / 1899 + 1 = 600 entries, counting only boundaries that
    // lie inside the file.
    ASSERT_EQ(maxima.size(), static_cast<size_t>(entries));
    EXPECT_EQ(maxima.front(), 0.0f);
    // The last boundary is frame 1139401, where the integer division gives 56. The file itself
    // ends at 57, in the frames after that boundary.
    const float lastMax = static_cast<float>((kBlock + 1 + kBlock * (entries - 1)) / 20000);
    EXPECT_EQ(maxima.back(), lastMax);
    float min = -1, max = -1;
    built.GetMinMax(0, min, max);
    EXPECT_EQ(max, 57.0f);  // the running values after the pass: up to the last frame

    // Drawn from the overview once a pixel covers more than a block.
    built.SetDisplayRatio(kBlock * 100, 100);
    EXPECT_FALSE(built.useOverview);
    // The quotient, 2^31, does not fit in 32 bits; the call has to cope with it and count it as a
    // large ratio.
    built.SetDisplayRatio(INT32_MIN, -1);
    EXPECT_TRUE(built.useOverview);
    built.SetDisplayRatio(0, 1);
    // 1900 frames a pixel, the first whole ratio above the block.
    built.SetDisplayRatio(kBlock * 100 + 100, 100);
    ASSERT_TRUE(built.useOverview);
    const int32_t last = static_cast<int32_t>(maxima.size() - 1);
    // Takes max before min, the other way round from GetMinMax above. The entries hold unscaled
    // steps and the getter divides by 128, giving 56 / 128.
    built.displayGetter(0, last * kBlock + 5, max, min);
    EXPECT_EQ(max, lastMax / 128);
    // Between two entries the value lies on the line joining them.
    const int32_t c = 9;  // entry 9 ends at frame 18991, entry 10 at 20890: one step up
    // Position 949 of 1899 between an entry of 0 and one of 1, so about 0.49974, in unscaled steps
    // unlike displayGetter.
    built.GetOverviewMinMax(0, c * kBlock + kBlock / 2, max, min);
    const float m0 = built.Channel(0)->overviewMax[static_cast<size_t>(c)];
    const float m1 = built.Channel(0)->overviewMax[static_cast<size_t>(c + 1)];
    EXPECT_NEAR(max, m0 + (m1 - m0) * (kBlock / 2) / static_cast<float>(kBlock), 1e-6);
    // With equal neighbours the check above would pass without any interpolation.
    EXPECT_NE(m0, m1);
}

}  // namespace
