// The sample table of an instrument and the operations over its samples.
#include "model_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(IndexSamples, PlacesByHeaderIndexAndGrows) {
    vInstr instr;
    vSample* first0 = MakeIndexedSample(0);
    vSample* later0 = MakeIndexedSample(0);
    vSample* none = MakeIndexedSample(0xFFFF);
    vSample* beyond = MakeIndexedSample(300);
    vSample* high = MakeIndexedSample(200);
    // Index 200 is the highest one placed and sets the table length to 201. The samples with 300
    // and 0xFFFF stay in the list but get no entry, and 300 does not stretch the table.
    for (vSample* s : {first0, later0, none, beyond, high}) instr.AddSample(s);
    EXPECT_EQ(first0->owner, &instr);
    EXPECT_EQ(instr.samples.GetCount(), 5);
    EXPECT_EQ(instr.sampleTable.count, 201);
    EXPECT_EQ(instr.GetSample(0), later0);
    EXPECT_EQ(instr.GetSample(200), high);
    EXPECT_EQ(instr.GetSample(201), nullptr);
    for (int32_t i = 1; i < 200; ++i) ASSERT_EQ(instr.GetSample(i), nullptr) << i;
    // Reading past the table never grows it.
    EXPECT_EQ(instr.GetSample(5000), nullptr);
    EXPECT_EQ(instr.sampleTable.count, 201);
}

TEST(IndexSamples, TableHasAnEntryPerSampleEvenWhenUnplaced) {
    vInstr instr;
    for (int i = 0; i < 3; ++i) instr.AddSample(MakeIndexedSample(0xFFFF));
    EXPECT_EQ(instr.sampleTable.count, 3);
    EXPECT_EQ(instr.FreeSampleSlot(), 0);
}

TEST(SampleSlots, FirstAndFree) {
    vInstr instr;
    instr.AddSample(MakeIndexedSample(0));
    EXPECT_EQ(instr.FirstSampleIndex(), 0);
    vInstr other;
    other.AddSample(MakeIndexedSample(3));
    EXPECT_EQ(other.FirstSampleIndex(), 3);
    EXPECT_EQ(other.FreeSampleSlot(), 0);

    vInstr five;
    for (uint16_t i = 0; i < 5; ++i) five.AddSample(MakeIndexedSample(i));
    // With 0 to 4 taken, the free slot is the next one, 5. The search gives up once 0 to 127 are
    // taken, although a sample with index 200 can still be placed.
    EXPECT_EQ(five.FreeSampleSlot(), 5);
    vInstr full;
    for (uint16_t i = 0; i < 128; ++i) full.AddSample(MakeIndexedSample(i));
    EXPECT_EQ(full.FreeSampleSlot(), -1);
}

TEST(DeleteSample, DetachesVoicesThenLeavesTableAndList) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    vSample* kept = MakeIndexedSample(0);
    vSample* doomed = MakeIndexedSample(1);
    instr.AddSample(kept);
    instr.AddSample(doomed);
    // Neither index has a sample, so the owner must not be asked to detach anything.
    instr.DeleteSample(7);
    instr.DeleteSample(-1);
    EXPECT_TRUE(owner.detached.empty());
    instr.DeleteSample(1);
    // The sample has been deleted by now; its pointer serves only as an address to compare.
    EXPECT_EQ(owner.detached, std::vector<vSample*>{doomed});
    EXPECT_EQ(instr.samples.GetCount(), 1);
    EXPECT_EQ(instr.GetSample(0), kept);
    EXPECT_EQ(instr.GetSample(1), nullptr);
}

TEST(UpdateTables, OutputIndexFromPair) {
    vInstr instr;
    instr.header.outputPair = 3;
    instr.UpdateTables();
    // The index is twice the pair, 3 * 2 = 6. An out-of-range pair falls back to 0 instead of
    // giving 400.
    EXPECT_EQ(instr.outputIndex, 6);
    EXPECT_EQ(instr.profileTable.count, 36);
    instr.header.outputPair = 200;  // from a damaged file: beyond the 16 pairs
    instr.UpdateTables();
    EXPECT_EQ(instr.outputIndex, 0);
}

