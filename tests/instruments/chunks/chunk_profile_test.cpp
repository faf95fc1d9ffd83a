// Profiles and their curves in the chunk stream, and profile files read by LoadProfile.
#include "chunk_helpers.h"
#include "instruments/curves/param_curve.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/instr_profile.h"
#include "instruments/model/model_helpers.h"
#include "instruments/curves/param_curve_helpers.h"
#include "storage/files/dfile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the stored form of curves and profiles from both sides: streams the code saved itself,
// and streams built by hand to hold values a save would not produce. SavedCurve and SavedProfile
// give the bytes, CurveChunk assembles a curve from a record, points and zones, and LoadCurve
// reads either kind back. Curve tests compare points, zones and the zone id table after a load.
// The profile tests go through LoadProfile, first with a memory file and then, in the fixture,
// with a file on disk written by SetUp.
std::vector<float> Xs(const vParamCurve& c) { return {c.X.data, c.X.data + c.PointCount()}; }
std::vector<float> Ys(const vParamCurve& c) { return {c.Y.data, c.Y.data + c.PointCount()}; }

ChunkBytes SavedCurve(vParamCurve& curve) {
    return Saved([&](xFile& file) {
        vChunkWriter<xFile> out(file);
        EXPECT_TRUE(curve.SaveTo(out));
        EXPECT_TRUE(out.ok());
    });
}

ChunkBytes SavedProfile(vInstr::vProf& profile) {
    return Saved([&](xFile& file) {
        vChunkWriter<xFile> out(file);
        EXPECT_EQ(profile.SaveTo(out), 1);
    });
}

// The expected tag is taken from the stream itself, so this passes for the 11 a saved curve may
// carry as well as for the 9 CurveChunk writes. A stream under two bytes makes U16At throw.
bool LoadCurve(vParamCurve& curve, const ChunkBytes& bytes) {
    auto file = FileOf(bytes);
    if (!OpenStream(*file, U16At(bytes, 0))) return false;
    vObjReader in(*file);
    return curve.LoadFrom(in);
}

// A curve chunk written by hand: record, a points chunk with its own counts, zones.
ChunkBytes CurveChunk(const vCurveRecord& record, const std::vector<float>& ys, const std::vector<float>& xs,
                      const std::vector<vCZoneRecord>& zones, uint32_t storedYCount) {
    StreamBuilder s;
    uint8_t image[vCurveRecord::kSize];
    record.WriteTo(image);
    // The curve's chunk size is left at 0; streams built this way still load, so these tests do
    // not depend on that field.
    s.U16(9).U32(0).Raw(image, sizeof image);
    // The points chunk size is true to the data: 4 for itself, 8 for the two counts, then 4 per
    // value. Only the Y count comes from the caller, so a test can store a count that disagrees
    // with the chunk.
    s.U16(6).U32(static_cast<uint32_t>(12 + 4 * (ys.size() + xs.size()))).U32(storedYCount);
    for (float y : ys) s.F32(y);
    s.U32(static_cast<uint32_t>(xs.size()));
    for (float x : xs) s.F32(x);
    s.U16(0);
    for (const vCZoneRecord& zone : zones) {
        uint8_t z[vCZoneRecord::kSize];
        zone.WriteTo(z);
        // 116 is the size field's 4 bytes plus the 112-byte zone record; tag and terminator bring
        // a zone to 120 bytes.
        s.U16(7).U32(116).Raw(z, sizeof z).U16(0);
    }
    s.U16(0);
    return s.bytes;
}

