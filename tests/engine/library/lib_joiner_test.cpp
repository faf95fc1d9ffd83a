/*
 * Exercises the hub that the sampler instances of one process share. Constructing a vSampler
 * registers it and destroying it takes it out, so the order in which the tests create and drop
 * instances is itself the input. The hub gives each instance a library name and a stamp, and keeps
 * the watched voices in slots shared between instances. It also passes messages between instances
 * and, when one leaves, sends those playing its library back to their own. Some effects arrive
 * through the hub's worker, so those tests wait for it before they check.
 */
#include "engine/library/lib_joiner.h"

#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/win/system/registry.h"
#include "platform/win/windows/windows_model.h"
#include "engine/host_interface/sampler_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using sampler_testing::ScopedConfigHome;
using sampler_testing::WriteSetting;

struct Hub : testing::Test {
    ScopedConfigHome home;
};

std::string LibraryName(const vSampler& sampler) { return sampler.bankHeader.libraryName; }

TEST_F(Hub, TheFirstInstanceMakesItAndTheLastFreesIt) {
    // Holds only if no instance from an earlier test in this process is still alive.
    ASSERT_EQ(GetLibJoiner(), nullptr);
    {
        vSampler first;
        vLibJoiner* hub = GetLibJoiner();
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->FirstInstance(), &first);
        {
            vSampler second;
            EXPECT_EQ(GetLibJoiner(), hub) << "one hub per process";
            EXPECT_EQ(hub->SumVoices(), 2);
            // This voice dies with its instance at the end of the block, while the hub lives on.
            hub->AddWatchedVoice(&second.voices.data[3]);
        }
        EXPECT_EQ(GetLibJoiner(), hub);
        EXPECT_EQ(hub->SumVoices(), 1);
        first.activeVoiceCount = 5;
        // The result counts instances, not voices: with five active voices in the one instance
        // left it returns 1 and puts 5 in totalVoices, which is therefore read after the call.
        EXPECT_EQ(hub->SumVoices(), 1);
        EXPECT_EQ(hub->totalVoices.load(), 5);
        // Still watched when the last instance goes, so the empty slots checked below show that
        // the next hub starts afresh.
        hub->AddWatchedVoice(&first.voices.data[0]);
    }
    EXPECT_EQ(GetLibJoiner(), nullptr);

    vSampler fresh;
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->SumVoices(), 1);
    EXPECT_EQ(hub->totalVoices.load(), 0);
    for (const auto& slot : hub->watchedVoices) EXPECT_EQ(slot.load(), nullptr);
    EXPECT_EQ(LibraryName(fresh), "Lib1");
}

TEST_F(Hub, LibraryNamesAreTheFirstOnesFree) {
    auto first = std::make_unique<vSampler>();
    auto second = std::make_unique<vSampler>();
    EXPECT_EQ(LibraryName(*first), "Lib1");
    EXPECT_EQ(LibraryName(*second), "Lib2");
    first.reset();
    vSampler third;
    EXPECT_EQ(LibraryName(third), "Lib1");
    second.reset();
    vSampler fourth;
    EXPECT_EQ(LibraryName(fourth), "Lib2") << "Lib1 and Lib3 are taken, Lib2 is free";
    // Names in use are read from the instances' headers, so renaming this one directly frees Lib1
    // for the fifth.
    std::strcpy(third.bankHeader.libraryName, "Lib3");
    vSampler fifth;
    EXPECT_EQ(LibraryName(fifth), "Lib1");

    // Filled beforehand, so an empty result shows that the call cleared it; Lib1 itself is taken
    // by the fifth instance.
    qx name("x");
    GetLibJoiner()->NewLibraryName("Lib1", name);
    EXPECT_TRUE(name.IsEmpty()) << "a format without a number has one name only";
}

TEST_F(Hub, StampsAreUniqueAndFindTheirInstance) {
    vSampler first;
    vSampler second;
    const double a = first.bankHeader.instanceId;
    const double b = second.bankHeader.instanceId;
    EXPECT_GT(a, 40000.0) << "days since 1899-12-30";
    EXPECT_GE(std::fabs(a - b), 1e-6) << "created within 86 ms, yet apart";
    vLibJoiner* hub = GetLibJoiner();
    EXPECT_EQ(hub->FindById(a), &first);
    EXPECT_EQ(hub->FindById(b), &second);
    // A stamp is matched within a tolerance: 0.9e-6 days is about 78 ms. The offset points away
    // from b, which may be only 1e-6 away and would otherwise be the nearer one.
    EXPECT_EQ(hub->FindById(a + 0.9e-6 * (b > a ? -1 : 1)), &first);
    EXPECT_EQ(hub->FindById(0.0), nullptr);
}

