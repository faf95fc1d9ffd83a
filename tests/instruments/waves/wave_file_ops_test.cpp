// Whole-file wave operations: the format reader, the rewrites through a temporary file,
// and the block operations (gain, fades, loop cross-fade).
#include "instruments/waves/wave_file_ops.h"
#include "storage/files/read_fault.h"
#include "support/temp_dir.h"
#include "wave_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using testing_support::TempDir;
using namespace wave_test;

// A 16-bit file whose frame i of channel c holds (i + 1000 c) / 32768 before the gain.
std::string Ramp16(TempDir& dir, const std::string& name, uint16_t channels, int32_t frames,
                   std::vector<Bytes> chunks = {}) {
    WaveLayout layout;
    layout.channels = channels;
    layout.before = std::move(chunks);
    std::vector<int64_t> values;
    // Frames are interleaved, so the channel loop is the inner one. Doubling makes a gain of 0.5
    // land on whole numbers: frame 299 of channel 1 is stored as 2 * 1299 = 2598 and halves to
    // 1299 without rounding.
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c) values.push_back(2 * (i + 1000 * c));
    layout.data = Samples(values, 2);
    WriteBytes(dir.file(name), layout.Build());
    return dir.file(name);
}

// A file that cannot be opened gives an empty list, and kMustExist keeps a wrong name from being
// created as a new file.
std::vector<std::vector<float>> Frames(const std::string& path) {
    const auto stream = OpenWave(path, vWaveSourceBase::kMustExist);
    return stream ? ReadAll(*stream) : std::vector<std::vector<float>>{};
}

TEST(ReadWaveFormat, FormatOfAnExistingFile) {
    TempDir dir;
    vWaveFormat format;
    ASSERT_TRUE(ReadWaveFormat(Ramp16(dir, "f.wav", 2, 10).c_str(), format));
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.sampleRate, 44100u);
    // Asking for the format of a name that is not there must fail without creating it.
    EXPECT_FALSE(ReadWaveFormat(dir.file("missing.wav").c_str(), format));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.wav")));
    WriteBytes(dir.file("bad.wav"), Bytes(64, 'x'));
    EXPECT_FALSE(ReadWaveFormat(dir.file("bad.wav").c_str(), format));
}

TEST(RewriteWaveFile, InPlaceThroughATemporaryFile) {
    TempDir dir;
    // The loop chunk shows that a rewrite carries the loop into the new header: its end, 290, is
    // checked again below.
    const std::string path = Ramp16(dir, "f.wav", 2, 300, {Chunk("smpl", LoopBody(1, 0, 10, 290))});
    vWaveFormat format;
    ASSERT_TRUE(ReadWaveFormat(path.c_str(), format));
    // Source and destination are one path, so the frames must be complete in the temporary file
    // before it takes the source's place.
    ASSERT_TRUE(RewriteWaveFile(path.c_str(), format, path.c_str(), 0.5));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const auto stream = OpenWave(path);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLength(), 300);
    EXPECT_EQ(stream->loopBlock.loops[0].end, 290u);
    const auto frames = ReadAll(*stream);
    // Two blocks of 128 frames and a rest of 44, every frame halved.
    for (int32_t i : {0, 127, 128, 255, 256, 299}) {
        // The indices lie on both sides of the block borders at 128 and 256, where a wrong block
        // offset would show. Frame 128 is stored as 256 and halves to 128 / 32768; the values are
        // exact in a float, so plain equality holds.
        EXPECT_EQ(frames[0][i], static_cast<float>(i) / 32768) << i;
        EXPECT_EQ(frames[1][i], static_cast<float>(i + 1000) / 32768) << i;
    }
}

TEST(RewriteWaveFile, ToAnotherNameEveryChannel) {
    TempDir dir;
    const std::string source = Ramp16(dir, "four.wav", 4, 200);
    const Bytes before = ReadBytes(source);
    vWaveFormat format;
    ASSERT_TRUE(ReadWaveFormat(source.c_str(), format));
    ASSERT_TRUE(RewriteWaveFile(source.c_str(), format, dir.file("copy.wav").c_str(), 1.0));
    EXPECT_EQ(ReadBytes(source), before);
    EXPECT_EQ(Frames(dir.file("copy.wav")), Frames(source));
    // Whole files can be compared because this source holds no chunks but the format and the data:
    // 44 header bytes plus 200 frames * 4 channels * 2 bytes = 1644.
    EXPECT_EQ(ReadBytes(dir.file("copy.wav")), before);
}

