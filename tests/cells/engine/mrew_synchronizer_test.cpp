#include "cells/engine/mrew_synchronizer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "thread_worker.h"

namespace {

using lock_testing::Finish;
using lock_testing::StillBlocked;
using lock_testing::WaitUntil;
using lock_testing::Worker;

// Counts alarms and drops the pauses (a yield per try can cost a time slice each on a busy
// machine, and a round of alarms takes thousands of tries); restores the hooks afterwards.
class MREW : public ::testing::Test {
protected:
    void SetUp() override {
        alarms = 0;
        messages.clear();
        MREWHooks().alarm = [] { alarms.fetch_add(1); };
        MREWHooks().pause = [](uint32_t) {};
        MREWHooks().showMessage = [](const AnsiString& text) { messages.push_back(text.c_str()); };
    }
    void TearDown() override { MREWHooks() = DefaultMREWHooks(); }

    static inline std::atomic<int> alarms{0};
    static inline std::vector<std::string> messages;
};

TEST_F(MREW, ReadLevelsTakenWhileWritingAreNotCounted) {
    vMREWSynchronizer lock;
    for (int i = 0; i < 3; ++i) lock.BeginRead();
    EXPECT_EQ(lock.FCount, 3);
    lock.BeginWrite();
    EXPECT_TRUE(lock.writeMode);
    EXPECT_EQ(lock.FCount, 1);
    EXPECT_EQ(lock.savedReaders, 3);
    lock.BeginRead();
    lock.BeginRead();
    EXPECT_EQ(lock.FCount, 1);
    lock.EndRead();
    lock.EndRead();
    EXPECT_EQ(lock.FCount, 1);
    lock.EndWrite();
    EXPECT_FALSE(lock.writeMode);
    EXPECT_EQ(lock.FCount, 3);
    for (int i = 0; i < 3; ++i) lock.EndRead();
    EXPECT_EQ(lock.FCount, 0);
    EXPECT_EQ(lock.threadRecords[0].threadId, 0u);
    EXPECT_TRUE(lock.drainEvent.IsSet());
}

TEST_F(MREW, RecordsGrowByThreeAndFreedRecordsAreReused) {
    vMREWSynchronizer lock;
    std::array<Worker, 7> readers;
    const int32_t expectedCount[] = {3, 3, 3, 6, 6, 6};
    for (int i = 0; i < 6; ++i) {
        readers[i].Do([&] { lock.BeginRead(); });
        EXPECT_EQ(lock.threadRecordCount, expectedCount[i]) << "reader " << i;
    }
    EXPECT_EQ(lock.FCount, 6);
    EXPECT_EQ(lock.threadRecords[6].threadId, 0u);  // the spare record beyond the count

    uint32_t second = 0, seventh = 0;
    readers[1].Do([&] { second = MREWThreadId(); });
    readers[6].Do([&] { seventh = MREWThreadId(); });
    ASSERT_EQ(lock.threadRecords[1].threadId, second);
    readers[1].Do([&] { lock.EndRead(); });
    EXPECT_EQ(lock.threadRecords[1].threadId, 0u);
    readers[6].Do([&] { lock.BeginRead(); });
    EXPECT_EQ(lock.threadRecords[1].threadId, seventh);
    EXPECT_EQ(lock.threadRecordCount, 6);

    for (int i : {0, 2, 3, 4, 5, 6}) readers[i].Do([&] { lock.EndRead(); });
    EXPECT_EQ(lock.FCount, 0);
}

TEST_F(MREW, AWriterWaitsUntilAnotherThreadStopsReading) {
    vMREWSynchronizer lock;
    Worker reader, writer;
    reader.Do([&] {
        lock.BeginRead();
        lock.BeginRead();
    });
    std::future<void> writing = writer.Post([&] { lock.BeginWrite(); });
    EXPECT_TRUE(StillBlocked(writing));
    reader.Do([&] { lock.EndRead(); });
    EXPECT_TRUE(StillBlocked(writing));
    reader.Do([&] { lock.EndRead(); });
    Finish(writing, "the writer after the last read level");
    EXPECT_TRUE(lock.writeMode);
    EXPECT_EQ(lock.FCount, 1);
    // A new reader stays out while the writer writes.
    std::future<void> reading = reader.Post([&] { lock.BeginRead(); });
    EXPECT_TRUE(StillBlocked(reading));
    writer.Do([&] { lock.EndWrite(); });
    Finish(reading, "the reader after the write");
    reader.Do([&] { lock.EndRead(); });
}

// The drain event can still be signalled by a reader that left just before another came in (the
// newcomer resets it outside the spin word, the leaver signals it under it): a writer that
// wakes looks at the readers again and waits on for the one still reading.
TEST_F(MREW, AWriterWokenWhileAnotherThreadStillReadsWaitsOn) {
    vMREWSynchronizer lock;
    Worker reader, writer;
    reader.Do([&] { lock.BeginRead(); });
    lock.drainEvent.Set();
    std::future<void> writing = writer.Post([&] { lock.BeginWrite(); });
    EXPECT_TRUE(StillBlocked(writing));
    EXPECT_FALSE(lock.writeMode);
    reader.Do([&] { lock.EndRead(); });
    Finish(writing, "the writer after the read");
    EXPECT_TRUE(lock.writeMode);
    writer.Do([&] { lock.EndWrite(); });
}

TEST_F(MREW, AWriterPastTheTryLimitSoundsAlarmsAndGoesOn) {
    vMREWSynchronizer lock;
    Worker first, second;
    first.Do([&] { lock.BeginWrite(); });
    std::future<void> writing = second.Post([&] { lock.BeginWrite(); });
    WaitUntil([] { return alarms.load() >= 6; }, "two rounds of alarms");
    EXPECT_TRUE(StillBlocked(writing));
    first.Do([&] { lock.EndWrite(); });
    Finish(writing, "the second writer");
    EXPECT_EQ(lock.FCount, 1);
    second.Do([&] { lock.EndWrite(); });
}

// A writer that read before it wrote keeps its read levels after the write; a writer of
// another thread must still wait for them.
TEST_F(MREW, AWriterOfAnotherThreadWaitsForReadLevelsRestoredAfterAWrite) {
    vMREWSynchronizer lock;
    Worker a, b, c;
    a.Do([&] { lock.BeginRead(); });
    c.Do([&] { lock.BeginRead(); });
    std::future<void> aWrites = a.Post([&] { lock.BeginWrite(); });
    EXPECT_TRUE(StillBlocked(aWrites));
    c.Do([&] { lock.EndRead(); });
    Finish(aWrites, "A's write after C ends");
    a.Do([&] { lock.EndWrite(); });
    EXPECT_EQ(lock.FCount, 1);

    std::future<void> bWrites = b.Post([&] { lock.BeginWrite(); });
    EXPECT_TRUE(StillBlocked(bWrites));
    a.Do([&] { lock.EndRead(); });
    Finish(bWrites, "B's write after A ends reading");
    b.Do([&] { lock.EndWrite(); });
    EXPECT_EQ(lock.FCount, 0);
}

TEST_F(MREW, TagsHoldAtMostThirtyTwoAndRemovingFromNoneIsIgnored) {
    vMREWSynchronizer lock;
    struct Kind {
        void (vMREWSynchronizer::*add)(const AnsiString&);
        void (vMREWSynchronizer::*dec)();
        int32_t vMREWSynchronizer::*count;
        AnsiString* (*tags)(vMREWSynchronizer&);
    };
    const Kind kinds[] = {
        {&vMREWSynchronizer::AddW, &vMREWSynchronizer::DecW, &vMREWSynchronizer::writerTagCount,
         [](vMREWSynchronizer& l) { return l.writerTags; }},
        {&vMREWSynchronizer::AddR, &vMREWSynchronizer::DecR, &vMREWSynchronizer::readerTagCount,
         [](vMREWSynchronizer& l) { return l.readerTags; }},
    };
    for (const Kind& kind : kinds) {
        (lock.*kind.dec)();
        EXPECT_EQ(lock.*kind.count, 0);
        for (int i = 0; i < 33; ++i) (lock.*kind.add)(AnsiString(std::to_string(i).c_str()));
        EXPECT_EQ(lock.*kind.count, 32);
        EXPECT_EQ(std::string(kind.tags(lock)[31].c_str()), "31");
        (lock.*kind.dec)();
        EXPECT_EQ(lock.*kind.count, 31);
        EXPECT_EQ(std::string(kind.tags(lock)[31].c_str()), "");
    }
}

TEST_F(MREW, DestroyingWithACountedLevelShowsTheCount) {
    auto lock = std::make_unique<vMREWSynchronizer>();
    lock->BeginRead();
    lock.reset();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], " vMREW FCount=1");
    vMREWSynchronizer quiet;
    quiet.BeginRead();
    quiet.EndRead();
}

