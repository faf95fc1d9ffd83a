// WAVE files into samples (vInstr::LoadWave), samples out as WAVE files
// (vSample::SaveWave) and the text fields that name them.
#include "instruments/chunks/text_field.h"
#include "instruments/model/model_helpers.h"
#include "storage/files/dfile.h"
#include "storage/files/mfile.h"
#include "support/temp_dir.h"
#include "wave_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace {

using testing_support::TempDir;
using namespace wave_test;

// A 16-bit file of `frames` frames; frame i of channel c holds i + 1000 c.
std::string RampFile(TempDir& dir, const std::string& name, uint16_t channels, int32_t frames,
                     std::vector<Bytes> chunks = {}, uint32_t rate = 22050) {
    // The default rate of 22050 differs from the layout's own 44100, so a sample showing 22050
    // must have taken it from the file.
    WaveLayout layout;
    layout.channels = channels;
    layout.rate = rate;
    layout.before = std::move(chunks);
    std::vector<int64_t> values;
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c) values.push_back(i + 1000 * c);
    layout.data = Samples(values, 2);
    const std::string path = dir.file(name);
    WriteBytes(path, layout.Build());
    return path;
}

// Dividing by 32768 is exact in a float, so loaded samples can be compared with plain equality.
float Ramp(int32_t i, int32_t c) { return static_cast<float>(i + 1000 * c) / 32768; }

TEST(LoadWave, ChannelsDataAndGuards) {
    TempDir dir;
    struct Case {
        uint16_t channels;
        int32_t stored;
        bool right;
    };
    // A sample stores at most two channels: of the four-channel file the first two are kept and
    // the others dropped.
    for (const Case c : {Case{1, 1, false}, Case{2, 2, true}, Case{4, 2, true}}) {
        vInstr instr;
        const std::string path = RampFile(dir, "piano.wav", c.channels, 300);
        // The null file object means the path is read, the null sample asks for a new one, and
        // frame limit 0 sets no limit.
        vSample* sample = instr.LoadWave(3, path.c_str(), nullptr, nullptr, 0);
        ASSERT_NE(sample, nullptr) << c.channels;
        EXPECT_EQ(sample->header.channels, c.stored);
        EXPECT_EQ(sample->rightChannel != nullptr, c.right);
        EXPECT_EQ(sample->GetLength(), 300);
        EXPECT_EQ(sample->header.rate, 22050);
        EXPECT_EQ(sample->header.index, 3);
        EXPECT_EQ(sample->GetName(), AnsiString("piano.wav"));
        EXPECT_EQ(sample->filePath, AnsiString(path.c_str()));
        EXPECT_EQ(instr.GetSample(3), sample);
        // The instrument had no name, so it takes that of the loaded sample; one that has a name
        // keeps it, as a later test shows.
        EXPECT_EQ(instr.GetName(), AnsiString("piano.wav"));
        EXPECT_EQ(sample->leftData[kG + 299], Ramp(299, 0));
        // A mono sample has no right channel of its own, yet rightData can still be read and gives
        // the left channel's frames.
        EXPECT_EQ(sample->rightData[kG + 7], Ramp(7, c.right ? 1 : 0));
        EXPECT_EQ(sample->leftData[kG - 5], Ramp(5, 0));  // leading guard mirrored
        // The trailing guard is mirrored about the last frame: five places past 299 holds frame
        // 294.
        EXPECT_EQ(sample->leftData[kG + 299 + 5], Ramp(294, 0));
        const vWaveZone* zone = sample->FindZone(0);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->record.loopType, 0);
        // Without a loop chunk the zone covers the whole sample, up to its last index 299.
        EXPECT_EQ(zone->record.end, 299);
    }
}

