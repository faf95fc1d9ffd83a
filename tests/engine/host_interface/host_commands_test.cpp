// The tracker host's command records: "cmnd" records passed through setChunk with a byte
// size of -1, in the 64-bit layout, read where each command needs them.
#include "chunks_helpers.h"
#include "engine/host_interface/host_command.h"
#include "engine/host_interface/shared_records.h"
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "platform/win/windows/windows_model.h"
#include "host_idle.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using note_testing::NoteOn;
using note_testing::PlayingSampler;
using sampler_testing::ScopedConfigHome;

// A command record as the host lays it out.
struct Record {
    // The four magic bytes go in without a terminator, and byte 4 holds the command code. The
    // remaining bytes stay zero through the initialiser of bytes, so a field a test does not Put
    // reads as 0 or a null pointer.
    explicit Record(uint8_t code, const char* magic = "cmnd") {
        std::memcpy(bytes, magic, 4);
        bytes[4] = code;
    }
    // Copies eight bytes in the machine's own order. The offset is not checked, so it must leave
    // eight bytes before kSize.
    void Put(size_t at, uint64_t value) { std::memcpy(bytes + at, &value, sizeof value); }
    void PutStamp(double stamp) { std::memcpy(bytes + 16, &stamp, sizeof stamp); }
    // Read after Send, since the sampler writes its answer into the same bytes 16 to 23 that carry
    // a stamp to it in a link command.
    double Stamp() const {
        double stamp = 0.0;
        std::memcpy(&stamp, bytes + 16, sizeof stamp);
        return stamp;
    }
    uint8_t bytes[vHostCommand::kSize] = {};
};

// The record is passed as mutable because kTellStamp answers inside it; the return value is 1 for
// a command carried out and 0 for one refused.
VstIntPtr Send(vSampler& sampler, Record& record) {
    AEffect* effect = sampler.getAeffect();
    return effect->dispatcher(effect, effSetChunk, 0, -1, record.bytes, 0.0f);
}

struct HostCommands : testing::Test {
    // The member home is constructed before this body runs, so messages handled here already meet
    // the test's own configuration home.
    HostCommands() { PumpWindowMessages(); }
    ScopedConfigHome home;
};

TEST_F(HostCommands, RecordsOtherThanKnownCommandsAreRefused) {
    vSampler sampler;
    // The whole bank is compared afterwards, so a refused record that changed any saved setting
    // would show.
    const std::vector<uint8_t> before = chunk_testing::GetChunk(sampler, false);
    for (uint8_t code : {uint8_t{3}, uint8_t{8}, uint8_t{255}}) {
        Record record(code);
        EXPECT_EQ(Send(sampler, record), 0) << int{code};
    }
    // The code is a known one and its window field is filled in, which leaves the last letter of
    // the magic as the reason for the refusal.
    Record notCommand(vHostCommand::kAcceptHostWindow, "cmnD");
    notCommand.Put(8, 0x1234);
    EXPECT_EQ(Send(sampler, notCommand), 0);
    EXPECT_EQ(sampler.hostWindow, nullptr);
    EXPECT_FALSE(sampler.hostEdition);
    EXPECT_EQ(chunk_testing::GetChunk(sampler, false), before);
}

TEST_F(HostCommands, TheHostWindowMakesTheHostEdition) {
    vSampler sampler;
    ASSERT_FALSE(sampler.hostEdition) << "the test program is no tracker edition";
    Record record(vHostCommand::kAcceptHostWindow);
    // The value needs 47 bits. A field read as 32 bits would come out as 0x1234 and fail the
    // comparison below.
    record.Put(8, 0x7F00'0000'1234ull);
    EXPECT_EQ(Send(sampler, record), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sampler.hostWindow), 0x7F00'0000'1234ull);
    EXPECT_TRUE(sampler.hostEdition);
}

TEST_F(HostCommands, TheConverterPathIsCopiedWithinItsBound) {
    vSampler sampler;
    std::string path = "/opt/tracker/melbrix.dll";
    Record record(vHostCommand::kSetConverterPath);
    record.Put(32, reinterpret_cast<uintptr_t>(path.c_str()));
    EXPECT_EQ(Send(sampler, record), 1);
    path = "changed";
    EXPECT_EQ(sampler.converterPath, "/opt/tracker/melbrix.dll") << "a copy, not the host's text";

    // The bound counts the terminator: kMaxPathBytes - 1 characters and their zero fill it
    // exactly, and this longest path is accepted.
    std::string longest(vHostCommand::kMaxPathBytes - 1, 'a');
    record.Put(32, reinterpret_cast<uintptr_t>(longest.c_str()));
    EXPECT_EQ(Send(sampler, record), 1);
    EXPECT_EQ(sampler.converterPath.GetLength(), vHostCommand::kMaxPathBytes - 1);

    // A marker that both refusals below have to leave in place.
    sampler.converterPath = "kept";
    // None of the kMaxPathBytes bytes is zero, so the search for the end must give up at the bound
    // and refuse the path, not cut it short.
    std::vector<char> unterminated(vHostCommand::kMaxPathBytes, 'b');
    record.Put(32, reinterpret_cast<uintptr_t>(unterminated.data()));
    EXPECT_EQ(Send(sampler, record), 0) << "not read past its bound";
    record.Put(32, 0);
    EXPECT_EQ(Send(sampler, record), 0);
    EXPECT_EQ(sampler.converterPath, "kept");
}