TEST_F(MREW, ClassWithCriticalSectionCountsItsLevelsAndTags) {
    vClassWithCriticalSection owner;
    owner.LockR(true);
    owner.LockW(true);
    owner.LockW(true);
    EXPECT_EQ(owner.readDepth, 1);
    EXPECT_EQ(owner.writeDepth, 2);
    EXPECT_EQ(owner.synchronizer->writerTagCount, 2);
    EXPECT_EQ(owner.synchronizer->FCount, 2);
    owner.LockW(false);
    owner.LockW(false);
    owner.LockR(false);
    EXPECT_EQ(owner.writeDepth, 0);
    EXPECT_EQ(owner.readDepth, 0);
    EXPECT_EQ(owner.synchronizer->readerTagCount, 0);
    EXPECT_EQ(owner.synchronizer->FCount, 0);
}

// Readers and writers on several threads, each level recursive now and then: no reader is
// inside while a writer writes, and what a writer wrote is what readers see.
TEST_F(MREW, StressNoReaderInsideWhileAWriterWrites) {
    MREWHooks() = DefaultMREWHooks();  // real pauses
    vClassWithCriticalSection owner;
    std::atomic<int> readersInside{0}, writersInside{0}, faults{0};
    int64_t guarded = 0;  // written only under the write level
    constexpr int kRounds = 400;
    auto reader = [&](int seed) {
        for (int i = 0; i < kRounds; ++i) {
            owner.LockR(true);
            const bool nested = (i + seed) % 3 == 0;
            if (nested) owner.LockR(true);
            readersInside.fetch_add(1);
            if (writersInside.load() != 0) faults.fetch_add(1);
            const int64_t seen = guarded;
            if (seen % 2 != 0) faults.fetch_add(1);
            readersInside.fetch_sub(1);
            if (nested) owner.LockR(false);
            owner.LockR(false);
        }
    };
    auto writer = [&] {
        for (int i = 0; i < kRounds / 4; ++i) {
            // No writer holds a read level first: a thread that reads and then asks to write
            // waits for the lock a second writer holds while that writer waits for the first
            // one's read level, for ever.
            owner.LockW(true);
            owner.LockW(true);
            if (writersInside.fetch_add(1) != 0) faults.fetch_add(1);
            if (readersInside.load() != 0) faults.fetch_add(1);
            ++guarded;  // odd only while inside
            std::this_thread::yield();
            ++guarded;
            writersInside.fetch_sub(1);
            owner.LockW(false);
            owner.LockW(false);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(reader, i);
    for (int i = 0; i < 2; ++i) threads.emplace_back(writer);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(guarded, 2 * 2 * (kRounds / 4));
    EXPECT_EQ(owner.synchronizer->FCount, 0);
}

TEST(MREWDeathTest, EndingAReadNeverBegunStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vMREWSynchronizer lock;
    EXPECT_DEATH(lock.EndRead(), "I < endThreadIndex");
}

}  // namespace
