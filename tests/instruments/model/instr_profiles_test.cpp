// Profiles of an instrument: creation values and default curves, the profile table and
// the operations on it.
#include "instruments/curves/curve_inst.h"
#include "instruments/model/instr_profile.h"
#include "model_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the first n values into a vector that compares by content. Nothing checks n against the
// array, so callers assert the point count first.
std::vector<float> Points(const vArray<float>& values, int32_t n) { return {values.data, values.data + n}; }

TEST(InstrCreation, HeaderAndEmptyTables) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    EXPECT_EQ(instr.owner, &owner);
    EXPECT_TRUE(instr.GetName().IsEmpty());
    EXPECT_EQ(instr.header.redirectBank, -1);
    EXPECT_EQ(instr.header.redirectProgram, -1);
    EXPECT_EQ(instr.header.gain, 1.0f);
    EXPECT_EQ(instr.header.word52, 8);
    EXPECT_EQ(instr.header.keyMap[100], 100);
    EXPECT_EQ(instr.profiles.GetCount(), 0);
    EXPECT_EQ(instr.samples.GetCount(), 0);
    EXPECT_EQ(instr.outputIndex, 0);
    EXPECT_EQ(instr.FreeProfileSlot(), 0);
    EXPECT_EQ(instr.FreeSampleSlot(), 0);
    EXPECT_EQ(instr.FirstSampleIndex(), 0);
}

TEST(ProfileCreation, RecordAndFiveDefaultCurves) {
    vInstr instr;
    vInstr::vProf* profile = instr.GetOrCreateProfile(0, "main");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->owner, &instr);
    EXPECT_EQ(profile->record.index, 0);
    EXPECT_EQ(profile->record.GetName(), AnsiString("main"));
    EXPECT_EQ(profile->record.randomPan, 255);
    EXPECT_EQ(profile->record.noteFade, 0.2f);

    struct Expected {
        int32_t kind;
        uint16_t tag;
        std::vector<float> ys;
        float minimum, maximum;
    };
    // The kinds are single bits from 1 to 16, with tags 9 to 13 in the same order. Kind 1 is flat
    // at 1.0 while the others rise from 0 to 1, and only kind 4 has a range of -8 to 8.
    const Expected curves[] = {{1, 9, {1.0f, 1.0f}, 0.0f, 1.0f},
                               {2, 10, {0.0f, 1.0f}, 0.0f, 1.0f},
                               {4, 11, {0.0f, 1.0f}, -8.0f, 8.0f},
                               {8, 12, {0.0f, 1.0f}, 0.0f, 1.0f},
                               {16, 13, {0.0f, 1.0f}, 0.0f, 1.0f}};
    for (const Expected& e : curves) {
        SCOPED_TRACE(e.kind);
        vParamCurve* curve = instr.GetProfileCurve(e.kind, 0);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->record.tag, e.tag);
        EXPECT_EQ(curve->record.mode, 1);
        ASSERT_EQ(curve->PointCount(), 2);
        EXPECT_EQ(Points(curve->X, 2), (std::vector<float>{0.0f, 2.0f}));
        EXPECT_EQ(Points(curve->Y, 2), e.ys);
        EXPECT_EQ(curve->record.minimum, e.minimum);
        EXPECT_EQ(curve->record.maximum, e.maximum);
        // These are the ids that SetDefaultZones lays, so a new profile's curves come with their
        // zones already in place.
        for (int32_t zone : {0, 2, 3}) EXPECT_NE(curve->GetZone(zone), nullptr) << zone;
        // The cursor lookup is bound to the curve's own cursors.
        const int32_t id = curve->AddInstance();
        // ASSERT ends the test if the lookup is unset, because the next lines call it. The
        // separate null check is needed since two null results would also compare equal.
        ASSERT_TRUE(curve->instanceLookup);
        EXPECT_EQ(curve->instanceLookup(id), curve->GetInstanceById(id));
        EXPECT_NE(curve->instanceLookup(id), nullptr);
    }
    // Kind 3 combines two bits and names no curve. The other calls try a slot without a profile,
    // the first index past the 36 slots and a negative index.
    EXPECT_EQ(instr.GetProfileCurve(3, 0), nullptr);
    EXPECT_EQ(instr.GetProfileCurve(1, 1), nullptr);
    EXPECT_EQ(instr.GetProfileCurve(1, 36), nullptr);
    EXPECT_EQ(instr.GetProfileCurve(1, -1), nullptr);
}