TEST(RewriteWaveFile, FailuresLeaveTheFilesAsTheyWere) {
    TempDir dir;
    const std::string source = Ramp16(dir, "f.wav", 1, 50);
    const Bytes before = ReadBytes(source);
    const vWaveFormat format = vWaveFormat::Make(vWaveFormat::kPcm, 1, 44100, 16);
    // The temporary file cannot be made.
    std::filesystem::create_directory(source + ".tmp");
    // A directory holds the temporary file's name. The gain of 2.0 would change the samples, so
    // equal bytes afterwards show that the source was not written to directly.
    EXPECT_FALSE(RewriteWaveFile(source.c_str(), format, source.c_str(), 2.0));
    EXPECT_FALSE(WriteCrossFadeLoopWave(source.c_str(), format, source.c_str(), 0.3));
    EXPECT_EQ(ReadBytes(source), before);
    // A missing or unreadable source.
    WriteBytes(dir.file("dst.wav"), Bytes(3, 'd'));
    WriteBytes(dir.file("bad.wav"), Bytes(64, 'x'));
    EXPECT_FALSE(RewriteWaveFile(dir.file("missing.wav").c_str(), format, dir.file("dst.wav").c_str(), 1.0));
    EXPECT_FALSE(RewriteWaveFile(dir.file("bad.wav").c_str(), format, dir.file("dst.wav").c_str(), 1.0));
    EXPECT_FALSE(RewriteWaveFile(dir.file("bad.wav").c_str(), format, dir.file("bad.wav").c_str(), 1.0));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.wav")));
    // The three bytes survive, so a destination is not emptied before its source has proved
    // readable.
    EXPECT_EQ(ReadBytes(dir.file("dst.wav")), Bytes(3, 'd'));
    EXPECT_EQ(ReadBytes(dir.file("bad.wav")), Bytes(64, 'x'));
    // A source whose read fails, or that ends early, in its frames: a recording normalised in
    // place stays as it was.
    std::filesystem::remove(source + ".tmp");
    for (const int error : {EIO, 0}) {
        // The fault sits at byte 104: 44 header bytes and 30 of the 50 two-byte frames. The header
        // therefore reads well and the failure comes in the middle of the samples.
        const ReadFault fault("f.wav", 44 + 2 * 30, error);
        EXPECT_FALSE(RewriteWaveFile(source.c_str(), format, source.c_str(), 2.0));
        EXPECT_FALSE(WriteCrossFadeLoopWave(source.c_str(), format, source.c_str(), 0.3));
        EXPECT_EQ(ReadBytes(source), before);
        EXPECT_FALSE(std::filesystem::exists(source + ".tmp"));
        // Without a hit the refusals above could have had another cause, and the test would prove
        // nothing about read errors.
        EXPECT_GT(fault.Hits(), 0);
    }
}

TEST(CrossFadeLoop, BlendsTheSamplesEndingAtTheLoopEnd) {
    std::vector<float> q(10000);
    // The sawtooth's period of 977 does not divide the loop length of 4000, so the frames being
    // blended differ: frame 5000 holds 115 / 977 and frame 9000 holds 207 / 977.
    for (size_t i = 0; i < q.size(); ++i) q[i] = static_cast<float>(i % 977) / 977;
    const std::vector<float> original = q;
    float* const list[] = {q.data(), nullptr};

    int32_t end = 9000;
    EXPECT_TRUE(CrossFadeLoop(list, 10000, 5000, 4096, end));
    EXPECT_EQ(end, 9000);
    // The frame k places before the end becomes (1 - w) * q[5000 - k] + w * q[9000 - k] with w = k
    // / 4096. At k = 0 that is q[5000] alone. The blend runs upwards from 4904, so frame 5000 was
    // already mixed, at k = 4000, and the jump back to it is still seamless.
    EXPECT_EQ(q[9000], q[5000]);  // 5000 itself was blended on the way
    EXPECT_NE(q[5000], original[5000]);
    EXPECT_EQ(q[4904], original[4904]);
    const float w = 2048 / 4096.0f;
    // Halfway through, w is 0.5. Frame 2952 lies below the blended range that starts at 4904, so
    // its original value is the one mixed in.
    EXPECT_EQ(q[9000 - 2048], (1 - w) * original[5000 - 2048] + w * original[9000 - 2048]);
    for (size_t i = 0; i < q.size(); ++i) {
        if (i < 4904 || i > 9000) {
            ASSERT_EQ(q[i], original[i]) << i;
        }
    }

    q = original;
    end = 9000;
    CrossFadeLoop(list, 10000, 100, 4096, end);
    // Only 100 frames precede the loop start, so the blend covers 8900 to 9000. The weight still
    // divides by 4096, which makes it about 0.024 at frame 8900: the mix begins there with mostly
    // original[0].
    const float w100 = 100 / 4096.0f;
    EXPECT_EQ(q[8900], (1 - w100) * original[0] + w100 * original[8900]);
    EXPECT_EQ(q[9000], original[100]);
    for (size_t i = 0; i < q.size(); ++i) {
        if (i < 8900 || i > 9000) {
            ASSERT_EQ(q[i], original[i]) << i;
        }
    }

    q = original;
    end = 12000;
    CrossFadeLoop(list, 10000, 20000, 4096, end);  // a loop start past the buffer blends nothing
    // The end is an in-out argument: 12000 is past the 10000 frames and comes back as the last
    // index, 9999, even though nothing is blended.
    EXPECT_EQ(end, 9999);
    EXPECT_EQ(q, original);
}