TEST(LoadWave, SamplerLoopBecomesZoneZero) {
    TempDir dir;
    struct Case {
        uint32_t loops;
        uint32_t waveType;
        int32_t loopType;
    };
    // A known wave loop type is stored one higher, so 0, 1 and 2 become 1, 2 and 3, and 0 is left
    // to mean no loop. The unknown type 7 becomes 0 but still hands over its range of 1000 to
    // 5000.
    for (const Case c : {Case{1, 0, 1}, Case{1, 1, 2}, Case{2, 2, 3}, Case{1, 7, 0}, Case{0, 0, 0}}) {
        vInstr instr;
        const std::string path = RampFile(dir, "loop.wav", 1, 6000, {Chunk("smpl", LoopBody(c.loops, c.waveType, 1000, 5000))});
        vSample* sample = instr.LoadWave(0, path.c_str(), nullptr, nullptr, 0);
        ASSERT_NE(sample, nullptr);
        const vWaveZone* zone = sample->FindZone(0);
        ASSERT_NE(zone, nullptr);
        // The file that declares two loops also gives a single zone, made from the first one.
        EXPECT_EQ(sample->GetZoneCount(), 1);
        EXPECT_EQ(zone->record.loopType, c.loopType) << c.loops << " " << c.waveType;
        EXPECT_EQ(zone->record.start, 0);
        // Without a loop the start is put in the middle, 2999 of 6000 frames, and the end on the
        // last frame, 5999.
        EXPECT_EQ(zone->record.loopStart, c.loops ? 1000 : 2999);
        EXPECT_EQ(zone->record.end, c.loops ? 5000 : 5999);
        EXPECT_EQ(zone->record.loopEnabled, 1);
        EXPECT_EQ(zone->record.sustain, 0);
        EXPECT_EQ(zone->record.word20, 1);
    }
}

TEST(LoadWave, NamesKeyRangesAndFrameLimits) {
    TempDir dir;
    vInstr instr;
    instr.SetName("Strings");
    const std::string path = RampFile(dir, "piano,C3,60.wav", 1, 500);
    vSample* first = instr.LoadWave(0, path.c_str(), nullptr, nullptr, 0);
    vSample* second = instr.LoadWave(1, path.c_str(), nullptr, nullptr, 100);
    vSample* third = instr.LoadWave(2, path.c_str(), nullptr, nullptr, vInstr::kReadNothing);
    ASSERT_TRUE(first && second && third);
    // The sample's name is the part of the file name before the first comma, so the fields after
    // it and the extension are left out.
    EXPECT_EQ(first->GetName(), AnsiString("piano"));
    EXPECT_EQ(instr.GetName(), AnsiString("Strings"));
    EXPECT_EQ(first->header.keyLow, 0);
    EXPECT_EQ(first->header.keyHigh, 127);
    // One file gives the range 0 to 127 as the first sample and 48 to 52 as the second, so the
    // range does not follow from the file name alone.
    EXPECT_EQ(second->header.keyLow, 48);
    EXPECT_EQ(second->header.keyHigh, 52);
    EXPECT_EQ(first->GetLength(), 500);
    EXPECT_EQ(second->GetLength(), 100);
    // kReadNothing still puts the sample in the table with its name and path; its data is what is
    // left unread.
    EXPECT_TRUE(third->IsUnloaded());
    EXPECT_EQ(third->GetName(), AnsiString("piano"));
    EXPECT_EQ(third->filePath, AnsiString(path.c_str()));
    EXPECT_EQ(instr.GetSample(2), third);
    EXPECT_EQ(instr.samples.GetCount(), 3);

    const std::string unnamed = RampFile(dir, ",x.wav", 1, 10);
    const std::string longName = RampFile(dir, std::string(40, 'n') + ".wav", 1, 10);
    // Nothing stands before the comma, so the name falls back to a fixed word.
    EXPECT_EQ(instr.LoadWave(3, unnamed.c_str(), nullptr, nullptr, 0)->GetName(), AnsiString("Untitled"));
    // Names are cut to 31 characters, so the 40 letters lose nine and the extension.
    EXPECT_EQ(instr.LoadWave(4, longName.c_str(), nullptr, nullptr, 0)->GetName(), AnsiString(std::string(31, 'n')));
}