TEST(GetOrCreateProfile, IndexRangeNamesAndRenaming) {
    vInstr instr;
    EXPECT_EQ(instr.GetOrCreateProfile(36, "x"), nullptr);
    EXPECT_EQ(instr.GetOrCreateProfile(-1, "x"), nullptr);
    EXPECT_EQ(instr.profiles.GetCount(), 0);

    // An empty name is replaced by a default, and the table gets all 36 entries at once, whatever
    // the index.
    vInstr::vProf* created = instr.GetOrCreateProfile(3, "");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->record.GetName(), AnsiString("Untitled"));
    EXPECT_EQ(created->record.index, 3);
    EXPECT_EQ(instr.profileTable.count, 36);
    EXPECT_EQ(instr.GetProfile(3), created);

    // Slot 3 is taken, so the same profile comes back renamed. The ten characters are cut to
    // eight, and name[8] stays zero as the terminator.
    EXPECT_EQ(instr.GetOrCreateProfile(3, "Strings123"), created);
    EXPECT_EQ(created->record.GetName(), AnsiString("Strings1"));
    EXPECT_EQ(created->record.name[8], 0);
    EXPECT_EQ(instr.profiles.GetCount(), 1);
}

TEST(DeleteProfile, ProfileZeroNeedsForceAndVoicesStopFirst) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    instr.GetOrCreateProfile(0, "main");
    instr.GetOrCreateProfile(1, "other");

    instr.DeleteProfile(0, false);
    EXPECT_NE(instr.GetProfile(0), nullptr);
    // Index 40 is outside the 36 slots and slot 5 is empty. Both calls must return without asking
    // the owner to stop voices, even with force set.
    instr.DeleteProfile(40, true);
    instr.DeleteProfile(5, true);
    EXPECT_TRUE(owner.stopped.empty());
    EXPECT_EQ(instr.profiles.GetCount(), 2);

    instr.DeleteProfile(1, false);
    EXPECT_EQ(instr.GetProfile(1), nullptr);
    instr.DeleteProfile(0, true);
    EXPECT_EQ(instr.GetProfile(0), nullptr);
    EXPECT_EQ(instr.profiles.GetCount(), 0);
    // Each deletion that goes through stops the whole instrument once, hence the same address
    // twice.
    EXPECT_EQ(owner.stopped, (std::vector<vInstr*>{&instr, &instr}));
}

TEST(IndexProfiles, LaterDuplicateWinsAndNoneStaysOut) {
    vInstr instr;
    auto* first = new vInstr::vProf(&instr);
    auto* second = new vInstr::vProf(&instr);
    auto* unplaced = new vInstr::vProf(&instr);
    first->record.index = 4;
    second->record.index = 4;
    // The profiles go straight into the list, so IndexProfiles is called by hand to place them. Of
    // the two with index 4, the one added later takes the entry.
    for (auto* p : {first, second, unplaced}) instr.profiles.Add(p);
    instr.IndexProfiles();
    EXPECT_EQ(instr.profileTable.count, 36);
    EXPECT_EQ(instr.GetProfile(4), second);
    for (int32_t i = 0; i < 36; ++i) EXPECT_EQ(instr.GetProfile(i), i == 4 ? second : nullptr) << i;
    // Being in the list is not enough for OwnsCurve: first and unplaced are both listed, yet only
    // the curves of the profile in the table count.
    EXPECT_FALSE(instr.OwnsCurve(unplaced->GetCurve(1)));
    EXPECT_FALSE(instr.OwnsCurve(first->GetCurve(1)));
    EXPECT_TRUE(instr.OwnsCurve(second->GetCurve(16)));

    // Deleting the one in the table lets the earlier duplicate take its place.
    instr.DeleteProfile(4, false);
    // The table is filled again after the deletion, and first is now the only listed profile with
    // index 4.
    EXPECT_EQ(instr.GetProfile(4), first);
}

TEST(FreeProfileSlot, GapsThenEndThenFull) {
    vInstr instr;
    for (int32_t i = 0; i < 36; ++i) instr.GetOrCreateProfile(i, "p");
    EXPECT_EQ(instr.FreeProfileSlot(), -1);
    // All 36 slots were filled above, so the gap left here is the only one to find.
    instr.DeleteProfile(7, false);
    EXPECT_EQ(instr.FreeProfileSlot(), 7);
}

}  // namespace
