#include "mrew_synchronizer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/windows/message_box.h"
#include "platform/win/system/synchronization.h"

namespace {

// Tries of the polling loops before their alarms.
constexpr int kReadSpinTries = 5001;
constexpr int kEndReadSpinTries = 2001;
constexpr int kLockTries = 2001;
constexpr int kSpinAlarms = 2;
constexpr int kLockAlarms = 3;
constexpr uint32_t kAlarmPauseMs = 60;
constexpr uint32_t kLockPauseMs = 1;
// Records the array starts with, and grows by.
constexpr int32_t kRecordStep = 3;

void Alarm() {
    MessageBeep(MB_ICONINFORMATION);
    Sleep(kAlarmPauseMs);
}

void Pause(uint32_t milliseconds) { Sleep(milliseconds); }

void ShowMessageBox(const AnsiString& text) { MessageBoxA(nullptr, text.c_str(), "", MB_OK); }

void ReportAssertion(const char* condition) {
    std::fprintf(stderr, "Assertion failed: %s (vWorld)\n", condition);
}

}  // namespace

vMREWHooks DefaultMREWHooks() { return {Alarm, Pause, ShowMessageBox, ReportAssertion}; }

vMREWHooks& MREWHooks() {
    static vMREWHooks hooks = DefaultMREWHooks();
    return hooks;
}

uint32_t MREWThreadId() {
    static std::atomic<uint32_t> next{1};
    thread_local const uint32_t id = [] {
        uint32_t taken = next.fetch_add(1);
        while (taken == 0) taken = next.fetch_add(1);  // 0 marks a free record
        return taken;
    }();
    return id;
}

void MREWResizeArray(vMREWSynchronizer::vActiveThreadRecord*& array, int32_t& count, int32_t newCount) {
    if (newCount == count) return;
    if (newCount <= 0) {
        delete[] array;
        array = nullptr;
        count = 0;
        return;
    }
    auto* grown = new vMREWSynchronizer::vActiveThreadRecord[newCount];
    for (int32_t i = 0; i < std::min(count, newCount); ++i) {
        grown[i].threadId.store(array[i].threadId.load());
        grown[i].depth.store(array[i].depth.load());
    }
    delete[] array;
    array = grown;
    count = newCount;
}

vMREWSynchronizer::vMREWSynchronizer() {
    int32_t allocated = 0;
    MREWResizeArray(threadRecords, allocated, kRecordStep + 1);
    threadRecordCount = kRecordStep;
}

vMREWSynchronizer::~vMREWSynchronizer() {
    if (const int32_t count = FCount.load(); count != 0)
        MREWHooks().showMessage(AnsiString(" vMREW FCount=") + std::to_string(count).c_str());
    // Waits for the readers of other threads; the level is given back, as a mutex must not be
    // destroyed while held.
    BeginWrite();
    EndWrite();
    int32_t allocated = threadRecordCount + 1;
    MREWResizeArray(threadRecords, allocated, 0);
    threadRecordCount = 0;
}

void vMREWSynchronizer::TakeSpin(uint32_t me, int tries, int alarms) {
    for (;;) {
        for (int i = 0; i < tries; ++i) {
            if (spin.exchange(me, std::memory_order_acq_rel) == 0) return;
            MREWHooks().pause(0);
        }
        for (int i = 0; i < alarms; ++i) MREWHooks().alarm();
    }
}

void vMREWSynchronizer::EnterLock() {
    for (;;) {
        for (int i = 0; i < kLockTries; ++i) {
            if (lock.try_lock()) return;
            MREWHooks().pause(kLockPauseMs);
        }
        for (int i = 0; i < kLockAlarms; ++i) MREWHooks().alarm();
    }
}

vMREWSynchronizer::vActiveThreadRecord* vMREWSynchronizer::FindRecord(uint32_t me) const {
    for (int32_t i = 0; i < threadRecordCount; ++i)
        if (threadRecords[i].threadId.load() == me) return &threadRecords[i];
    return nullptr;
}

vMREWSynchronizer::vActiveThreadRecord* vMREWSynchronizer::GrowRecords(uint32_t me) {
    TakeSpin(me, 1, 0);  // no limit, no alarm
    const int32_t first = threadRecordCount;
    int32_t allocated = threadRecordCount + 1;
    MREWResizeArray(threadRecords, allocated, allocated + kRecordStep);
    threadRecordCount = allocated - 1;
    vActiveThreadRecord* taken = &threadRecords[first];
    GiveSpin();
    return taken;
}