TEST(LoadWave, RefusalsChangeNothing) {
    TempDir dir;
    vInstr instr;
    const std::string good = RampFile(dir, "good.wav", 1, 10);
    const std::string bad = dir.file("bad.wav");
    WriteBytes(bad, Bytes(100, 'x'));
    WaveLayout wide;
    wide.bits = 24;
    wide.data = Bytes(30, 0);
    const std::string wide24 = dir.file("wide.wav");
    WriteBytes(wide24, wide.Build());
    const std::string empty = RampFile(dir, "empty.wav", 1, 0);
    // Indices run from 0 to 127. These two calls name a good file, so the index alone is the
    // reason for the refusal.
    EXPECT_EQ(instr.LoadWave(128, good.c_str(), nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(instr.LoadWave(-1, good.c_str(), nullptr, nullptr, 0), nullptr);
    // The four files fail at different stages: no file, no WAVE header, an unsupported width of 24
    // bits, and a valid header with no frames.
    for (const std::string& refused : {dir.file("missing.wav"), bad, wide24, empty})
        EXPECT_EQ(instr.LoadWave(0, refused.c_str(), nullptr, nullptr, 0), nullptr) << refused;
    // Neither the table nor the instrument's name may change before the file has proved usable.
    EXPECT_EQ(instr.samples.GetCount(), 0);
    EXPECT_TRUE(instr.GetName().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.wav")));

    // A given sample keeps its name, stored path, data and zones, and stays in its table;
    // none of its voices is ended. So does one not read yet, whose file the path names.
    std::unique_ptr<vSample> chunkSample(MakeRampSample(40, 2));
    chunkSample->PrepareData(kG);
    mFile whole;
    ASSERT_EQ(chunkSample->SaveToFile(whole), 1);
    Bytes stored(static_cast<size_t>(whole.GetSize()));
    whole.Seek(0, 0);
    whole.Read(stored.data(), 1, static_cast<uint32_t>(stored.size()));
    vSample noData;
    mFile withoutData, cut;
    ASSERT_EQ(noData.SaveToFile(withoutData), 1);
    // Leaving out the last byte gives a chunk that starts well and breaks off at its very end, so
    // the refusal comes after nearly everything has been read.
    cut.Write(stored.data(), 1, static_cast<uint32_t>(stored.size() - 1));
    // The owner is declared before the instrument that is given its address, so it is destroyed
    // after it.
    OwnerStandIn owner;
    vInstr played(&owner);
    vSample* held = played.LoadWave(0, good.c_str(), nullptr, nullptr, 0);
    vSample* unread = played.LoadWave(1, good.c_str(), nullptr, nullptr, vInstr::kReadNothing);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(unread, nullptr);
    // An entry with a null file object names a file in the folder. The others hand over the object
    // with an empty path, and their text serves just as a label in the trace.
    for (const auto& [name, file] : {std::pair<const char*, mFile*>{"bad.wav", nullptr}, {"empty.wav", nullptr},
                                     {"a chunk without data", &withoutData}, {"a cut chunk", &cut}}) {
        SCOPED_TRACE(name);
        // Both states are tried: a sample with its data in memory, and one that has a name and
        // path but has not been read.
        for (vSample* into : {held, unread}) {
            const std::string path = file ? std::string() : dir.file(name);
            // The index is the one the sample already has, so the check below can tell that a
            // refusal left it in its place.
            EXPECT_EQ(played.LoadWave(into == held ? 0 : 1, path.c_str(), file, into, 0), nullptr);
            EXPECT_EQ(into->GetName(), AnsiString("good.wav"));
            EXPECT_EQ(into->filePath, AnsiString(good.c_str()));
            EXPECT_EQ(played.GetSample(into == held ? 0 : 1), into);
        }
        EXPECT_EQ(held->GetLength(), 10);
        EXPECT_EQ(held->leftData[kG + 3], Ramp(3, 0));
        // The refused load must not clear the waiting state, or the sample's own file would not be
        // read later.
        EXPECT_TRUE(unread->IsDelayed());
    }
    // Ending voices cannot be undone, so the new data has to be checked before that step.
    EXPECT_TRUE(owner.detached.empty());
}

TEST(LoadWave, IntoAGivenSampleAfterItsVoices) {
    TempDir dir;
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    vSample* sample = instr.LoadWave(0, RampFile(dir, "stereo.wav", 2, 50).c_str(), nullptr, nullptr, 0);
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(sample->rightChannel, nullptr);
    // A given sample is refilled and moved, not copied: it leaves index 0 for 5 and the table
    // still counts one. Going from stereo to mono drops the right channel and points rightData at
    // the left data.
    EXPECT_EQ(instr.LoadWave(5, RampFile(dir, "mono.wav", 1, 20).c_str(), nullptr, sample, 0), sample);
    // The list holds the sample exactly once: its voices are ended before the buffers they read
    // are replaced.
    EXPECT_EQ(owner.detached, std::vector<vSample*>{sample});
    EXPECT_EQ(sample->header.channels, 1);
    EXPECT_EQ(sample->rightChannel, nullptr);
    EXPECT_EQ(sample->leftData, sample->rightData);
    EXPECT_EQ(sample->GetLength(), 20);
    EXPECT_EQ(instr.GetSample(5), sample);
    EXPECT_EQ(instr.GetSample(0), nullptr);
    EXPECT_EQ(instr.samples.GetCount(), 1);
}

TEST(LoadWave, FromASampleChunkInAFileObject) {
    std::unique_ptr<vSample> stored(MakeRampSample(40, 2));
    stored->header.SetName("stored");
    stored->PrepareData(kG);
    mFile chunk;
    ASSERT_EQ(stored->SaveToFile(chunk), 1);

    vInstr instr;
    // With a file object the name comes from the chunk's header and the stored path stays empty,
    // but the index is that of the call, 7.
    vSample* sample = instr.LoadWave(7, "ignored,name", &chunk, nullptr, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetName(), AnsiString("stored"));
    EXPECT_TRUE(sample->filePath.IsEmpty());
    EXPECT_EQ(sample->header.index, 7);
    EXPECT_EQ(sample->GetLength(), 40);
    EXPECT_EQ(sample->rightData[kG + 3], RampValue(1, 3));

    // Only the name with frame limit 1; nothing from an empty or damaged file object.
    vSample* named = instr.LoadWave(8, "ignored,name", &chunk, nullptr, vInstr::kReadNothing);
    ASSERT_NE(named, nullptr);
    // The text is used whole here: the cut at the comma applies to names taken from a file path.
    EXPECT_EQ(named->GetName(), AnsiString("ignored,name"));
    mFile empty, damaged;
    // The length of 13 is given explicitly because the text contains zero bytes, at which a string
    // function would stop: 6 bytes and the 7 letters after them.
    damaged.Write("\x02\x00\x09\x00\x00\x00garbage", 13, 1);
    EXPECT_EQ(instr.LoadWave(9, "x", &empty, nullptr, 0), nullptr);
    EXPECT_EQ(instr.LoadWave(9, "x", &damaged, nullptr, 0), nullptr);
    // The two refused loads at index 9 added nothing, so just the samples at 7 and 8 are counted.
    EXPECT_EQ(instr.samples.GetCount(), 2);
}

TEST(GetTextField, FieldsAsSplitCutsThem) {
    struct Case {
        const char* text;
        int32_t index;
        const char* field;
    };
    // Neighbouring commas enclose an empty field that still counts, so "c" is field 2 of "a,,c". A
    // comma inside quotes does not split, and the quotes stay in the result. An index past the
    // last field gives an empty text, the same as an empty field.
    const Case cases[] = {
        {"piano,C3,60", 0, "piano"}, {"piano,C3,60", 2, "60"}, {"a,,c", 1, ""},  {"a,,c", 2, "c"},
        {"a", 3, ""},                {"", 0, ""},              {"'a,b',c", 0, "'a,b'"}, {"a,", 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetTextField(qx(c.text), c.index, ','), qx(c.field)) << c.text << " " << c.index;
}

TEST(SaveWave, RoundTripWithLoop) {
    TempDir dir;
    // The values stay within about -0.714 and 0.713, and the right channel is the left negated, so
    // swapped channels would show.
    std::unique_ptr<vSample> sample(MakeSample(1000, 2, [](int32_t c, int32_t i) { return (i - 500) / 700.0f * (c ? -1 : 1); }));
    sample->header.rate = 48000;
    // The header stores the base note as a distance below the origin, so this sets note 60, which
    // appears in the file as the unity note.
    sample->header.baseValue = vSampleHeader::kBaseNoteOrigin - 60;
    sample->PrepareData(kG);
    vWaveZoneRecord& zone = sample->FindZone(0)->record;
    zone.loopType = vWaveZoneRecord::kPingPong;
    zone.loopStart = 100;
    zone.end = 900;
    const std::string path = dir.file("out.wav");
    ASSERT_TRUE(sample->SaveWave(path.c_str()));

    const Bytes bytes = ReadBytes(path);
    // The loop brings the header to 136 bytes, and a frame is two floats of four bytes: 136 + 1000
    // * 8 = 8136.
    ASSERT_EQ(bytes.size(), 136u + 1000 * 8);
    EXPECT_EQ(LeAt(bytes, 20, 2), 3u);   // float
    EXPECT_EQ(LeAt(bytes, 34, 2), 32u);
    EXPECT_EQ(LeAt(bytes, 56), 60u);     // unity note: the base note
    // The loop body starts at 44, so its first record's type is at 84, start at 88 and end at 92.
    // Ping-pong is written as 1, which LoadWave turns back into ping-pong.
    EXPECT_EQ(LeAt(bytes, 84), 1u);      // alternating
    EXPECT_EQ(LeAt(bytes, 88), 100u);
    EXPECT_EQ(LeAt(bytes, 92), 900u);

    vInstr instr;
    vSample* loaded = instr.LoadWave(0, path.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->header.rate, 48000);
    EXPECT_EQ(loaded->header.channels, 2);
    for (int32_t i = 0; i < 1000; ++i) {
        // The file holds 32-bit floats, so no rounding takes place and the samples must match
        // exactly.
        ASSERT_EQ(loaded->leftData[kG + i], sample->leftData[kG + i]) << i;
        ASSERT_EQ(loaded->rightData[kG + i], sample->rightData[kG + i]) << i;
    }
    EXPECT_EQ(loaded->FindZone(0)->record.loopType, vWaveZoneRecord::kPingPong);
    EXPECT_EQ(loaded->FindZone(0)->record.loopStart, 100);
    EXPECT_EQ(loaded->FindZone(0)->record.end, 900);
}

TEST(SaveWave, NoLoopNoDataNoFile) {
    TempDir dir;
    std::unique_ptr<vSample> sample(MakeRampSample(10));
    sample->PrepareData(kG);
    ASSERT_TRUE(sample->SaveWave(dir.file("plain.wav").c_str()));
    // Without a loop no loop block is written: 44 header bytes and ten mono floats of four bytes
    // make 84.
    EXPECT_EQ(ReadBytes(dir.file("plain.wav")).size(), 44u + 40);
    EXPECT_FALSE(sample->SaveWave(dir.file("no-such-folder/x.wav").c_str()));
    vSample empty;
    EXPECT_FALSE(empty.SaveWave(dir.file("empty.wav").c_str()));
    // A sample without data is refused before the file is made, so no empty file is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.wav")));
}

}  // namespace
