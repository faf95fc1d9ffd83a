// Instruments in the chunk stream: the byte image, a full round trip, record size
// variants, and damaged streams refused with the instrument untouched.
#include "chunk_helpers.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/instr_profile.h"
#include "instruments/model/model_helpers.h"
#include "storage/files/dfile.h"
#include "storage/files/file_bytes.h"
#include "storage/files/read_only_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// An instrument with two profiles (one curve edited) and a mono and a stereo sample.
void FillInstrument(vInstr& instr) {
    instr.SetName("Grand");
    instr.header.gain = 0.5f;
    // Pair 3 comes back as outputIndex 6 after a load, which the round trip checks.
    instr.header.outputPair = 3;
    instr.header.keyMap[60] = 72;
    // A reserved byte is set so that the byte comparison of two saves shows whether unused parts
    // of the header survive.
    instr.header.reserved197[14] = 0x5A;
    instr.GetOrCreateProfile(0, "main");
    vInstr::vProf* soft = instr.GetOrCreateProfile(5, "soft");
    soft->record.glideSpeed = 0.25f;
    vParamCurve* pitch = soft->GetCurve(vInstr::vProf::kPitch);
    pitch->InsertPoint(1.0f, -3.0f);
    pitch->SetZone(1, 7, 0.5f, 1.0f, 1.5f, 1);
    vSample* mono = MakeRampSample(100);
    mono->header.index = 0;
    mono->header.SetName("low");
    mono->PrepareData(kG);
    // This is the second zone of the mono sample, next to the one it already has; the size
    // arithmetic for its chunk therefore counts two zones and the stereo sample's only one.
    mono->GetOrCreateZone(0, 1, 1, 10, 20, 90, 1);
    vSample* stereo = MakeRampSample(20, 2);
    // Index 4 with only two samples leaves a gap, so finding it after a load shows that samples
    // are looked up by stored index and not by position.
    stereo->header.index = 4;
    stereo->PrepareData(kG);
    instr.AddSample(mono);
    instr.AddSample(stereo);
}

// What a target held before a load, to see that a refused load leaves it.
void FillTarget(vInstr& target) {
    target.SetName("Before");
    // Profile 2 and sample 1 use indexes FillInstrument leaves free, so anything left over from
    // the target is visible after a successful load.
    target.GetOrCreateProfile(2, "old");
    vSample* sample = MakeRampSample(10);
    sample->header.index = 1;
    sample->PrepareData(kG);
    target.AddSample(sample);
}

// A failed ASSERT here returns only from this helper; the calling test goes on.
void ExpectTargetUntouched(const vInstr& target) {
    EXPECT_EQ(target.GetName(), AnsiString("Before"));
    EXPECT_EQ(target.profiles.GetCount(), 1);
    ASSERT_NE(target.GetProfile(2), nullptr);
    ASSERT_NE(target.GetSample(1), nullptr);
    // The guard frames come first, so frame 9, the last of ten, sits at kG + 9.
    EXPECT_EQ(target.GetSample(1)->leftData[kG + 9], RampValue(0, 9));
}

ChunkBytes SavedInstrument(vInstr& instr, bool withSamples = true) {
    return Saved([&](xFile& file) { EXPECT_EQ(instr.SaveToFile(file, withSamples), 1); });
}

TEST(InstrChunk, EmptyInstrumentIsHeaderAndTerminators) {
    vInstr instr;
    const ChunkBytes bytes = SavedInstrument(instr, false);
    ASSERT_EQ(bytes.size(), 220u);
    EXPECT_EQ(U16At(bytes, 0), 1);
    // The size field counts its own 4 bytes and the 212-byte header, but neither the 2-byte tag
    // before it nor the 2-byte terminator after it: 4 + 212 = 216, in a stream of 220 bytes.
    EXPECT_EQ(U32At(bytes, 2), 216u);
    uint8_t header[vInstrHeader::kSize];
    instr.header.WriteTo(header);
    EXPECT_TRUE(std::equal(header, header + sizeof header, bytes.begin() + 6));
    EXPECT_EQ(U16At(bytes, 218), 0);
}