void vMREWSynchronizer::BeginRead() {
    const uint32_t me = MREWThreadId();
    TakeSpin(me, kReadSpinTries, kSpinAlarms);
    if (vActiveThreadRecord* own = FindRecord(me)) {
        // Levels taken while this thread writes are not counted.
        if (!writeMode.load()) {
            FCount.fetch_add(1);
            own->depth.fetch_add(1);
        }
        GiveSpin();
        return;
    }
    GiveSpin();

    EnterLock();
    std::unique_lock held(lock, std::adopt_lock);
    if (writeMode.load()) return;  // only the writer's own thread gets here
    if (FCount.fetch_add(1) + 1 == 1) drainEvent.Reset();
    vActiveThreadRecord* free = nullptr;
    for (int32_t i = 0; i < threadRecordCount; ++i) {
        vActiveThreadRecord& record = threadRecords[i];
        const uint32_t id = record.threadId.load();
        if (id == me) {
            record.depth.fetch_add(1);
            return;
        }
        if (id == 0 && !free) free = &record;
    }
    if (!free) free = GrowRecords(me);
    free->depth.store(1);
    free->threadId.store(me);
}

void vMREWSynchronizer::EndRead() {
    if (writeMode.load()) return;  // read levels taken while writing were not counted
    const uint32_t me = MREWThreadId();
    TakeSpin(me, kEndReadSpinTries, kSpinAlarms);
    vActiveThreadRecord* own = FindRecord(me);
    if (!own) {
        GiveSpin();
        MREWHooks().assertionFailed("I < endThreadIndex");
        std::abort();
    }
    if (own->depth.fetch_sub(1) - 1 == 0) own->threadId.store(0);
    // Decided and signalled under the spin word, so that no reader grows the records while
    // they are read and a waiting writer's look at the readers comes wholly before or after.
    if (FCount.fetch_sub(1) - 1 == 0 || WriterIsOnlyReader()) drainEvent.Set();
    GiveSpin();
}

void vMREWSynchronizer::WaitForReaders(uint32_t me) {
    // Every look at the readers is taken under the spin word: a reader ending its last level
    // frees its record and lowers FCount under it, so the look never falls between the two, and
    // new readers, which count themselves under `lock`, cannot come while the writer holds it.
    // The event only wakes the writer, whatever state it was left in: it is reset under the
    // spin word after a look, so a reader leaving after the look signals it again.
    for (;;) {
        TakeSpin(me, 1, 0);
        if (FCount.load() == 0 || WriterIsOnlyReader()) return;
        drainEvent.Reset();
        GiveSpin();
        drainEvent.Wait();
    }
}

std::recursive_mutex* vMREWSynchronizer::BeginWrite() {
    EnterLock();
    if (!writeMode.load()) {
        const uint32_t me = MREWThreadId();
        writerThread.store(me);
        WaitForReaders(me);
        // Still under the spin word: the count taken is the writer's own read levels.
        savedReaders = FCount.exchange(0);
        writerThread.store(0);
        writeMode.store(true);
        GiveSpin();
    }
    FCount.fetch_add(1);
    return &lock;
}

void vMREWSynchronizer::EndWrite() {
    if (FCount.fetch_sub(1) - 1 == 0) {
        // The writer's own read levels count again; a writer of another thread looks at them.
        FCount.store(savedReaders);
        savedReaders = 0;
        writeMode.store(false);
    }
    lock.unlock();
}

bool vMREWSynchronizer::WriterIsOnlyReader() const {
    const uint32_t writer = writerThread.load();
    if (writer == 0) return false;
    for (int32_t i = 0; i < threadRecordCount; ++i) {
        const uint32_t id = threadRecords[i].threadId.load();
        if (id != 0 && id != writer) return false;
    }
    return true;
}

namespace {

void AddTag(std::mutex& guard, AnsiString* tags, int32_t& count, const AnsiString& tag) {
    std::lock_guard held(guard);
    if (count >= vMREWSynchronizer::kTagCount) return;
    tags[count++] = tag;
}

void DecTag(std::mutex& guard, AnsiString* tags, int32_t& count) {
    std::lock_guard held(guard);
    if (count == 0) return;
    tags[--count] = AnsiString();
}

}  // namespace

void vMREWSynchronizer::AddW(const AnsiString& tag) { AddTag(tagGuard_, writerTags, writerTagCount, tag); }
void vMREWSynchronizer::AddR(const AnsiString& tag) { AddTag(tagGuard_, readerTags, readerTagCount, tag); }
void vMREWSynchronizer::DecW() { DecTag(tagGuard_, writerTags, writerTagCount); }
void vMREWSynchronizer::DecR() { DecTag(tagGuard_, readerTags, readerTagCount); }

void vClassWithCriticalSection::LockW(bool take) {
    if (take) {
        synchronizer->AddW(AnsiString());
        writeDepth.fetch_add(1);
        synchronizer->BeginWrite();
    } else {
        // The level goes last: a thread waiting to destroy the owner may run as soon as it does.
        writeDepth.fetch_sub(1);
        synchronizer->DecW();
        synchronizer->EndWrite();
    }
}

void vClassWithCriticalSection::LockR(bool take) {
    if (take) {
        synchronizer->AddR(AnsiString());
        readDepth.fetch_add(1);
        synchronizer->BeginRead();
    } else {
        readDepth.fetch_sub(1);
        synchronizer->DecR();
        synchronizer->EndRead();
    }
}