TEST(CurveChunk, LengthAndRoundTrip) {
    vParamCurve curve;
    const float xs[] = {0.0f, 1.0f, 4.0f}, ys[] = {0.2f, 0.9f, 0.1f};
    // SetPoints takes X before Y, while the stream and CurveChunk put Y first.
    curve.SetPoints(xs, ys, 3);
    curve.record.tag = 11;
    curve.record.flags = vCurveRecord::kSustain | vCurveRecord::kLoop;
    curve.record.timeScale = 1.5;
    curve.record.tempoLock = 0.5f;
    curve.record.reserved54[1] = 0x42;
    curve.SetDefaultZones();
    curve.SetZone(3, 7, 1.0f, 2.0f, 3.0f, 1);
    curve.GetZone(2)->record.nextId = 3;
    const ChunkBytes bytes = SavedCurve(curve);
    EXPECT_EQ(U16At(bytes, 0), 11);
    // The fixed 76 is 4 for the size field, 56 for the record and 16 for the framing and counts of
    // the points chunk. Three points add 24 bytes and four zones 480, which makes 580.
    EXPECT_EQ(U32At(bytes, 2), 76u + 4 * 6 + 120 * 4);
    EXPECT_EQ(bytes.size(), 2 + 76u + 4 * 6 + 120 * 4 + 2);

    vParamCurve loaded;
    ASSERT_TRUE(LoadCurve(loaded, bytes));
    EXPECT_EQ(Xs(loaded), Xs(curve));
    EXPECT_EQ(Ys(loaded), Ys(curve));
    ASSERT_NE(loaded.GetZone(7), nullptr);
    EXPECT_EQ(loaded.GetZone(2)->record.nextId, 3);
    EXPECT_EQ(SavedCurve(loaded), bytes);
}

// What a stored curve may hold that the cursors cannot step over, and how it is read.
TEST(CurveChunk, StoredCountsIndexesAndZonesAreMadeSafe) {
    vCurveRecord record;
    record.tag = 0;  // no curve tag
    record.minimum = -8.0f;
    record.maximum = 8.0f;
    vCZoneRecord wild;
    wild.id = 5;
    // The load clamps indexes to the points the curve ends up with. With two points the range is 0
    // to 1, so 50 and 99 become 1 and -3 becomes 0.
    wild.startIndex = 50;
    wild.endIndex = -3;
    wild.loopIndex = 99;
    vCZoneRecord badId;
    badId.id = 0x10000;

    // Y and X of unequal counts: the points both have. The pitch curve's range holds the values.
    vParamCurve curve;
    // The stored tag is 0, so the curve must keep the one set here.
    curve.record.tag = vCurveRecord::kPitchTag;
    ASSERT_TRUE(LoadCurve(curve, CurveChunk(record, {1, 2, 3}, {0, 1}, {wild, badId}, 3)));
    EXPECT_EQ(Xs(curve), (std::vector<float>{0, 1}));
    EXPECT_EQ(Ys(curve), (std::vector<float>{1, 2}));
    EXPECT_EQ(curve.record.tag, vCurveRecord::kPitchTag);
    const vCZoneRecord& z = curve.GetZone(5)->record;
    EXPECT_EQ(z.startIndex, 1);
    EXPECT_EQ(z.endIndex, 0);
    EXPECT_EQ(z.loopIndex, 1);
    EXPECT_EQ(curve.zones.GetCount(), 2);  // zone 5 and the zone 0 every curve has
    ASSERT_NE(curve.GetZone(0), nullptr);
    EXPECT_EQ(curve.GetZone(0)->record.endX, 1.0f);

    // No stored points: the curve keeps its own; a curve without any gets one.
    ASSERT_TRUE(LoadCurve(curve, CurveChunk(record, {}, {}, {}, 0)));
    EXPECT_EQ(Xs(curve), (std::vector<float>{0, 1}));
    vParamCurve bare;
    bare.record.tag = vCurveRecord::kPitchTag;
    ASSERT_TRUE(LoadCurve(bare, CurveChunk(record, {}, {}, {}, 0)));
    EXPECT_EQ(Ys(bare), (std::vector<float>{0.0f}));
    EXPECT_NE(bare.GetZone(0), nullptr);

    // A count beyond its chunk is refused and the curve keeps what it held.
    ASSERT_TRUE(LoadCurve(curve, CurveChunk(record, {1, 2}, {0, 1}, {wild}, 2)));
    // 0x40000000 values of 4 bytes are 2^32 bytes, which is 0 in 32-bit arithmetic, so a size
    // check done in 32 bits would let this count through.
    EXPECT_FALSE(LoadCurve(curve, CurveChunk(record, {7, 7}, {0, 1}, {}, 0x40000000)));
    EXPECT_EQ(Ys(curve), (std::vector<float>{1, 2}));
    EXPECT_NE(curve.GetZone(5), nullptr);
}