TEST(InstrSamples, UsageAndBaseNotes) {
    vInstr instr;
    vSample* placed = MakeIndexedSample(0);
    vSample* unplaced = MakeIndexedSample(0xFFFF);
    instr.AddSample(placed);
    instr.AddSample(unplaced);
    placed->usage = 4;
    unplaced->usage = 2;
    // The result is 2, the number of samples, not the usage total of 6. The unplaced sample is
    // cleared too, so being in the list is enough here.
    EXPECT_EQ(instr.ClearUsage(), 2);
    EXPECT_EQ(placed->usage + unplaced->usage, 0);
    // Unlike ClearUsage, the shift reaches only samples that have a table entry: the placed one
    // goes from 48 to 53, the unplaced one stays at 48.
    instr.ShiftBaseNotes(5);
    EXPECT_EQ(placed->header.baseValue, 53);
    EXPECT_EQ(placed->header.GetBaseNote(), 43);
    EXPECT_EQ(unplaced->header.baseValue, 48);
}

TEST(DelayedSamples, UnloadAndRemove) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    vSample* loaded = MakeRampSample(10);
    // The index must be set before AddSample, which places the sample by its header.
    loaded->header.index = 0;
    loaded->PrepareData(vSample::kGuardCount);
    vSample* delayed = MakeIndexedSample(1);
    instr.AddSample(loaded);
    instr.AddSample(delayed);
    EXPECT_TRUE(instr.HasDelayedSamples());
    EXPECT_EQ(instr.RemoveUnloadedSamples(), 1);
    EXPECT_FALSE(instr.HasDelayedSamples());
    EXPECT_EQ(instr.GetSample(1), nullptr);

    // Forgets any detach recorded while the delayed sample was removed, so the next check sees the
    // unload alone.
    owner.detached.clear();
    EXPECT_TRUE(instr.UnloadSamples());
    EXPECT_EQ(owner.detached, std::vector<vSample*>{loaded});
    EXPECT_TRUE(loaded->IsUnloaded());
    EXPECT_EQ(loaded->leftData, nullptr);
    EXPECT_EQ(loaded->rightData, nullptr);
    EXPECT_EQ(instr.samples.GetCount(), 1);
    // A sample emptied by UnloadSamples stays in the list and is not removed here, even though
    // IsUnloaded is true for it.
    EXPECT_EQ(instr.RemoveUnloadedSamples(), 0);
}

TEST(InstrDestruction, OneStopCoversEverySample) {
    OwnerStandIn owner;
    vInstr* address = nullptr;
    {
        vInstr instr(&owner);
        instr.reach.Mark();  // a voice has played it
        // The instrument is gone once the scope ends, so its address is kept for the comparison.
        address = &instr;
        instr.GetOrCreateProfile(0, "main");
        for (uint16_t i = 0; i < 3; ++i) instr.AddSample(MakeIndexedSample(i));
    }
    EXPECT_EQ(owner.stopped, std::vector<vInstr*>{address});
    // Destruction makes one stop request for the whole instrument instead of three separate detach
    // requests.
    EXPECT_TRUE(owner.detached.empty());
}

TEST(InstrDestruction, AnInstrumentNoVoiceTookAsksNothing) {
    OwnerStandIn owner;
    {
        vInstr instr(&owner);
        // The instrument is never marked as played, so neither deleting a sample nor destroying
        // the instrument may call on the owner.
        instr.AddSample(MakeIndexedSample(0));
        instr.DeleteSample(0);
        instr.AddSample(MakeIndexedSample(1));
    }
    EXPECT_TRUE(owner.stopped.empty());
    EXPECT_TRUE(owner.detached.empty());
}

}  // namespace
