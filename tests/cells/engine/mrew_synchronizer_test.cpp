#include "cells/engine/mrew_synchronizer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "thread_worker.h"

namespace {

using lock_testing::Finish;
using lock_testing::StillBlocked;
using lock_testing::WaitUntil;
using lock_testing::Watchdog;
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
    // A writer let in keeps the reader's record taken: the lock's destructor would wait for it.
    Watchdog watchdog(2 * lock_testing::kDeadline, "the lock's destructor after a writer got in beside a reader");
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

// A reader ending its last level frees its record and then lowers the count, both under the
// spin word. A writer arriving between the two (the reader's thread is held there here, as a
// busy machine may hold it) waits for the spin word; it never takes the reader's level for
// its own.
TEST_F(MREW, AWriterArrivingWhileAReaderEndsItsLastLevelWaitsForIt) {
    Watchdog watchdog(2 * lock_testing::kDeadline, "the lock's destructor after a writer took a reader's level");
    vMREWSynchronizer lock;
    Worker reader, writer;
    uint32_t readerId = 0;
    reader.Do([&] {
        lock.BeginRead();
        readerId = MREWThreadId();
    });
    // The first half of the reader's EndRead.
    lock.spin.store(readerId);
    lock.threadRecords[0].depth.store(0);
    lock.threadRecords[0].threadId.store(0);
    std::future<void> writing = writer.Post([&] { lock.BeginWrite(); });
    EXPECT_TRUE(StillBlocked(writing));
    // The second half.
    lock.FCount.fetch_sub(1);
    lock.drainEvent.Set();
    lock.spin.store(0);
    Finish(writing, "the writer after the reader's last level");
    EXPECT_EQ(lock.savedReaders, 0);
    EXPECT_EQ(lock.FCount, 1);
    writer.Do([&] { lock.EndWrite(); });
    EXPECT_EQ(lock.FCount, 0);
    EXPECT_FALSE(lock.writeMode);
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

// Who takes the lock in one setting of the stress.
struct Crowd {
    const char* name;
    int readers;            // each holds 1 to 3 levels a round
    int writers;            // each holds 1 or 2 write levels a round and reads inside them
    bool writersReadFirst;  // a writer holds a read level when it asks to write
};

struct StressFigures {
    int64_t readerRounds = 0;
    int64_t writerRounds = 0;
    // A reader inside with a writer, two writers inside, a write seen half done.
    int64_t overlaps = 0;
    // Inside a write: FCount not the write depth, or the readers' count kept not the writer's own.
    int64_t miscounts = 0;
};

double StressSeconds() {
    const char* text = std::getenv("BROVANTA_STRESS_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 2.0;
}

// Runs the crowd on real threads for the time given, every thread counting itself in while
// inside, then destroys the lock. Half the readers and every writer go through the owner's
// scope guard, the other readers through the lock itself. A thread stuck in the lock, or a
// destructor waiting for a level nobody holds, stops the program.
StressFigures Stress(const Crowd& crowd, double seconds) {
    const auto time = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    Watchdog watchdog(time + lock_testing::kDeadline, "the lock stress to end: a thread is stuck in the lock");
    auto owner = std::make_unique<vClassWithCriticalSection>();
    vMREWSynchronizer& lock = *owner->synchronizer;
    std::atomic<int> readersInside{0}, writersInside{0};
    std::atomic<int64_t> readerRounds{0}, writerRounds{0}, overlaps{0}, miscounts{0};
    std::atomic<bool> stop{false};
    int64_t guarded = 0;  // written only under the write level, odd while a write is half done
    auto inside = [&] {
        readersInside.fetch_add(1);
        if (writersInside.load() != 0 || lock.writeMode.load()) overlaps.fetch_add(1);
        if (guarded % 2 != 0) overlaps.fetch_add(1);
        readersInside.fetch_sub(1);
    };
    auto reader = [&](int seed) {
        for (int i = 0; !stop.load(); ++i) {
            const int depth = 1 + (i + seed) % 3;
            if (seed % 2 == 0) {
                std::optional<vLockLevel> levels[3];
                for (int d = 0; d < depth; ++d) levels[d].emplace(owner.get(), false);
                inside();
            } else {
                for (int d = 0; d < depth; ++d) lock.BeginRead();
                inside();
                for (int d = 0; d < depth; ++d) lock.EndRead();
            }
            readerRounds.fetch_add(1);
        }
    };
    auto writer = [&] {
        for (int i = 0; !stop.load(); ++i) {
            std::optional<vLockLevel> first;
            if (crowd.writersReadFirst) first.emplace(owner.get(), false);
            const int depth = 1 + i % 2;
            std::optional<vLockLevel> outer(std::in_place, owner.get(), true), inner;
            if (depth == 2) inner.emplace(owner.get(), true);
            const vLockLevel reading(owner.get(), false);  // not counted while writing
            if (writersInside.fetch_add(1) != 0) overlaps.fetch_add(1);
            if (readersInside.load() != 0) overlaps.fetch_add(1);
            if (lock.FCount.load() != depth || lock.savedReaders != (crowd.writersReadFirst ? 1 : 0))
                miscounts.fetch_add(1);
            ++guarded;
            std::this_thread::yield();
            ++guarded;
            writersInside.fetch_sub(1);
            writerRounds.fetch_add(1);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < crowd.readers; ++i) threads.emplace_back(reader, i);
    for (int i = 0; i < crowd.writers; ++i) threads.emplace_back(writer);
    std::this_thread::sleep_for(time);
    stop.store(true);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(lock.FCount, 0);
    EXPECT_FALSE(lock.writeMode);
    owner.reset();
    return {readerRounds.load(), writerRounds.load(), overlaps.load(), miscounts.load()};
}

// Readers and writers on several threads, levels nested: no reader is inside while a writer
// writes, never two writers, what a writer wrote is what readers see, the counts stay true
// and the lock ends free. BROVANTA_STRESS_SECONDS sets the time per setting (soak: minutes).
TEST_F(MREW, StressNoReaderInsideWhileAWriterWrites) {
    MREWHooks().pause = DefaultMREWHooks().pause;  // real pauses
    // A failed contract check stops the program; say first that the stress broke the lock.
    MREWHooks().assertionFailed = [](const char* condition) {
        std::fprintf(stderr, "the lock stress broke the lock's counts: a level ended that was not held (%s)\n",
                     condition);
    };
    // A writer that reads first writes alone: two writers of which one reads first wait for
    // each other for ever (one holds a read level the other waits for, the other the lock).
    const Crowd crowds[] = {
        {"4 readers, 2 writers", 4, 2, false},
        {"1 reader, 1 writer", 1, 1, false},
        {"3 readers, 1 writer reading first", 3, 1, true},
    };
    const double seconds = StressSeconds();
    for (const Crowd& crowd : crowds) {
        SCOPED_TRACE(crowd.name);
        const StressFigures figures = Stress(crowd, seconds);
        std::printf("%s: %lld reader and %lld writer rounds, %lld overlaps, %lld miscounts\n", crowd.name,
                    static_cast<long long>(figures.readerRounds), static_cast<long long>(figures.writerRounds),
                    static_cast<long long>(figures.overlaps), static_cast<long long>(figures.miscounts));
        EXPECT_EQ(figures.overlaps, 0);
        EXPECT_EQ(figures.miscounts, 0);
        EXPECT_GT(figures.readerRounds, 0);
        EXPECT_GT(figures.writerRounds, 0);
        EXPECT_TRUE(messages.empty()) << messages.front();
        messages.clear();
    }
}

TEST(MREWDeathTest, EndingAReadNeverBegunStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vMREWSynchronizer lock;
    EXPECT_DEATH(lock.EndRead(), "I < endThreadIndex");
}

}  // namespace