TEST_F(Hub, WatchedVoicesFillEightSlots) {
    vSampler first;
    vSampler second;
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_TRUE(first.onVoiceWatched);
    ASSERT_TRUE(first.onVoiceUnwatched);

    for (int32_t i = 0; i < 5; ++i) first.onVoiceWatched(&first.voices.data[i]);
    // The first instance holds slots 0 to 4, so voices 0 to 2 of the second take 5 to 7 and its
    // voice 3 finds none free.
    for (int32_t i = 0; i < 4; ++i) second.onVoiceWatched(&second.voices.data[i]);
    EXPECT_EQ(hub->watchedVoices[7].load(), &second.voices.data[2]);
    for (const auto& slot : hub->watchedVoices) EXPECT_NE(slot.load(), &second.voices.data[3]) << "no ninth slot";

    hub->watchedVoices[6] = &first.voices.data[0];  // one voice in two slots
    first.onVoiceUnwatched(&first.voices.data[0]);
    EXPECT_EQ(hub->watchedVoices[0].load(), nullptr);
    EXPECT_EQ(hub->watchedVoices[6].load(), &first.voices.data[0]) << "only the first slot is cleared";

    // Unregistering clears every slot holding a voice of that instance, including the duplicate in
    // slot 6; the other instance's voices keep their places.
    hub->UnregisterInstance(&first);
    for (const auto& slot : hub->watchedVoices) {
        if (WInst* voice = slot.load()) {
            EXPECT_EQ(voice->owner, &second);
        }
    }
    EXPECT_EQ(hub->watchedVoices[5].load(), &second.voices.data[0]);
    hub->RegisterInstance(&first);
    EXPECT_EQ(hub->instances.count, 2) << "the free slot is reused";

    hub->ResetWatched();
    for (const auto& slot : hub->watchedVoices) EXPECT_EQ(slot.load(), nullptr);
}

TEST_F(Hub, ABroadcastReachesEveryOtherInstance) {
    vSampler first;
    vSampler second;
    HardSetRecord stored;
    stored.tickLength = 256;
    uint8_t bytes[HardSetRecord::kSize];
    HardSetToBytes(stored, bytes);
    // Stored after both instances have started, so only one that reads the settings again can show
    // 256.
    WriteSetting("BrovantaHardSet", REG_BINARY, {bytes, bytes + sizeof bytes});

    GetLibJoiner()->Broadcast(&first, first.dummyForm->msgCfgChanged, 0);
    EXPECT_EQ(second.hardSet.tickLength, 256);
    EXPECT_NE(second.samplesPerTick, 256) << "the audio thread slices by the timing: it changes it";
    second.TakeSettingRequests();
    EXPECT_EQ(second.samplesPerTick, 256) << "the timing follows the new settings";
    EXPECT_EQ(first.hardSet.tickLength, 128) << "the sender is skipped";
}

TEST_F(Hub, LeavingTakesLinkedInstancesBackToTheirOwnLibrary) {
    auto first = std::make_unique<vSampler>();
    vSampler second;
    sampler_testing::LinkLibrary(second, first.get());
    ASSERT_EQ(second.activeLibrary, first->ownLibrary.get());
    // The link's own announcement has to be over before the flag is cleared, or it could set the
    // flag later and pass for the one expected below.
    GetLibJoiner()->WaitForWorker();
    second.editorRefresh = false;

    first.reset();
    // Checked without waiting for the worker: the pointer must already have left the destroyed
    // instance's library when its destructor returns.
    EXPECT_EQ(second.activeLibrary, second.ownLibrary.get());
    EXPECT_NE(second.bankHeader.linkId, 0.0) << "the link stays";
    GetLibJoiner()->WaitForWorker();
    EXPECT_TRUE(second.editorRefresh) << "the switch was announced";

    second.UpdateLinkedLibrary();
    EXPECT_EQ(second.activeLibrary, second.ownLibrary.get()) << "no instance has that stamp any more";
}

}  // namespace