vCZoneRecord ZoneRecord(int32_t id, float endX = 1.0f) {
    vCZoneRecord zone;
    zone.id = id;
    zone.endX = endX;
    return zone;
}

TEST(CurveChunk, StoredZoneIdsOutOfRangeAreDroppedAndALaterDuplicateWins) {
    std::vector<vCZoneRecord> zones;
    // Of these, 7 and 300 stay. Negative ids and ids from 0xFFFF up are dropped without failing
    // the load; 0xFFFE is the highest one accepted.
    for (int32_t id : {7, -1, 0xFFFF, 0x40000000, 300}) zones.push_back(ZoneRecord(id));
    zones.push_back(ZoneRecord(4, 1.0f));
    zones.push_back(ZoneRecord(4, 2.0f));
    vParamCurve curve;
    ASSERT_TRUE(LoadCurve(curve, CurveChunk(vCurveRecord{}, {0, 1}, {0, 3}, zones, 2)));
    // Both zones with id 4 stay in the list, in stored order, and zone 0 is added at the end; only
    // the lookup by id prefers the later one.
    EXPECT_EQ(ZoneIds(curve), (std::vector<int32_t>{7, 300, 4, 4, 0}));
    // The table runs from 0 to the highest id kept, so id 300 gives 301 entries.
    EXPECT_EQ(curve.ZoneIdTableLength(), 301);
    EXPECT_FLOAT_EQ(curve.GetZone(4)->record.endX, 2.0f);
    // Removing the first duplicate must not clear the table entry, which belongs to the second.
    curve.DeleteZone(4);  // the first of the two goes
    EXPECT_FLOAT_EQ(curve.GetZone(4)->record.endX, 2.0f);
}

// A zone id makes a table as long as the id: the curve pays for it with the zones and
// points it stores.
TEST(CurveChunk, ZoneIdTablesArePaidForByWhatTheCurveStores) {
    vParamCurve curve;
    ASSERT_TRUE(LoadCurve(curve, CurveChunk(vCurveRecord{}, {0, 1}, {0, 3}, {ZoneRecord(300)}, 2)));
    EXPECT_EQ(curve.ZoneIdTableLength(), 301);
    // Id 0xFFFE needs 65535 entries, too many for two points and one zone. The whole load is
    // refused and the earlier table stays.
    EXPECT_FALSE(LoadCurve(curve, CurveChunk(vCurveRecord{}, {0, 1}, {0, 3}, {ZoneRecord(0xFFFE)}, 2)));
    EXPECT_EQ(curve.ZoneIdTableLength(), 301);

    // With 65536 points the same id is accepted.
    std::vector<float> xs(0x10000);
    for (size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<float>(i);
    const std::vector<float> ys(xs.size(), 0.5f);
    ASSERT_TRUE(LoadCurve(curve, CurveChunk(vCurveRecord{}, ys, xs, {ZoneRecord(0xFFFE)}, 0x10000)));
    EXPECT_EQ(curve.ZoneIdTableLength(), 0xFFFF);
}

TEST(ProfileChunk, RoundTripAndRecordSizeVariant) {
    vInstr instr;
    vInstr::vProf* profile = instr.GetOrCreateProfile(4, "strings");
    profile->record.noteFade = 0.75f;
    profile->record.freqShiftScale = 2.0f;
    profile->GetCurve(vInstr::vProf::kCutoff)->InsertPoint(0.5f, 0.3f);
    const ChunkBytes bytes = SavedProfile(*profile);
    EXPECT_EQ(U16At(bytes, 0), 3);
    EXPECT_EQ(U32At(bytes, 2), bytes.size() - 4);

    // The same profile with a 64-byte record: 58 bytes read, 4 skipped.
    StreamBuilder variant;
    // The usual record is 60 bytes: the 2-byte size field and 58 more. This one says 64, so 4
    // bytes of 0xFF follow that must be skipped; the children start at offset 66 of the original.
    variant.Raw(bytes.data(), 6).U16(64).Raw(bytes.data() + 8, 58).U32(0xFFFFFFFF);
    variant.Raw(bytes.data() + 66, bytes.size() - 66);
    for (const ChunkBytes& stream : {bytes, variant.bytes}) {
        vInstr target;
        // The temporary memory file lives until the end of this statement, long enough for the
        // load.
        vInstr::vProf* read = target.LoadProfile(4, "", nullptr, FileOf(stream).get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->record.noteFade, 0.75f);
        EXPECT_EQ(read->record.freqShiftScale, 2.0f);
        EXPECT_EQ(Xs(*read->GetCurve(vInstr::vProf::kCutoff)), (std::vector<float>{0.0f, 0.5f, 2.0f}));
        EXPECT_EQ(read->GetCurve(vInstr::vProf::kCutoff)->record.tag, 12);
    }
}

class LoadProfileTest : public testing::Test {
protected:
    void SetUp() override {
        vInstr source;
        // Index 5 and the name "stored" differ from what the tests ask for, so they show whether
        // the call's index and the file's name win over the stored ones.
        vInstr::vProf* stored = source.GetOrCreateProfile(5, "stored");
        stored->record.glideSpeed = 0.5f;
        stored->GetCurve(vInstr::vProf::kVolume)->InsertPoint(1.0f, 0.25f);
        bytes = SavedProfile(*stored);
        path = temp.file("Soft Strings.qdip");
        dFile file;
        // Create returns 0 on success, Write returns 1.
        ASSERT_EQ(file.Create(path.c_str(), 0), 0);
        ASSERT_EQ(file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), 1), 1);
    }

    testing_support::TempDir temp;
    ChunkBytes bytes;
    std::string path;
};