TEST(InstrChunk, AFileThatRefusesWritesIsReportedAndKept) {
    testing_support::TempDir temp;
    const std::string path = temp.file("busy.qdi");
    ReadOnlyFile busy(path);
    ASSERT_TRUE(busy.Busy());
    const std::string before = ReadBytes(path);
    dFile file;
    // Assign reports success as 0, while SaveToFile reports it as 1 and failure as 0.
    ASSERT_EQ(file.Assign(path.c_str()), 0);
    vInstr instr;
    EXPECT_EQ(instr.SaveToFile(file, true), 0);
    file.Close();
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(InstrChunk, SamplesAreWrittenOnlyWhenAsked) {
    vInstr instr;
    FillInstrument(instr);
    const ChunkBytes without = SavedInstrument(instr, false);
    const ChunkBytes with = SavedInstrument(instr, true);
    // Two sample chunks: header, wave data, zones, terminators.
    const size_t mono = 6 + 88 + (6 + 400 + 2) + 2 * 76 + 2;
    // Two channels of 20 four-byte frames make 160 bytes; guard frames are not stored. A zone
    // takes 76 bytes: tag and size 6, record 68, terminator 2. The sums are 656 for mono and 340
    // for stereo.
    const size_t stereo = 6 + 88 + (6 + 160 + 2) + 76 + 2;
    EXPECT_EQ(with.size(), without.size() + mono + stereo);
    EXPECT_EQ(U32At(with, 2), with.size() - 4);
    EXPECT_EQ(U32At(without, 2), without.size() - 4);
}

TEST(InstrChunk, RoundTripReplacesEverythingAndWritesTheSameBytes) {
    vInstr source;
    FillInstrument(source);
    const ChunkBytes bytes = SavedInstrument(source);

    OwnerStandIn owner;
    vInstr target(&owner);
    target.reach.Mark();  // a voice has played it
    FillTarget(target);
    ASSERT_EQ(target.LoadFromFile(*FileOf(bytes)), 1);

    // One stop covers every sample replaced.
    EXPECT_EQ(owner.stopped, std::vector<vInstr*>{&target});
    EXPECT_TRUE(owner.detached.empty());
    EXPECT_EQ(target.GetName(), AnsiString("Grand"));
    EXPECT_EQ(target.outputIndex, 6);
    EXPECT_EQ(target.GetProfile(2), nullptr);
    ASSERT_NE(target.GetProfile(5), nullptr);
    EXPECT_EQ(target.GetProfile(5)->owner, &target);
    // The curve starts with two points and FillInstrument inserts a third.
    EXPECT_EQ(target.GetProfile(5)->GetCurve(vInstr::vProf::kPitch)->PointCount(), 3);
    ASSERT_NE(target.GetSample(4), nullptr);
    EXPECT_EQ(target.GetSample(4)->owner, &target);
    EXPECT_EQ(target.GetSample(4)->rightData[kG + 19], RampValue(1, 19));
    EXPECT_EQ(target.GetSample(0)->leftData[kG - 3], RampValue(0, 3));  // guards mirrored
    EXPECT_EQ(target.GetSample(0)->FindZone(1)->record.loopStart, 20);
    // Saving the loaded instrument again covers the fields not checked one by one above.
    EXPECT_EQ(SavedInstrument(target), bytes);
}

// The header record's size field decides how much of it is read; the children follow it.
TEST(InstrChunk, HeaderSizeFieldVariants) {
    vInstr source;
    FillInstrument(source);
    const ChunkBytes bytes = SavedInstrument(source, false);
    struct Case {
        uint16_t size;
        float gain;        // offset 64
        uint8_t key60;     // offset 128
    };
    // Size 250 covers the whole header plus 38 bytes to skip. Size 100 reaches the gain at offset
    // 64 but not the key map entry at 128, which keeps its default of 60. Size 1 is smaller than
    // the size field itself, so nothing after that field is read and even the name stays.
    for (const Case c : {Case{250, 0.5f, 72}, Case{100, 0.5f, 60}, Case{1, 1.0f, 60}}) {
        SCOPED_TRACE(c.size);
        // The chunk's tag and size are copied unchanged, so the stored size no longer matches the
        // variant's length; the load has to succeed all the same.
        ChunkBytes variant(bytes.begin(), bytes.begin() + 6);
        StreamBuilder record;
        // The test for more than 2 is needed because 1 - 2 would turn into a huge size_t and the
        // minimum would then pick all 210 bytes.
        record.U16(c.size).Raw(bytes.data() + 8, std::min<size_t>(c.size > 2 ? c.size - 2 : 0, 210));
        if (c.size > 212) record.Zeros(c.size - 212);
        variant.insert(variant.end(), record.bytes.begin(), record.bytes.end());
        variant.insert(variant.end(), bytes.begin() + 218, bytes.end());

        vInstr target;
        target.SetName("Before");
        ASSERT_EQ(target.LoadFromFile(*FileOf(variant)), 1);
        EXPECT_EQ(target.header.size, 212);
        EXPECT_EQ(target.GetName(), AnsiString(c.size == 1 ? "Before" : "Grand"));
        EXPECT_EQ(target.header.gain, c.gain);
        EXPECT_EQ(target.header.keyMap[60], c.key60);
        // Both profiles are found only if reading resumes exactly where the record ends.
        EXPECT_EQ(target.profiles.GetCount(), 2);
    }
}

TEST(InstrChunk, DamagedStreamsAreRefusedAndTheInstrumentKept) {
    vInstr source;
    FillInstrument(source);
    const ChunkBytes bytes = SavedInstrument(source);
    const size_t firstProfile = 6 + 212;
    // Samples follow the profiles, so the first one begins where the final terminator stands in a
    // save without samples. The two asserts below confirm the offset by tag 2 and record size 88,
    // so a changed layout fails there instead of damaging some other byte.
    const size_t firstSample = SavedInstrument(source, false).size() - 2;
    ASSERT_EQ(U16At(bytes, firstSample), 2);
    ASSERT_EQ(U16At(bytes, firstSample + 6), 88);

    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int width;  // 2 or 4; 0 cuts the stream at `at`
    };
    // The first cut leaves tag, size and one header byte. The last case overwrites the size of the
    // wave chunk, which lies past the sample's 6 + 88 bytes and the wave chunk's own 2-byte tag.
    const Case cases[] = {
        {"seven bytes", 7, 0, 0},
        {"cut before the last terminator", bytes.size() - 2, 0, 0},
        {"another kind of chunk", 0, 2, 2},
        {"unknown child", firstProfile, 8, 2},
        {"sample header running past the data", firstSample + 6, 0xFFFF, 2},
        {"wave data running past the data", firstSample + 6 + 88 + 2, 0x7FFFFFF0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkBytes damaged = bytes;
        if (c.width == 0) damaged.resize(c.at);
        if (c.width == 2) PutU16At(damaged, c.at, static_cast<uint16_t>(c.value));
        if (c.width == 4) PutU32At(damaged, c.at, c.value);
        OwnerStandIn owner;
        vInstr target(&owner);
        FillTarget(target);
        EXPECT_EQ(target.LoadFromFile(*FileOf(damaged)), 0);
        ExpectTargetUntouched(target);
        EXPECT_TRUE(owner.stopped.empty());
    }
}

TEST(InstrChunk, EveryCutOfAStreamIsRefused) {
    vInstr source;
    source.GetOrCreateProfile(0, "main");
    vSample* sample = MakeRampSample(4);
    sample->PrepareData(kG);
    source.AddSample(sample);
    const ChunkBytes bytes = SavedInstrument(source);
    // The loop runs from an empty stream to one that lacks just its last byte. Each length needs a
    // new target and a new load, so the source is kept to one profile and four frames.
    for (size_t n = 0; n < bytes.size(); ++n) {
        vInstr target;
        FillTarget(target);
        ASSERT_EQ(target.LoadFromFile(*FileOf(ChunkBytes(bytes.begin(), bytes.begin() + n))), 0) << n;
        ExpectTargetUntouched(target);
    }
}

}  // namespace