TEST(BlockOperations, FadesAndGain) {
    float a[] = {1, 1, 1, 1, 1}, b[] = {2, 2, 2, 2, 2};
    float* const list[] = {a, b, nullptr};
    ApplyFade(list, false, 4);
    // With false the factor falls as 1 - i / 4. Frame 4 is past the fade and keeps its value, so
    // what follows a fade-out is not silenced.
    EXPECT_EQ(std::vector<float>(a, a + 5), (std::vector<float>{1, 0.75f, 0.5f, 0.25f, 1}));
    EXPECT_EQ(std::vector<float>(b, b + 5), (std::vector<float>{2, 1.5f, 1, 0.5f, 2}));
    ApplyFade(list, true, 4);
    // With true the factor rises as i / 4 and works on the faded samples: 0.75 * 0.25 = 0.1875,
    // 0.5 * 0.5 = 0.25.
    EXPECT_EQ(std::vector<float>(a, a + 4), (std::vector<float>{0, 0.1875f, 0.25f, 0.1875f}));
    MultiplyChannelBuffers(list, 2, 4.0);
    // The gain covers two frames, so frame 1 becomes 0.1875 * 4 = 0.75 while frame 2 stays 0.25.
    EXPECT_EQ(std::vector<float>(a, a + 3), (std::vector<float>{0, 0.75f, 0.25f}));
    EXPECT_EQ(b[1], 1.5f);
}

TEST(WriteCrossFadeLoopWave, LoopFromTheSourceOrItsLastSeconds) {
    TempDir dir;
    // With its own loop.
    std::vector<float> wave(12000);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<float>(i % 333) / 333;
    vWaveLoopBlock loop;
    loop.SetPresent(1);
    loop.loops[0].type = vWaveLoop::kAlternating;
    loop.loops[0].start = 5000;
    loop.loops[0].end = 9000;
    const vWaveFormat format = vWaveFormat::Make(vWaveFormat::kFloat, 1, 44100, 32);
    const std::string looped = dir.file("looped.wav");
    ASSERT_TRUE(WriteWave(looped, format, {wave}, &loop));
    // A loop in the source takes precedence over the 0.3 seconds: its range is kept, but its type
    // changes from alternating to forward, the direction the blend is made for.
    ASSERT_TRUE(WriteCrossFadeLoopWave(looped.c_str(), format, looped.c_str(), 0.3));
    auto stream = OpenWave(looped);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->loopBlock.loopCount, 1u);
    EXPECT_EQ(stream->loopBlock.chunkSize, 60u);
    EXPECT_EQ(stream->loopBlock.loops[0].type, vWaveLoop::kForward);
    EXPECT_EQ(stream->loopBlock.loops[0].start, 5000u);
    EXPECT_EQ(stream->loopBlock.loops[0].end, 9000u);
    auto frames = ReadAll(*stream)[0];
    EXPECT_EQ(frames[9000], frames[5000]);
    EXPECT_NE(frames[9000], wave[9000]);
    EXPECT_EQ(frames[11000], wave[11000]);

    // Without one: the last 0.1 seconds; a file shorter than that loops from frame 0.
    wave.resize(10000);
    const std::string plain = dir.file("plain.wav");
    ASSERT_TRUE(WriteWave(plain, format, {wave}));
    ASSERT_TRUE(WriteCrossFadeLoopWave(plain.c_str(), format, dir.file("out.wav").c_str(), 0.1));
    stream = OpenWave(dir.file("out.wav"));
    ASSERT_NE(stream, nullptr);
    // 0.1 seconds at 44100 are 4410 frames, so the loop runs from 5590 to the last frame, 9999.
    EXPECT_EQ(stream->loopBlock.loops[0].start, 10000u - 4410);
    EXPECT_EQ(stream->loopBlock.loops[0].end, 9999u);
    ASSERT_EQ(stream->GetLength(), 10000);
    EXPECT_EQ(ReadAll(*stream)[0][9999], wave[10000 - 4410]);
    ASSERT_TRUE(WriteCrossFadeLoopWave(plain.c_str(), format, dir.file("short.wav").c_str(), 5.0));
    stream = OpenWave(dir.file("short.wav"));
    ASSERT_NE(stream, nullptr);
    // 5.0 seconds would be 220500 frames, more than the 10000 there are, so the start is held at 0
    // and does not go negative.
    EXPECT_EQ(stream->loopBlock.loops[0].start, 0u);
    EXPECT_EQ(stream->loopBlock.loops[0].end, 9999u);
}

}  // namespace