TEST_F(LoadProfileTest, MakesTheProfileNamedAfterTheFileAtTheIndex) {
    vInstr instr;
    instr.GetOrCreateProfile(0, "main");
    vInstr::vProf* profile = instr.LoadProfile(2, path.c_str(), nullptr, nullptr);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(instr.GetProfile(2), profile);
    EXPECT_EQ(profile->owner, &instr);
    EXPECT_EQ(profile->record.index, 2);
    // The name is the first eight characters of the file's name.
    EXPECT_EQ(profile->record.GetName(), AnsiString("Soft Str"));
    EXPECT_EQ(profile->record.glideSpeed, 0.5f);
    EXPECT_EQ(profile->GetCurve(vInstr::vProf::kVolume)->PointCount(), 3);
    EXPECT_EQ(instr.profiles.GetCount(), 2);
}

TEST_F(LoadProfileTest, RefusalsMakeAndChangeNothing) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    vInstr::vProf* live = instr.GetOrCreateProfile(2, "live");
    const ChunkBytes cut(bytes.begin(), bytes.end() - 3);
    mFile empty;
    struct Case {
        const char* what;
        int32_t index;
        std::string path;
        xFile* file;
    };
    // The first case has a good path, so only its index can cause the refusal. The cut stream aims
    // at index 2, where the live profile could be damaged; the others aim elsewhere.
    const Case cases[] = {
        {"index 36", 36, path, nullptr},
        {"missing file", 3, temp.file("none.qdip"), nullptr},
        {"a folder", 3, temp.path().string(), nullptr},
        {"empty file object", 3, "", &empty},
        {"cut stream", 2, "", FileOf(cut).release()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(instr.LoadProfile(c.index, c.path.c_str(), nullptr, c.file), nullptr);
        EXPECT_EQ(instr.profiles.GetCount(), 1);
        EXPECT_EQ(live->record.GetName(), AnsiString("live"));
        EXPECT_EQ(live->GetCurve(vInstr::vProf::kVolume)->PointCount(), 2);
    }
    // Only this case owns its file, released from its unique_ptr above; `empty` is a local. The
    // index 4 must follow the entry if the table is reordered.
    delete cases[4].file;
    // Checked before the good load below, because the owner's list of stops keeps growing.
    EXPECT_TRUE(owner.stopped.empty());

    // A good file over the live profile ends the instrument's voices first.
    EXPECT_EQ(instr.LoadProfile(2, path.c_str(), nullptr, nullptr), live);
    EXPECT_EQ(owner.stopped, std::vector<vInstr*>{&instr});
    // The profile is refilled in place: the same pointer now shows the file's three points.
    EXPECT_EQ(live->GetCurve(vInstr::vProf::kVolume)->PointCount(), 3);
}

}  // namespace
