/*
 * Checks critical sections, events and thread ids with real threads. Exclusion is tested from a
 * second thread, because the owner may enter again. Most event checks use a zero timeout, which
 * asks for the state without blocking, and one test covers a blocked wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/win/system/synchronization.h"

namespace {

// A successful try leaves the section again, so the probe does not change its state. get() waits
// for the thread, which keeps the reference to the section valid.
bool TryEnterOnOtherThread(CRITICAL_SECTION& section) {
    return std::async(std::launch::async, [&] {
               if (!TryEnterCriticalSection(&section)) return false;
               LeaveCriticalSection(&section);
               return true;
           }).get();
}

TEST(Synchronization, ACriticalSectionIsRecursiveAndKeepsOtherThreadsOut) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));   // the owner enters again
    EXPECT_FALSE(TryEnterOnOtherThread(section));
    LeaveCriticalSection(&section);
    EXPECT_FALSE(TryEnterOnOtherThread(section));      // still held once
    LeaveCriticalSection(&section);
    EXPECT_TRUE(TryEnterOnOtherThread(section));
    DeleteCriticalSection(&section);
}

TEST(Synchronization, ManualAndAutoResetEventsLetWaitsThroughAsDocumented) {
    // The second argument selects manual reset and the third the initial state, so both events
    // start signalled.
    HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(automatic, nullptr);

    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);   // stays signalled
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);   // one wait consumed it

    ASSERT_TRUE(ResetEvent(manual));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(manual, 30), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_TRUE(CloseHandle(automatic));
    // The closed handle is refused by each call that follows.
    EXPECT_FALSE(CloseHandle(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(manual));
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "Named"), nullptr);
}

TEST(Synchronization, SetEventWakesAThreadWaitingWithoutTimeout) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
        woke = true;
    });
    // Gives the waiter time to block. Should it start later, the test still passes, because the
    // event stays set until a wait consumes it.
    Sleep(20);
    EXPECT_FALSE(woke);
    SetEvent(event);
    waiter.join();
    EXPECT_TRUE(woke);
    CloseHandle(event);
}

TEST(Synchronization, ThreadIdsAreStablePerThreadAndDistinct) {
    const DWORD here = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), here);
    // The async policy forces a new thread; a deferred call would run on this one and return the
    // same id.
    EXPECT_NE(std::async(std::launch::async, [] { return GetCurrentThreadId(); }).get(), here);
}

}  // namespace
