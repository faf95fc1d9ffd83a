// WAVE headers: what Open accepts and refuses, the chunk scan, the header as written, and
// the length changes of an open stream.
#include "support/temp_dir.h"
#include "wave_helpers.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;
using namespace wave_test;

// The last field tells whether Open should give a stream for the other three.
struct FormatCase {
    uint16_t tag;
    uint16_t bits;
    uint16_t channels;
    bool opens;
};

TEST(WaveOpen, FormatsAndChannelCounts) {
    // The accepted rows are integer samples of 8, 16 and 32 bits and floats of 32 bits. The
    // channel limits are tried on both sides: 32 opens, while 33 and 0 are refused.
    const FormatCase cases[] = {
        {1, 8, 1, true},    {1, 16, 2, true},  {1, 32, 4, true},  {3, 32, 32, true},
        {1, 24, 2, false},  {0xFFFE, 16, 2, false}, {3, 64, 1, false}, {1, 16, 33, false},
        {1, 16, 0, false},  {2, 16, 1, false}, {1, 4, 1, false},   {1, 40, 1, false},
    };
    TempDir dir;
    for (const FormatCase& c : cases) {
        WaveLayout layout;
        layout.tag = c.tag;
        layout.bits = c.bits;
        layout.channels = c.channels;
        // Five silent frames. The 4-bit row and the row without channels come to zero bytes here,
        // but their format alone must get them refused.
        layout.data = Bytes(static_cast<size_t>(c.channels) * (c.bits / 8) * 5, 0);
        const std::string path = dir.file("f.wav");
        WriteBytes(path, layout.Build());
        const auto stream = OpenWave(path);
        EXPECT_EQ(stream != nullptr, c.opens) << c.tag << " " << c.bits << " " << c.channels;
        if (!stream) continue;
        EXPECT_EQ(stream->GetChannels(), c.channels);
        EXPECT_EQ(stream->GetLength(), 5);
        // For example, four channels of 32 bits make 4 * 32 / 8 = 16 bytes a frame.
        EXPECT_EQ(stream->blockAlign, c.channels * c.bits / 8);
        EXPECT_EQ(stream->GetSampleRate(), 44100);
    }
}

