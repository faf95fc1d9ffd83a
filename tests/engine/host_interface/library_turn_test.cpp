// The library turn: recursive, had by the threads that wait for it in the order they came, and
// passed on between the rounds of a modal loop by a call that holds it through Holds alone.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/host_interface/library_turn.h"
#include "support/thread_state.h"

namespace {

using testing_support::ThreadSleeps;
using testing_support::ThisThreadTid;

// A call holds the turn twice over (a host calling in from a call) while two threads come to
// wait for it, one after the other. Passed on, it goes to them in the order they came, and comes
// back to the call as deep as it was; with nobody waiting, passing it on takes nothing.
TEST(LibraryTurn, PassedOnItGoesToTheWaitingThreadsInTurnAndComesBackAsDeep) {
    vLibraryTurn turn;
    std::mutex lock;
    std::vector<std::string> order;
    const auto note = [&](const std::string& who) {
        const std::lock_guard<std::mutex> hold(lock);
        order.push_back(who);
    };
    const vLibraryTurn::Hold call(turn, true);
    const vLibraryTurn::Hold nested(turn, true);
    ASSERT_TRUE(vLibraryTurn::HeldOnlyThroughHolds());
    vLibraryTurn::PassOnHeld();  // nobody waits

    std::vector<std::thread> waiting;
    for (const char* who : {"restore", "save"}) {
        std::atomic<pid_t> tid{0};
        waiting.emplace_back([&, who] {
            tid = ThisThreadTid();
            const std::lock_guard<vLibraryTurn> taken(turn);
            note(who);
        });
        while (!tid || !ThreadSleeps(tid)) std::this_thread::yield();
    }
    std::thread([&] { EXPECT_FALSE(turn.try_lock()) << "held, and waited for"; }).join();
    vLibraryTurn::PassOnHeld();
    note("call");
    for (std::thread& thread : waiting) thread.join();
    EXPECT_EQ(order, (std::vector<std::string>{"restore", "save", "call"}));
    EXPECT_TRUE(vLibraryTurn::HeldOnlyThroughHolds()) << "as deep as before";
    std::thread([&] { EXPECT_FALSE(turn.try_lock()) << "the call holds it again"; }).join();
}

// A turn held otherwise than through a Hold (a restore running on the call's thread) keeps the
// rounds closed; a Hold that does not wait is not taken while another thread holds the turn.
TEST(LibraryTurn, ATurnHeldBeyondTheCallsHoldsIsNotPassedOn) {
    vLibraryTurn turn, other;
    {
        const vLibraryTurn::Hold call(turn, true);
        const std::lock_guard<vLibraryTurn> restore(turn);
        EXPECT_FALSE(vLibraryTurn::HeldOnlyThroughHolds());
    }
    {
        const vLibraryTurn::Hold call(turn, true);
        const std::lock_guard<vLibraryTurn> restore(other);
        EXPECT_FALSE(vLibraryTurn::HeldOnlyThroughHolds());
    }
    EXPECT_TRUE(vLibraryTurn::HeldOnlyThroughHolds()) << "holding nothing";
    const std::lock_guard<vLibraryTurn> held(turn);
    std::thread([&] { EXPECT_FALSE(vLibraryTurn::Hold(turn, false).Taken()); }).join();
}

}  // namespace
