#pragma once
// vMREWSynchronizer: a lock with many readers and one writer. Both kinds of level are
// recursive per thread, and a thread that writes may also read.
//
// How it works: the writer holds `lock` (a recursive mutex) for the whole write. A thread
// that starts reading for the first time passes briefly through `lock`, so no new reader
// enters while a writer waits or writes; a thread that already reads counts further levels
// in its record under the spin word alone, so recursive reading never waits for a writer
// that waits for it. A writer waits on `drainEvent` until no other thread holds a read level;
// it looks at the readers only under the spin word, under which they leave.
// No wait ever times out: when the tries of a polling loop run out, the lock sounds alarms
// and starts them again.
//
// Every field that threads share without `lock` is atomic; the record array and its count
// change only under both `lock` and the spin word.
#include "manual_reset_event.h"
#include "platform/vcl/core/ansi_string.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// What the lock does around long waits and contract breaches; process-wide, replaceable by
// tests (set them while no lock is in use).
struct vMREWHooks {
    void (*alarm)();                                // an audible signal and a 60 ms pause
    void (*pause)(uint32_t milliseconds);           // between the tries of a polling loop
    void (*showMessage)(const AnsiString& text);    // a message to the user
    void (*assertionFailed)(const char* condition); // reports a breach; the program then stops
};
vMREWHooks& MREWHooks();
// The hooks the lock starts with.
vMREWHooks DefaultMREWHooks();

// The calling thread's id for the lock: non-zero, 32 bits, fixed for the thread's life.
uint32_t MREWThreadId();

class vMREWSynchronizer {
public:
    struct vActiveThreadRecord {
        std::atomic<uint32_t> threadId{0};  // 0: free
        std::atomic<int32_t> depth{0};      // read levels held by that thread
    };
    static constexpr int kTagCount = 32;

    vMREWSynchronizer();
    virtual ~vMREWSynchronizer();
    vMREWSynchronizer(const vMREWSynchronizer&) = delete;
    vMREWSynchronizer& operator=(const vMREWSynchronizer&) = delete;

    void BeginRead();
    void EndRead();
    std::recursive_mutex* BeginWrite();
    void EndWrite();
    // True when a writer is checking for readers and holds every occupied record itself.
    bool WriterIsOnlyReader() const;

    // Debug tags: at most 32 of each kind; removing from none does nothing.
    void AddW(const AnsiString& tag);
    void AddR(const AnsiString& tag);
    void DecW();
    void DecR();

    std::recursive_mutex lock;
    ManualResetEvent drainEvent{true};
    // Outside write mode the read levels of all threads; in write mode the write depth.
    std::atomic<int32_t> FCount{0};
    int32_t savedReaders = 0;  // the readers' count kept while in write mode
    int32_t threadRecordCount = 0;
    vActiveThreadRecord* threadRecords = nullptr;  // threadRecordCount + 1 records
    std::atomic<uint32_t> writerThread{0};
    std::atomic<uint32_t> spin{0};
    std::atomic<bool> writeMode{false};
    AnsiString writerTags[kTagCount];
    AnsiString readerTags[kTagCount];
    int32_t writerTagCount = 0;
    int32_t readerTagCount = 0;

private:
    void TakeSpin(uint32_t me, int tries, int alarms);
    // The writer's wait until no other thread holds a read level; returns holding the spin word.
    void WaitForReaders(uint32_t me);
    void GiveSpin() { spin.store(0, std::memory_order_release); }
    void EnterLock();
    vActiveThreadRecord* FindRecord(uint32_t me) const;
    // Makes room for 3 more readers; the first new record is returned.
    vActiveThreadRecord* GrowRecords(uint32_t me);

    std::mutex tagGuard_;  // readers add their tags before they hold anything
};

// Resizes a record array of count records to newCount, keeping the first records; added
// records are free. A new count of 0 frees the array.
void MREWResizeArray(vMREWSynchronizer::vActiveThreadRecord*& array, int32_t& count, int32_t newCount);

// A small owner of one read-write lock, with the levels it took through LockW and LockR.
class vClassWithCriticalSection {
public:
    vClassWithCriticalSection() : synchronizer(new vMREWSynchronizer) {}
    ~vClassWithCriticalSection() { delete synchronizer; }
    vClassWithCriticalSection(const vClassWithCriticalSection&) = delete;
    vClassWithCriticalSection& operator=(const vClassWithCriticalSection&) = delete;

    // take: one more write level; otherwise one released.
    void LockW(bool take);
    // take: one more read level; otherwise one released.
    void LockR(bool take);

    vMREWSynchronizer* synchronizer;
    std::atomic<int32_t> readDepth{0};
    std::atomic<int32_t> writeDepth{0};
};

// One read or write level of an owner's lock for a scope, so that no way out of the scope
// leaves it held; nothing without an owner.
class vLockLevel {
public:
    vLockLevel(vClassWithCriticalSection* owner, bool write) : owner_(owner), write_(write) { Take(true); }
    ~vLockLevel() { Take(false); }
    vLockLevel(const vLockLevel&) = delete;
    vLockLevel& operator=(const vLockLevel&) = delete;

private:
    void Take(bool take) {
        if (!owner_) return;
        if (write_) owner_->LockW(take);
        else owner_->LockR(take);
    }
    vClassWithCriticalSection* owner_;
    bool write_;
};
