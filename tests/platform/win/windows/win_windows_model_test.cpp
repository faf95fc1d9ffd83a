/*
 * Checks the window model: lifetime, message queues, timers, threads, focus, geometry and pending
 * paints. The windows share a procedure that appends each message to one global record and then
 * hands it to a replaceable hook or to the default procedure. A test typically makes windows,
 * clears the record to drop the creation messages, acts, pumps, and compares what was recorded.
 * The fixture resets record and hook around each test. The record has no lock, so other threads
 * may handle messages only while the main thread waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/win/input/input_delivery.h"
#include "platform/win/windows/message_pump.h"
#include "platform/win/windows/queue_signal.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"

namespace {

// One call of the window procedure. The defaulted comparison covers all four fields, so a whole
// sequence can be checked with one EXPECT_EQ.
struct Delivery {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Delivery&) const = default;
};

std::vector<Delivery> deliveries;
// Replaces the default handling when set. The lambdas put here often capture a test's locals by
// reference, so the hook must be cleared before messages can arrive after the test body has ended.
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> hook;

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the hook runs, so a message whose hook throws is still listed, and one whose
    // hook pumps stands before the messages that inner pump delivers.
    deliveries.push_back({window, message, wParam, lParam});
    if (hook) return hook(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs tasks on a thread of its own, one at a time; Run returns when its task is done.
class OtherThread {
public:
    OtherThread() : thread_([this] { Serve(); }) {}
    ~OtherThread() {
        {
            // stop_ changes under the lock so that the worker cannot miss the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Hands over a pointer, not a copy: the task stays alive because this call returns only after
    // Serve has set task_ back to null. Both directions share one condition variable, hence
    // notify_all.
    void Run(const std::function<void()>& task) {
        std::unique_lock lock(mutex_);
        task_ = &task;
        wake_.notify_all();
        wake_.wait(lock, [this] { return task_ == nullptr; });
    }

private:
    // Holds the mutex while a task runs and gives it up only inside wait. A task must therefore
    // not call Run on the same object, or it would block on itself. The thread lives on between
    // tasks, so windows made in one task still have their owner in the next.
    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || task_; });
            // Reached with no task only when stop_ is set; a task already handed over is run
            // before the thread ends.
            if (!task_) return;
            (*task_)();
            task_ = nullptr;
            wake_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    // Doubles as the state: non-null from the moment Run hands a task over until Serve has
    // finished it.
    const std::function<void()>* task_ = nullptr;
    bool stop_ = false;
    // Declared last so that the mutex, the condition variable and the flags exist before the
    // thread starts to use them.
    std::thread thread_;
};

constexpr const char* kClass = "RecordingWindow";
// WM_USER and up is the range for a window class's own messages, so a ping in the record comes
// from a test and not from the system.
constexpr UINT kPing = WM_USER + 7;

class WindowModel : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProcedure;
        windowClass.lpszClassName = kClass;
        RegisterClassA(&windowClass);   // 0 when an earlier test registered it already
        deliveries.clear();
        hook = nullptr;
    }
    // The order matters: the hook goes first because the locals it may refer to are gone by now.
    // Then the windows are destroyed and the queue is run dry, so that nothing left over reaches
    // the next test. created_ can hold null handles and windows already destroyed, which
    // DestroyWindow has to turn down.
    void TearDown() override {
        hook = nullptr;
        for (HWND window : created_) DestroyWindow(window);
        while (PumpWindowMessages() > 0) {
        }
        deliveries.clear();
    }

    // Not entered in created_, because TearDown destroys those windows on the main thread and a
    // window made on another thread must be destroyed there. The caller has to see to that itself.
    static HWND CreateUnlisted() {
        return CreateWindowExA(0, kClass, "", WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    }

    // The bounds are edges, not a size: {10, 20, 110, 70} makes a window 100 wide and 50 high. A
    // failed creation returns null and is listed all the same.
    HWND Create(HWND parent = nullptr, DWORD style = WS_VISIBLE, const char* title = "", RECT bounds = {0, 0, 100, 50}) {
        HWND window = CreateWindowExA(0, kClass, title, style, bounds.left, bounds.top, bounds.right - bounds.left,
                                      bounds.bottom - bounds.top, parent, nullptr, nullptr, nullptr);
        created_.push_back(window);
        return window;
    }

    static std::vector<Delivery> Only(UINT message) {
        std::vector<Delivery> result;
        for (const Delivery& d : deliveries)
            if (d.message == message) result.push_back(d);
        return result;
    }
    static std::vector<UINT> Messages() {
        std::vector<UINT> result;
        for (const Delivery& d : deliveries) result.push_back(d.message);
        return result;
    }

private:
    std::vector<HWND> created_;
};

TEST_F(WindowModel, PostedMessagesRunOnlyWhenPumpedAndInOrder) {
    HWND a = Create();
    HWND b = Create();
    // Drops the messages that creation sent, so that only the test's own remain to be compared.
    deliveries.clear();
    ASSERT_TRUE(PostMessageA(a, kPing, 1, 10));
    ASSERT_TRUE(PostMessageA(b, kPing, 2, 20));
    ASSERT_TRUE(PostMessageA(a, kPing, 3, 30));
    EXPECT_TRUE(deliveries.empty());

    // The pump returns how many messages it ran, and 0 once nothing is waiting.
    EXPECT_EQ(PumpWindowMessages(), 3);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{a, kPing, 1, 10}, {b, kPing, 2, 20}, {a, kPing, 3, 30}}));
    EXPECT_EQ(PumpWindowMessages(), 0);
}

TEST_F(WindowModel, SendCallsTheProcedureAtOnceAndReturnsItsResult) {
    HWND a = Create();
    deliveries.clear();
    hook = [](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT { return message == kPing ? wParam * 2 : 0; };
    EXPECT_EQ(SendMessageA(a, kPing, 21, 0), 42);
    EXPECT_EQ(deliveries.size(), 1u);
    // No window has this handle: a send then returns 0 without calling the procedure, and a post
    // reports failure. Posting to a null window fails too.
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(uintptr_t{0x1234}), kPing, 21, 0), 0);
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(uintptr_t{0x1234}), kPing, 0, 0));
    EXPECT_FALSE(PostMessageA(nullptr, kPing, 0, 0));
}

TEST_F(WindowModel, BroadcastReachesTopLevelWindowsOnly) {
    HWND top = Create();
    // Style 0 makes a hidden window that is still top-level, so a broadcast must reach it.
    HWND hidden = Create(nullptr, 0);
    HWND child = Create(top, WS_CHILD | WS_VISIBLE);
    ASSERT_NE(child, nullptr);
    deliveries.clear();

    ASSERT_TRUE(PostMessageA(HWND_BROADCAST, kPing, 0, 5));
    PumpWindowMessages();
    // The send comes after the pump, so both posted copies stand before both sent ones in the
    // record.
    SendMessageA(HWND_BROADCAST, kPing, 1, 6);

    EXPECT_EQ(Only(kPing), (std::vector<Delivery>{
                               {top, kPing, 0, 5}, {hidden, kPing, 0, 5}, {top, kPing, 1, 6}, {hidden, kPing, 1, 6}}));
}

TEST_F(WindowModel, RegisteredMessageIdsAreStablePerNameAndIgnoreCase) {
    const UINT first = RegisterWindowMessageA("TolvTestMessageOne");
    const UINT second = RegisterWindowMessageA("TolvTestMessageTwo");
    // 0xC000 to 0xFFFF is the range Win32 keeps for registered messages.
    EXPECT_GE(first, 0xC000u);
    EXPECT_LE(first, 0xFFFFu);
    EXPECT_NE(first, second);
    EXPECT_EQ(RegisterWindowMessageA("TolvTestMessageOne"), first);
    EXPECT_EQ(RegisterWindowMessageA("TOLVTESTMESSAGEONE"), first);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST_F(WindowModel, MessagesForADestroyedWindowAreDropped) {
    HWND a = Create();
    HWND b = Create();
    deliveries.clear();
    PostMessageA(a, kPing, 0, 0);
    DestroyWindow(a);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(PostMessageA(a, kPing, 0, 0));

    // A message that destroys another window drops what was already posted to it.
    HWND c = Create();
    hook = [b](HWND window, UINT message, WPARAM, LPARAM) -> LRESULT {
        // The test for b keeps the hook from destroying b out of its own message, should that
        // message arrive after all.
        if (message == kPing && window != b) DestroyWindow(b);
        return 0;
    };
    PostMessageA(c, kPing, 1, 0);
    PostMessageA(b, kPing, 2, 0);
    deliveries.clear();
    // Three pings were posted, but the one for a went when a was destroyed and the one for b goes
    // while c's is handled, so just one counts.
    EXPECT_EQ(PumpWindowMessages(), 1);
    EXPECT_EQ(Only(kPing), (std::vector<Delivery>{{c, kPing, 1, 0}}));
}

TEST_F(WindowModel, APumpInsideAMessageGoesOnWithTheQueueAndLaterPostsWaitForTheNextPump) {
    HWND a = Create();
    deliveries.clear();
    int innerResult = -1;
    hook = [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == kPing && wParam == 1) innerResult = PumpWindowMessages();   // a modal loop
        if (message == kPing && wParam == 2) PostMessageA(window, kPing, 3, 0);
        return 0;
    };
    PostMessageA(a, kPing, 1, 0);
    PostMessageA(a, kPing, 2, 0);
    // The outer pump starts with messages 1 and 2 queued. Handling 1 starts the inner pump, which
    // takes 2; handling 2 posts 3, too late for either pump. Each of them therefore reports 1, and
    // message 3 waits for the call after.
    EXPECT_EQ(PumpWindowMessages(), 1);
    EXPECT_EQ(innerResult, 1);   // the inner pump took message 2; message 3 came after it began
    EXPECT_EQ(PumpWindowMessages(), 1);
    EXPECT_EQ(Only(kPing), (std::vector<Delivery>{{a, kPing, 1, 0}, {a, kPing, 2, 0}, {a, kPing, 3, 0}}));
}

TEST_F(WindowModel, AThrowingMessageLeavesTheRestQueuedInOrder) {
    HWND a = Create();
    deliveries.clear();
    hook = [](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == kPing && wParam == 1) throw std::runtime_error("handler failed");
        return 0;
    };
    for (WPARAM i = 1; i <= 3; ++i) PostMessageA(a, kPing, i, 0);
    // The message that throws has already left the queue, so it is not run a second time; messages
    // 2 and 3 stay for the next pump.
    EXPECT_THROW(PumpWindowMessages(), std::runtime_error);
    hook = nullptr;
    EXPECT_EQ(PumpWindowMessages(), 2);
    EXPECT_EQ(Only(kPing), (std::vector<Delivery>{{a, kPing, 1, 0}, {a, kPing, 2, 0}, {a, kPing, 3, 0}}));
}

TEST_F(WindowModel, PostsFromOtherThreadsAllArriveInEachThreadsOrder) {
    HWND a = Create();
    deliveries.clear();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([a, t] {
            for (int i = 0; i < kEach; ++i) PostMessageA(a, kPing, static_cast<WPARAM>(t), i);
        });
    // All posts are made before the pump starts, so a single call must return the full 4 * 200 =
    // 800.
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(PumpWindowMessages(), kThreads * kEach);
    // next[t] is the lParam expected from thread t. The threads may interleave in any way, but
    // each one's own numbers have to arrive as 0, 1, 2 and so on.
    std::vector<LPARAM> next(kThreads, 0);
    for (const Delivery& d : Only(kPing)) EXPECT_EQ(d.lParam, next[d.wParam]++);
    EXPECT_EQ(next, std::vector<LPARAM>(kThreads, kEach));
}

TEST_F(WindowModel, EachThreadPumpsOnlyItsOwnWindows) {
    OtherThread worker;
    std::thread::id workerId;
    HWND theirs = nullptr;
    worker.Run([&] {
        workerId = std::this_thread::get_id();
        theirs = CreateUnlisted();
    });
    ASSERT_NE(theirs, nullptr);
    HWND mine = Create();
    deliveries.clear();
    std::vector<std::thread::id> pingThreads;
    hook = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == kPing) pingThreads.push_back(std::this_thread::get_id());
        return DefWindowProcA(window, message, wParam, lParam);
    };

    PostMessageA(mine, kPing, 1, 0);
    PostMessageA(theirs, kPing, 2, 0);
    // Set, like the post and the invalidation around it, from a thread that does not own the
    // window; the work still belongs to the owner's pump.
    ASSERT_EQ(SetTimer(theirs, 9, 10, nullptr), 9u);
    InvalidateRect(theirs, nullptr, TRUE);
    // Lets the 10 ms timer fall due before this thread pumps. Its absence below then shows that
    // the pump left it to the owner, not that it was early.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    while (PumpWindowMessages() > 0) {
    }
    for (const Delivery& d : deliveries) EXPECT_NE(d.window, theirs) << d.message;
    EXPECT_EQ(Only(kPing), (std::vector<Delivery>{{mine, kPing, 1, 0}}));

    deliveries.clear();
    // The owner's pump finds the post, the timer and the paint all still waiting. Run blocks until
    // it is done, so reading the record afterwards does not race with the worker.
    worker.Run([] { PumpWindowMessages(); });
    EXPECT_EQ(Only(kPing), (std::vector<Delivery>{{theirs, kPing, 2, 0}}));
    EXPECT_EQ(Only(WM_TIMER), (std::vector<Delivery>{{theirs, WM_TIMER, 9, 0}}));
    EXPECT_EQ(Only(WM_PAINT), (std::vector<Delivery>{{theirs, WM_PAINT, 0, 0}}));
    EXPECT_EQ(pingThreads, (std::vector<std::thread::id>{std::this_thread::get_id(), workerId}));
    hook = nullptr;
    // Has to run on the thread that made the window, and before worker goes out of scope and ends
    // that thread.
    worker.Run([&] { DestroyWindow(theirs); });
}

// A send from another thread runs at the owner's pump and the sender gets its result; the record
// lParam points to is read while the sender waits.
TEST_F(WindowModel, ASendFromAnotherThreadRunsAtTheOwnersPumpAndReturnsItsResult) {
    HWND mine = Create();
    std::vector<std::pair<WPARAM, std::thread::id>> pings;
    hook = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != kPing) return DefWindowProcA(window, message, wParam, lParam);
        pings.emplace_back(wParam, std::this_thread::get_id());
        return lParam ? *reinterpret_cast<const int*>(lParam) : 0;
    };
    // Tells the pumping loop when to stop. result itself is a plain variable, which is fine
    // because it is read only after join.
    std::atomic<bool> sent{false};
    LRESULT result = 0;
    std::thread sender([&] {
        const int record = 42;
        result = SendMessageA(mine, kPing, 2, reinterpret_cast<LPARAM>(&record));
        sent = true;
    });
    while (!sent) PumpWindowMessages();
    // Joined only after the loop: the sender waits for this thread to pump, so joining earlier
    // would leave both waiting for each other.
    sender.join();
    EXPECT_EQ(result, 42);
    const auto self = std::this_thread::get_id();
    EXPECT_EQ(pings, (std::vector<std::pair<WPARAM, std::thread::id>>{{2, self}}));

    // A window that goes while the sender waits: the message is dropped and the result is 0.
    pings.clear();
    std::thread late([&] { result = SendMessageA(mine, kPing, 3, 0); });
    // Gives the sender time to be waiting inside SendMessageA. Should it start later than that, it
    // finds no window and gets 0 as well, so the checks hold either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DestroyWindow(mine);
    late.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(pings.empty());
    hook = nullptr;
}

TEST_F(WindowModel, DebugBuildsStopAWindowUsedOffItsOwnerThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "the owner checks are debug-build assertions";
#endif
    // In this style each death test starts the test program afresh and runs this test again up to
    // the statement, instead of continuing in a bare fork. That is needed because a forked child
    // would not have the worker thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OtherThread worker;
    HWND theirs = nullptr;
    worker.Run([&] { theirs = CreateUnlisted(); });
    ASSERT_NE(theirs, nullptr);
    constexpr const char* kMessage = "off its owner thread";
    // The call is made in the child process. Here the window lives on, which is why the following
    // lines can use the same handle and the owner destroys it at the end.
    EXPECT_DEATH(DestroyWindow(theirs), kMessage);
    EXPECT_DEATH(SetWindowPos(theirs, nullptr, 1, 1, 5, 5, SWP_NOZORDER), kMessage);
    EXPECT_DEATH(ShowWindow(theirs, SW_HIDE), kMessage);
    EXPECT_DEATH(UpdateWindow(theirs), kMessage);
    EXPECT_DEATH(GetDC(theirs), kMessage);
    worker.Run([&] { DestroyWindow(theirs); });
}

TEST_F(WindowModel, TimersFireFromThePumpWhenDue) {
    HWND a = Create();
    deliveries.clear();
    ASSERT_EQ(SetTimer(a, 7, 20, nullptr), 7u);
    ASSERT_EQ(SetTimer(a, 8, 60000, nullptr), 8u);
    EXPECT_TRUE(Only(WM_TIMER).empty());   // nothing fires outside the pump

    // Well over the 20 ms period of timer 7 and far short of the 60 s of timer 8.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PumpWindowMessages();   // two periods have passed: they fire once; timer 8 is not due
    EXPECT_EQ(Only(WM_TIMER), (std::vector<Delivery>{{a, WM_TIMER, 7, 0}}));

    EXPECT_TRUE(KillTimer(a, 7));
    // The first call removed the timer, so the second has nothing to kill and says so.
    EXPECT_FALSE(KillTimer(a, 7));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PumpWindowMessages();
    EXPECT_EQ(Only(WM_TIMER).size(), 1u);

    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(uintptr_t{0x1234}), 1, 10, nullptr), 0u);
}

TEST_F(WindowModel, ATimerWithAProcedureCallsItAndATimerDiesWithItsWindow) {
    // Static because the timer procedure is a plain function pointer, so its lambda can capture
    // nothing. It is reset on the next line in case the test runs more than once in a process.
    static int calls = 0;
    calls = 0;
    // Without a window the id passed in is not used: SetTimer picks one and returns it, and
    // KillTimer needs that value later.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT message, UINT_PTR, DWORD) {
        if (message == WM_TIMER) ++calls;
    });
    ASSERT_NE(id, 0u);
    HWND a = Create();
    SetTimer(a, 1, 10, nullptr);
    DestroyWindow(a);
    deliveries.clear();

    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PumpWindowMessages();
    // The 30 ms slept hold several 10 ms periods, yet one pump calls the procedure once.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Only(WM_TIMER).empty());
    EXPECT_TRUE(KillTimer(nullptr, id));
}

// The pump of a paint step (long work of the thread's own): the paints and nothing else; the
// input, the posted messages and the timers due wait for the next pump.
TEST_F(WindowModel, APaintPumpRunsOnlyThePaints) {
    HWND a = Create();
    // Clears away the paint the new window asks for, so that the counts below belong to this
    // test's own requests.
    PumpWindowMessages();
    deliveries.clear();
    bool delivered = false;
    ASSERT_TRUE(QueueInputDelivery(a, [&] { delivered = true; }));
    ASSERT_TRUE(PostMessageA(a, kPing, 1, 0));
    // The loop that follows waits until the timer is really due, so its absence from the paint
    // pump means it was held back.
    ASSERT_EQ(SetTimer(a, 3, 10, nullptr), 3u);
    while (NextTimerDelay() != 0) std::this_thread::yield();
    InvalidateRect(a, nullptr, TRUE);

    EXPECT_EQ(PumpWindowPaints(), 1);
    EXPECT_EQ(Only(WM_PAINT).size(), 1u);
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(Only(kPing).empty());
    EXPECT_TRUE(Only(WM_TIMER).empty());
    // The default procedure validated the update, so no paint is left.
    EXPECT_EQ(PumpWindowPaints(), 0);

    deliveries.clear();
    // The three are the input delivery, the ping and the timer, all held back by the paint pump.
    EXPECT_EQ(PumpWindowMessages(), 3);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(Only(kPing).size(), 1u);
    EXPECT_EQ(Only(WM_TIMER).size(), 1u);
    EXPECT_TRUE(Only(WM_PAINT).empty());
    KillTimer(a, 3);
}

TEST_F(WindowModel, CreationAndDestructionSendTheirMessagesParentFirst) {
    HWND parent = Create(nullptr, WS_VISIBLE, "", {10, 20, 110, 70});
    HWND child = Create(parent, WS_CHILD);
    const std::vector<UINT> created = Messages();
    ASSERT_GE(created.size(), 4u);
    // The first four messages are the parent's, as it was created first; the child's come after
    // them.
    EXPECT_EQ(std::vector<UINT>(created.begin(), created.begin() + 4),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    // Entry 2 is WM_SIZE, which carries the size and not the corners: 110 - 10 = 100 and 70 - 20 =
    // 50.
    EXPECT_EQ(deliveries[2].lParam, MAKELPARAM(100, 50));
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), child);

    deliveries.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY goes from the parent down while the child still exists; WM_NCDESTROY comes from
    // the child up, so the parent is the last to go.
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{parent, WM_DESTROY, 0, 0},
                                                 {child, WM_DESTROY, 0, 0},
                                                 {child, WM_NCDESTROY, 0, 0},
                                                 {parent, WM_NCDESTROY, 0, 0}}));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(parent));

    // WM_CREATE refuses with -1, but WM_NCCREATE refuses with 0, so the hook returns TRUE for the
    // rest to get as far as WM_CREATE.
    hook = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_CREATE ? -1 : TRUE; };
    EXPECT_EQ(Create(), nullptr);
    hook = nullptr;
    EXPECT_EQ(Create(nullptr, WS_CHILD), nullptr);   // a child needs a parent
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowModel, ClassAndTitleLookupIgnoreCaseAmongTopLevelWindowsOrOneWindowsChildren) {
    HWND top = Create(nullptr, 0, "Quendlor Main");
    Create(top, WS_CHILD, "Inner");
    EXPECT_EQ(FindWindowA("recordingwindow", "QUENDLOR MAIN"), top);
    EXPECT_EQ(FindWindowA(nullptr, "Inner"), nullptr);
    EXPECT_EQ(FindWindowA("OtherClass", nullptr), nullptr);

    // Among one window's children, one after another.
    HWND second = Create(top, WS_CHILD, "inner");
    Create(top, WS_CHILD, "Other");
    HWND first = FindWindowExA(top, nullptr, "RecordingWindow", "INNER");
    ASSERT_NE(first, nullptr);
    HWND next = FindWindowExA(top, first, nullptr, "inner");
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    // The order among siblings is left open: either child may be found first, as long as the
    // search meets both and then ends with null.
    EXPECT_TRUE(first == second || next == second);
    EXPECT_EQ(FindWindowExA(top, next, nullptr, "Inner"), nullptr);
    EXPECT_EQ(FindWindowExA(top, nullptr, "OtherClass", nullptr), nullptr);
    EXPECT_EQ(FindWindowExA(top, top, nullptr, nullptr), nullptr) << "not a child of top";
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, nullptr, "Quendlor main"), top);
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, nullptr, "Inner"), nullptr) << "children are no top-level windows";
    // Eight bytes hold seven characters and the terminator, so the title is cut to "Quendlo" and
    // the returned length leaves the terminator out.
    char title[8];
    EXPECT_EQ(GetWindowTextA(top, title, sizeof title), 7);
    EXPECT_STREQ(title, "Quendlo");
}

TEST_F(WindowModel, FocusAndCaptureAnnounceTheirChangesAndGoWithTheWindow) {
    HWND a = Create();
    HWND b = Create();
    SetFocus(a);
    deliveries.clear();
    EXPECT_EQ(SetFocus(b), a);
    // The loser hears first, and each message names the other window in wParam.
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b), 0},
                                                 {b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a), 0}}));
    EXPECT_EQ(GetFocus(), b);

    SetCapture(a);
    deliveries.clear();
    EXPECT_EQ(SetCapture(b), a);
    // WM_CAPTURECHANGED goes to the window losing the capture and names the new holder in lParam.
    EXPECT_EQ(Only(WM_CAPTURECHANGED), (std::vector<Delivery>{{a, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(b)}}));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);

    // b has had the focus since the SetFocus above, so its destruction has to clear both focus and
    // capture.
    SetCapture(b);
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowModel, GeometryVisibilityAndPaintFollowTheParents) {
    HWND parent = Create(nullptr, 0, "", {100, 200, 400, 500});
    HWND child = Create(parent, WS_CHILD | WS_VISIBLE, "", {10, 20, 60, 70});
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(child, &rect));
    // The child's bounds are relative to its parent: 100 + 10 and 200 + 20 give the corner (110,
    // 220), and its size is 50 x 50.
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{110, 220, 160, 270}));
    POINT point{0, 0};
    ScreenToClient(child, &point);
    EXPECT_EQ(point.x, -110);

    EXPECT_FALSE(IsWindowVisible(child));   // its parent is hidden
    InvalidateRect(child, nullptr, TRUE);
    deliveries.clear();
    PumpWindowMessages();
    EXPECT_TRUE(Only(WM_PAINT).empty());

    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    deliveries.clear();
    PumpWindowMessages();
    PumpWindowMessages();   // the default procedure validated the update
    EXPECT_EQ(Only(WM_PAINT).size(), 2u);   // the parent's and the child's, once each
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));

    deliveries.clear();
    ASSERT_TRUE(SetWindowPos(child, nullptr, 5, 5, 30, 30, SWP_NOZORDER));
    // Both were sent at once, without a pump. The move comes before the size here, while creation
    // sends WM_SIZE before WM_MOVE.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(GetWindowLongPtrA(child, GWL_STYLE) & WS_CHILD, static_cast<LONG_PTR>(WS_CHILD));
}

}  // namespace

namespace {

// A shown child that goes away, or leaves part of its place, has that place painted anew in its
// parent and in the siblings beneath it; its own update is no longer asked for.
TEST_F(WindowModel, WhatAChildLeavesPaintsAnewInItsParentAndTheSiblingsBeneath) {
    struct Case {
        const char* name;
        std::function<void(HWND)> leave;
        RECT inParent;   // what must be pending in the parent afterwards
    } cases[] = {
        {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, {20, 30, 70, 90}},
        {"hidden by SetWindowPos",
         [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER); },
         {20, 30, 70, 90}},
        {"destroyed", [](HWND w) { DestroyWindow(w); }, {20, 30, 70, 90}},
        {"moved", [](HWND w) { MoveWindow(w, 100, 30, 50, 60, TRUE); }, {20, 30, 70, 90}},
        {"shrunk", [](HWND w) { MoveWindow(w, 20, 30, 10, 10, TRUE); }, {20, 30, 70, 90}},
    };
    for (const Case& c : cases) {
        HWND parent = Create(nullptr, WS_VISIBLE, "", {0, 0, 200, 200});
        HWND beneath = Create(parent, WS_CHILD | WS_VISIBLE, "", {10, 10, 110, 110});
        HWND over = Create(parent, WS_CHILD | WS_VISIBLE, "", {20, 30, 70, 90});
        // Raised explicitly, so that the test does not depend on where a new child is placed among
        // its siblings.
        SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Runs until nothing is pending, so that any update found later was caused by the leave
        // step.
        while (PumpWindowMessages() > 0) {
        }
        ASSERT_FALSE(GetUpdateRect(parent, nullptr, FALSE)) << c.name;
        ASSERT_FALSE(GetUpdateRect(beneath, nullptr, FALSE)) << c.name;
        c.leave(over);
        RECT update{};
        ASSERT_TRUE(GetUpdateRect(parent, &update, FALSE)) << c.name;
        // The parent's update may be larger than the place left behind, for instance by the new
        // place of a moved child, so only containment is checked.
        EXPECT_TRUE(update.left <= c.inParent.left && update.top <= c.inParent.top &&
                    update.right >= c.inParent.right && update.bottom >= c.inParent.bottom)
            << c.name;
        ASSERT_TRUE(GetUpdateRect(beneath, &update, FALSE)) << c.name;
        // All of over, (20, 30, 70, 90), lies on beneath, whose origin is (10, 10), which gives
        // (10, 20, 60, 80). The match is exact: when over moves to x = 100 it covers a strip of
        // beneath again, but that strip is not added.
        EXPECT_EQ((std::vector<LONG>{update.left, update.top, update.right, update.bottom}),
                  (std::vector<LONG>{10, 20, 60, 80}))
            << c.name << ": the overlap, in the sibling's own coordinates";
        // After a hide or destroy both sides are false; after a move or resize both are true.
        // Comparing with FALSE first matters because any non-zero BOOL means true.
        EXPECT_EQ(GetUpdateRect(over, nullptr, FALSE) != FALSE, IsWindowVisible(over) != FALSE)
            << c.name << ": only a window still shown paints itself";
        DestroyWindow(parent);
        while (PumpWindowMessages() > 0) {
        }
    }
}

// Hiding with SWP_NOREDRAW asks nothing of the parent.
TEST_F(WindowModel, AChildHiddenWithoutRedrawAsksNoPaint) {
    HWND parent = Create(nullptr, 0, "", {0, 0, 200, 200});
    HWND child = Create(parent, WS_CHILD | WS_VISIBLE, "", {20, 30, 70, 90});
    // Shown and then pumped dry, so that an update in the parent could come only from hiding the
    // child.
    ShowWindow(parent, SW_SHOW);
    while (PumpWindowMessages() > 0) {
    }
    SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
    DestroyWindow(parent);
}

// Nothing of a window's place is kept when it is shown, moved or sized: it paints anew with
// everything in it.
TEST_F(WindowModel, AWindowShownMovedOrSizedPaintsWithItsChildren) {
    struct Case {
        const char* name;
        bool startHidden;
        std::function<void(HWND)> change;
    } cases[] = {
        {"shown", true, [](HWND w) { ShowWindow(w, SW_SHOW); }},
        {"shown by SetWindowPos", true,
         [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER); }},
        {"moved", false, [](HWND w) { MoveWindow(w, 30, 20, 120, 100, TRUE); }},
        {"sized", false, [](HWND w) { MoveWindow(w, 10, 10, 150, 100, TRUE); }},
    };
    for (const Case& c : cases) {
        HWND top = Create(nullptr, WS_VISIBLE, "", {0, 0, 300, 300});
        HWND panel = Create(top, WS_CHILD | (c.startHidden ? 0 : WS_VISIBLE), "", {10, 10, 130, 110});
        HWND child = Create(panel, WS_CHILD | WS_VISIBLE, "", {5, 5, 45, 25});
        // A second level of nesting, so the check covers windows further down and not just the
        // panel's direct children.
        HWND inner = Create(child, WS_CHILD | WS_VISIBLE, "", {2, 2, 12, 12});
        while (PumpWindowMessages() > 0) {
        }
        c.change(panel);
        for (HWND w : {panel, child, inner}) {
            RECT update{};
            RECT client{};
            // Read after the change, so the sized case is compared with the panel's new 150 x 100
            // and not its old 120 x 100.
            GetClientRect(w, &client);
            ASSERT_TRUE(GetUpdateRect(w, &update, FALSE)) << c.name;
            EXPECT_EQ((std::vector<LONG>{update.left, update.top, update.right, update.bottom}),
                      (std::vector<LONG>{client.left, client.top, client.right, client.bottom}))
                << c.name;
        }
        DestroyWindow(top);
        while (PumpWindowMessages() > 0) {
        }
    }
}

// A parent paints over its children (its DC does not leave them out): the children under its
// update paint after it in the same pump, whatever the order the windows were made in.
TEST_F(WindowModel, TheChildrenUnderAParentsUpdatePaintAgainAfterIt) {
    HWND top = Create(nullptr, WS_VISIBLE, "", {0, 0, 300, 300});
    HWND under = Create(top, WS_CHILD | WS_VISIBLE, "", {10, 10, 60, 60});   // made before its parent
    HWND aside = Create(top, WS_CHILD | WS_VISIBLE, "", {10, 100, 60, 150});
    HWND parent = Create(top, WS_CHILD | WS_VISIBLE, "", {0, 0, 200, 200});
    // under and aside are older than their new parent, so painting in creation order would put
    // under before it and let the parent cover it.
    SetParent(under, parent);
    SetParent(aside, parent);
    while (PumpWindowMessages() > 0) {
    }
    // Validates the update without drawing, which is enough here because only the order of the
    // paint messages is checked.
    hook = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    };
    // Touches under, at (10, 10)-(60, 60), but ends at y = 80, above aside, which starts at y =
    // 100. So aside must not paint, and neither must top, which was not invalidated.
    RECT labels{0, 0, 100, 80};
    InvalidateRect(parent, &labels, TRUE);
    deliveries.clear();
    PumpWindowMessages();
    std::vector<HWND> painted;
    for (const Delivery& d : Only(WM_PAINT)) painted.push_back(d.window);
    EXPECT_EQ(painted, (std::vector<HWND>{parent, under}));
    EXPECT_FALSE(GetUpdateRect(under, nullptr, FALSE));
    DestroyWindow(top);
}

}  // namespace