TEST(WaveOpen, RefusesWhatIsNotAWaveFile) {
    TempDir dir;
    Bytes good = WaveLayout{}.Build();
    Bytes noRiff = good, noWave = good, noFmt = good;
    // Three copies of a good file are damaged in one byte: the outer id at 0, the form type at 8
    // and the id of the first chunk at 12.
    noRiff[0] = 'X';
    noWave[8] = 'X';
    noFmt[12] = 'X';
    WaveLayout shortFormat;
    // Fourteen bytes end just before the bits-per-sample field, so the sample width is unknown.
    shortFormat.formatSize = 14;
    WaveLayout zeroRate;
    zeroRate.rate = 0;
    // The cut files end inside a structure: 11 bytes is one short of the 12-byte RIFF header, and
    // 30 falls in the format body, which runs from byte 20 to 36.
    const Bytes cases[] = {{}, Bytes(good.begin(), good.begin() + 11), Bytes(good.begin(), good.begin() + 30),
                           noRiff, noWave, noFmt, shortFormat.Build(), zeroRate.Build()};
    for (size_t i = 0; i < std::size(cases); ++i) {
        WriteBytes(dir.file("bad.wav"), cases[i]);
        EXPECT_EQ(OpenWave(dir.file("bad.wav")), nullptr) << i;
    }
    EXPECT_EQ(OpenWave(dir.file("missing.wav"), vWaveSourceBase::kMustExist), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.wav")));
}

TEST(WaveOpen, FileWithoutDataChunkIsRefused) {
    TempDir dir;
    WaveLayout layout;
    layout.withData = false;
    // The scan has a chunk to step over and then meets the end of the file, which must end it with
    // a refusal.
    layout.before = {Chunk("LIST", Bytes(10, 1))};
    WriteBytes(dir.file("f.wav"), layout.Build());
    EXPECT_EQ(OpenWave(dir.file("f.wav")), nullptr);
}

TEST(WaveOpen, FrameCountStaysWithinTheBytesHeld) {
    TempDir dir;
    WaveLayout layout;
    layout.channels = 2;
    layout.data = Bytes(4 * 10 + 2, 7);  // ten frames and part of one
    // The declared size would mean 1000000 frames of four bytes. The length comes from the 42
    // bytes present, 42 / 4 = 10 with the partial frame dropped, while dataSize keeps the declared
    // number.
    layout.dataSize = 4000000;
    WriteBytes(dir.file("f.wav"), layout.Build());
    const auto stream = OpenWave(dir.file("f.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLength(), 10);
    EXPECT_EQ(stream->dataSize, 4000000u);
}

TEST(WaveOpen, FormatChunkSizesAreSkippedWhole) {
    TempDir dir;
    for (size_t size : {16u, 18u, 40u, 17u}) {
        WaveLayout layout;
        layout.formatSize = size;
        layout.data = Samples({1, 2, 3}, 2);
        WriteBytes(dir.file("f.wav"), layout.Build());
        const auto stream = OpenWave(dir.file("f.wav"));
        ASSERT_NE(stream, nullptr) << size;
        // The data begins after 20 bytes up to the format body, the body, its pad byte when the
        // size is odd, and the 8-byte data header. Size 17 gives 20 + 17 + 1 + 8 = 46, the same as
        // size 18.
        EXPECT_EQ(stream->dataOffset, static_cast<int32_t>(20 + size + size % 2 + 8)) << size;
        EXPECT_EQ(ReadAll(*stream)[0], (std::vector<float>{1 / 32768.0f, 2 / 32768.0f, 3 / 32768.0f}));
    }
}

TEST(WaveOpen, ChunkScanReadsLoopsAndSkipsOthers) {
    TempDir dir;
    WaveLayout layout;
    layout.data = Samples({5, 6}, 2);
    // The odd sizes 7 and 3 are each followed by a pad byte. A scan that ignored it would read the
    // next chunk's id one byte early and miss both the loop and the data.
    layout.before = {Chunk("junk", Bytes(7, 9)), Chunk("smpl", LoopBody(1, 1, 100, 200)), Chunk("LIST", Bytes(3, 1))};
    WriteBytes(dir.file("f.wav"), layout.Build());
    auto stream = OpenWave(dir.file("f.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->loopBlock.IsPresent());
    EXPECT_EQ(stream->loopBlock.chunkSize, 60u);
    EXPECT_EQ(stream->loopBlock.loopCount, 1u);
    EXPECT_EQ(stream->loopBlock.loops[0].type, 1u);
    EXPECT_EQ(stream->loopBlock.loops[0].start, 100u);
    EXPECT_EQ(stream->loopBlock.loops[0].end, 200u);
    // A 60-byte body is 36 bytes of fields and one record of 24, so the second record has to stay
    // zero.
    EXPECT_EQ(stream->loopBlock.loops[1].end, 0u);
    EXPECT_EQ(stream->GetLength(), 2);
    EXPECT_EQ(ReadAll(*stream)[0][1], 6 / 32768.0f);

    // A longer loop chunk gives its first 84 bytes; one after the data is never seen.
    Bytes longBody = LoopBody(2, 0, 1, 2, 100);
    longBody[80] = 0x33;  // loop record 1's play count, the last byte kept
    // Two records end at 36 + 2 * 24 = 84, so this byte is the first one dropped. The scan must
    // still skip all 100 body bytes, or it would not find the data behind them.
    longBody[84] = 0x44;
    layout.before = {Chunk("smpl", longBody)};
    WriteBytes(dir.file("f.wav"), layout.Build());
    stream = OpenWave(dir.file("f.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->loopBlock.loops[1].playCount, 0x33u);
    EXPECT_EQ(stream->GetLength(), 2);
    // The scan stops at the data chunk, so a loop stored behind it leaves the block marked as not
    // present.
    layout.before.clear();
    layout.after = {Chunk("smpl", LoopBody(1, 0, 1, 2))};
    WriteBytes(dir.file("f.wav"), layout.Build());
    stream = OpenWave(dir.file("f.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->loopBlock.IsPresent());
}

TEST(WaveOpen, ScanGivesUpAfterAHundredOtherChunks) {
    TempDir dir;
    // The two counts lie on either side of the limit: 99 skipped chunks still reach the data, 100
    // do not.
    for (int others : {99, 100}) {
        WaveLayout layout;
        layout.data = Samples({1}, 2);
        for (int i = 0; i < others; ++i) layout.before.push_back(Chunk("junk", {}));
        layout.before.push_back(Chunk("smpl", LoopBody(0, 0, 0, 0)));  // not counted
        WriteBytes(dir.file("f.wav"), layout.Build());
        EXPECT_EQ(OpenWave(dir.file("f.wav")) != nullptr, others < 100) << others;
    }
}

TEST(WaveWrite, HeadersAsWrittenAndEmptyFiles) {
    TempDir dir;
    const vWaveFormat format = vWaveFormat::Make(vWaveFormat::kPcm, 2, 48000, 16);
    ASSERT_TRUE(WriteWave(dir.file("plain.wav"), format, {{0.5f, -0.5f}, {0.25f, 1.0f}}));
    const Bytes plain = ReadBytes(dir.file("plain.wav"));
    ASSERT_EQ(plain.size(), 44u + 8);
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 4), Bytes({'R', 'I', 'F', 'F'}));
    // The RIFF size leaves out its own 8-byte header: 52 - 8 = 44.
    EXPECT_EQ(LeAt(plain, 4), 36u + 8);
    EXPECT_EQ(LeAt(plain, 16), 16u);
    EXPECT_EQ(LeAt(plain, 20, 2), 1u);
    EXPECT_EQ(LeAt(plain, 22, 2), 2u);
    EXPECT_EQ(LeAt(plain, 24), 48000u);
    EXPECT_EQ(LeAt(plain, 28), 192000u);
    EXPECT_EQ(LeAt(plain, 32, 2), 4u);
    EXPECT_EQ(LeAt(plain, 34, 2), 16u);
    EXPECT_EQ(Bytes(plain.begin() + 36, plain.begin() + 40), Bytes({'d', 'a', 't', 'a'}));
    EXPECT_EQ(LeAt(plain, 40), 8u);
    // The channels are interleaved, and 0.5 * 32768 = 16384. The full-scale 1.0 would be 32768,
    // which 16 bits cannot hold, so it is written as 32767.
    EXPECT_EQ(Samples({16384, 8192, -16384, 32767}, 2), Bytes(plain.begin() + 44, plain.end()));

    vWaveLoopBlock loop;
    loop.SetPresent(1);
    loop.loops[0].start = 1;
    loop.loops[0].end = 2;
    ASSERT_TRUE(WriteWave(dir.file("looped.wav"), format, {{0.5f}, {0.5f}}, &loop));
    const Bytes looped = ReadBytes(dir.file("looped.wav"));
    // A loop moves the data from 44 to 136, because its block takes a fixed 92 bytes between the
    // format and data chunks.
    ASSERT_EQ(looped.size(), 136u + 4);
    EXPECT_EQ(LeAt(looped, 4), 128u + 4);
    EXPECT_EQ(Bytes(looped.begin() + 36, looped.begin() + 40), Bytes({'s', 'm', 'p', 'l'}));
    EXPECT_EQ(LeAt(looped, 40), 60u);
    EXPECT_EQ(LeAt(looped, 72), 1u);
    EXPECT_EQ(LeAt(looped, 88), 1u);
    EXPECT_EQ(LeAt(looped, 92), 2u);
    // The room after the one loop is a padding chunk that chunk walkers step over.
    EXPECT_EQ(Bytes(looped.begin() + 104, looped.begin() + 108), Bytes({'J', 'U', 'N', 'K'}));
    // The loop chunk takes 8 + 60 bytes from 36 to 104. The padding's own header takes 8 more,
    // which leaves 16 of the 92 bytes for its body, and the data header follows at 128.
    EXPECT_EQ(LeAt(looped, 108), 16u);
    EXPECT_EQ(Bytes(looped.begin() + 112, looped.begin() + 128), Bytes(16, 0));
    EXPECT_EQ(LeAt(looped, 132), 4u);
    const auto reopened = OpenWave(dir.file("looped.wav"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->dataOffset, 136);
    EXPECT_EQ(reopened->loopBlock.loops[0].end, 2u);

    ASSERT_TRUE(WriteWave(dir.file("empty.wav"), format, {{}, {}}));
    ASSERT_TRUE(WriteWave(dir.file("empty-looped.wav"), format, {{}, {}}, &loop));
    EXPECT_EQ(ReadBytes(dir.file("empty.wav")).size(), 44u);
    EXPECT_EQ(ReadBytes(dir.file("empty-looped.wav")).size(), 136u);
    for (const char* name : {"empty.wav", "empty-looped.wav"}) {
        const auto stream = OpenWave(dir.file(name));
        ASSERT_NE(stream, nullptr) << name;
        EXPECT_EQ(stream->GetLength(), 0);
        EXPECT_TRUE(ReadAll(*stream)[0].empty());
    }
    // Both files hold zero frames, yet kMustExist refuses the bare 44-byte header and accepts the
    // 136-byte file with a loop. Without the flag both open.
    EXPECT_EQ(OpenWave(dir.file("empty.wav"), vWaveSourceBase::kMustExist), nullptr);
    EXPECT_NE(OpenWave(dir.file("empty-looped.wav"), vWaveSourceBase::kMustExist), nullptr);
}

TEST(WaveWrite, LoopBlockSizeStaysWithinTheBlock) {
    struct Case {
        uint32_t declared;
        uint32_t written;
        bool padded;
    };
    // An odd size is rounded up, 61 to 62. A size of 80 would leave 4 bytes, too few for a padding
    // header of 8, so the chunk grows to 84 and fills the block. Anything larger is held at 84,
    // which keeps WriteTo inside the image.
    for (const Case c : {Case{60, 60, true}, Case{36, 36, true}, Case{61, 62, true}, Case{80, 84, false},
                         Case{84, 84, false}, Case{108, 84, false}, Case{0xFFFFFFFF, 84, false}}) {
        vWaveLoopBlock block;
        block.SetPresent(1);
        block.chunkSize = c.declared;
        uint8_t image[vWaveLoopBlock::kSize];
        block.WriteTo(image);
        const Bytes bytes(image, image + sizeof image);
        EXPECT_EQ(LeAt(bytes, 4), c.written) << c.declared;
        if (c.padded) {
            EXPECT_EQ(Bytes(bytes.begin() + 8 + c.written, bytes.begin() + 12 + c.written), Bytes({'J', 'U', 'N', 'K'}));
            // The block is 92 bytes and the two chunk headers take 16, so a loop body of 62 leaves
            // 14 for the padding.
            EXPECT_EQ(LeAt(bytes, 12 + c.written), 92 - 16 - c.written) << c.declared;
        }
    }
}

TEST(WaveWrite, CreateReplacesAnOldFile) {
    TempDir dir;
    WriteBytes(dir.file("f.wav"), Bytes(1000, 'x'));
    vWaveSourceBase factory(vWaveFormat::Make(vWaveFormat::kFloat, 1, 22050, 32));
    std::unique_ptr<vWaveSourceBase> stream(factory.Open(dir.file("f.wav").c_str(), vWaveSourceBase::kCreate, false));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLength(), 0);
    EXPECT_EQ(stream->format.formatTag, vWaveFormat::kFloat);
    // The stream is ended before the file is measured. Of the old 1000 bytes nothing may remain
    // behind the new 44-byte header.
    stream.reset();
    EXPECT_EQ(ReadBytes(dir.file("f.wav")).size(), 44u);
}

std::vector<float> FirstChannelFrames(const std::string& path) {
    const auto stream = OpenWave(path);
    // The value -99 lies far outside the sample range, so a file that does not open cannot be
    // mistaken for an empty or silent one.
    return stream ? ReadAll(*stream)[0] : std::vector<float>{-99};
}

TEST(WaveWrite, SetLengthCutsExtendsOrSilences) {
    TempDir dir;
    const std::string path = dir.file("f.wav");
    const vWaveFormat format = vWaveFormat::Make(vWaveFormat::kPcm, 1, 44100, 8);
    const auto reset = [&] { ASSERT_TRUE(WriteWave(path, format, {{0.5f, 0.5f, 0.5f, 0.5f}})); };
    // The stream is local to the lambda, so it has been destroyed by the time the caller reads the
    // file back.
    const auto apply = [&](int32_t frames, bool fromStart) {
        auto stream = OpenWave(path);
        ASSERT_NE(stream, nullptr);
        stream->SetLength(frames, fromStart);
        EXPECT_FALSE(stream->writeFailed);
    };
    reset();
    apply(6, false);
    // With 8-bit mono one frame is one byte, so file sizes show frame counts directly. The value
    // 0.5 is exact at this width and survives the round trip.
    EXPECT_EQ(FirstChannelFrames(path), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(ReadBytes(path).size(), 44u + 6);
    reset();
    apply(2, false);
    EXPECT_EQ(FirstChannelFrames(path), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(ReadBytes(path).size(), 44u + 2);
    reset();
    // From the start means the old samples go too: three silent frames replace the four that were
    // there.
    apply(3, true);
    EXPECT_EQ(FirstChannelFrames(path), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(ReadBytes(path)[44], 128);  // 8-bit silence
}

TEST(WaveWrite, EndWriteGrowsTheHeaderOnlyPastTheOldEnd) {
    TempDir dir;
    const std::string path = dir.file("f.wav");
    const vWaveFormat format = vWaveFormat::Make(vWaveFormat::kPcm, 1, 44100, 16);
    ASSERT_TRUE(WriteWave(path, format, {{0.5f, 0.5f, 0.5f, 0.5f}}));
    auto stream = OpenWave(path);
    ASSERT_NE(stream, nullptr);
    float one[] = {-0.5f};
    float* const list[] = {one, nullptr};
    stream->BeginWrite(1);
    stream->writeFrames(list, 0, -1);
    stream->EndWrite();
    // Frame 1 lies inside the four existing frames, so the data size stays at 4 * 2 = 8 bytes.
    EXPECT_EQ(LeAt(ReadBytes(path), 40), 8u);
    // Starting at frame 5 leaves a gap at frame 4, which reads back as silence. The data then ends
    // after frame 5, so the size grows to 6 * 2 = 12.
    stream->BeginWrite(5);
    stream->writeFrames(list, 0, -1);
    stream->EndWrite();
    stream->Close();
    EXPECT_EQ(LeAt(ReadBytes(path), 40), 12u);
    EXPECT_EQ(FirstChannelFrames(path), (std::vector<float>{0.5f, -0.5f, 0.5f, 0.5f, 0, -0.5f}));
}

}  // namespace