TEST_F(HostCommands, StampAndLinkJoinTwoInstancesAtTheNextIdle) {
    vSampler first;
    vSampler second;
    Record tell(vHostCommand::kTellStamp);
    EXPECT_EQ(Send(first, tell), 1);
    EXPECT_EQ(tell.Stamp(), first.bankHeader.instanceId);
    // Zero is the stamp that undoes a link, as sent further down, so an instance's own stamp has
    // to differ from it.
    EXPECT_NE(tell.Stamp(), 0.0);

    Record link(vHostCommand::kLinkLibrary);
    link.PutStamp(tell.Stamp());
    // Cleared first, so that finding it true afterwards shows that the link command asked for the
    // refresh.
    second.editorRefresh = false;
    EXPECT_EQ(Send(second, link), 1);
    // The link is recorded at once, while the switch of activeLibrary waits for the idle call and
    // the worker.
    EXPECT_EQ(second.bankHeader.linkId, first.bankHeader.instanceId);
    EXPECT_TRUE(second.editorRefresh);
    EXPECT_EQ(second.activeLibrary, second.ownLibrary.get()) << "not before the idle call";
    Idle(second);  // posts the refresh, which the hub's worker runs
    // The worker makes the switch on its own thread, so the pointer is compared after it has
    // finished.
    GetLibJoiner()->WaitForWorker();
    EXPECT_EQ(second.activeLibrary, first.ownLibrary.get());
    EXPECT_EQ(first.activeLibrary, first.ownLibrary.get());

    // A stamp of 0.0 takes the link away, and the instance returns to its own library by the same
    // route of idle call and worker.
    link.PutStamp(0.0);
    EXPECT_EQ(Send(second, link), 1);
    Idle(second);
    GetLibJoiner()->WaitForWorker();
    EXPECT_EQ(second.activeLibrary, second.ownLibrary.get());
    EXPECT_EQ(second.bankHeader.linkId, 0.0);
}

// One saved bank restored into three instances, as a host restores a duplicated track: the
// first keeps the stamp the bank carries, the others take stamps of their own, and a link to
// the third by the stamp it tells plays the third's library.
TEST_F(HostCommands, InstancesRestoredFromOneBankHoldStampsApartAndALinkPlaysTheOneItNames) {
    constexpr double kSaved = 46000.5;
    // Writes the same stamp into the header before each save, so both banks claim to come from one
    // instance.
    const auto savedBank = [](vSampler& source) {
        ChangeBankHeader(source, [](vBankHeader& header) { header.instanceId = kSaved; });
        return chunk_testing::GetChunk(source, false);
    };
    std::vector<uint8_t> empty, ramp;
    {
        // The source is destroyed at the end of this block, so it no longer holds kSaved when the
        // first instance is restored with it.
        vSampler source;
        // Saved before the instrument is added: this bank has no instrument, and the next one
        // differs by having it.
        empty = savedBank(source);
        chunk_testing::AddInstrument(source, "ramp", 0, 0);
        ramp = savedBank(source);
    }
    PlayingSampler first, second, third;
    // The order matters: the first restore finds the saved stamp unused and keeps it, and the two
    // later ones find it taken.
    ASSERT_EQ(chunk_testing::SetChunk(first.sampler, empty, false), 1);
    ASSERT_EQ(chunk_testing::SetChunk(second.sampler, empty, false), 1);
    ASSERT_EQ(chunk_testing::SetChunk(third.sampler, ramp, false), 1);
    const double stamps[] = {BankHeaderOf(first.sampler).instanceId, BankHeaderOf(second.sampler).instanceId,
                             BankHeaderOf(third.sampler).instanceId};
    EXPECT_EQ(stamps[0], kSaved) << "links saved to the first still find it";
    // Checks the pairs 0-1, 0-2 and 1-2. A minimum distance is asked for, not mere inequality, so
    // nearly equal stamps fail too.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) EXPECT_GE(std::fabs(stamps[i] - stamps[j]), 1e-6) << i << " and " << j;

    Record tell(vHostCommand::kTellStamp);
    ASSERT_EQ(Send(third.sampler, tell), 1);
    Record link(vHostCommand::kLinkLibrary);
    link.PutStamp(tell.Stamp());
    ASSERT_EQ(Send(second.sampler, link), 1);
    Idle(second.sampler);
    GetLibJoiner()->WaitForWorker();
    EXPECT_EQ(second.sampler.activeLibrary, third.sampler.ownLibrary.get());
    // The second instance was restored from the bank without instruments, so whatever sounds here
    // must come from the linked library.
    second.Send(std::vector<note_testing::Midi>{NoteOn(60)});
    second.Render(512);
    float peak = 0.0f;
    for (const float v : second.left) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f) << "the linked instance plays the third's instrument";
}

TEST_F(HostCommands, ReloadingTheStartupPathStopsTheVoicesFirst) {
    PlayingSampler play;
    play.AddSine();
    play.Send(std::vector<note_testing::Midi>{NoteOn(60)});
    play.Render(128);
    // Without a voice sounding at this point, the count of 0 after the command would prove
    // nothing.
    ASSERT_GT(play.SoundingVoices(), 0);
    testing_support::TempDir dir;
    // The file is never created, so the load fails; the voices must be stopped and the flags
    // changed even then.
    const std::string missing = dir.file("missing.sf2");
    std::strcpy(play.sampler.pathBlock.path, missing.c_str());
    // Both flags start at the opposite of what the command should leave.
    play.sampler.editorRefresh = false;
    play.sampler.diskLibrary = true;

    Record reload(vHostCommand::kReloadStartupPath);
    EXPECT_EQ(Send(play.sampler, reload), 1);
    EXPECT_EQ(play.SoundingVoices(), 0);
    EXPECT_TRUE(play.sampler.editorRefresh);
    EXPECT_FALSE(play.sampler.diskLibrary);
    EXPECT_EQ(play.sampler.statusText, ("Problem loading file:" + missing).c_str());
}

}  // namespace
