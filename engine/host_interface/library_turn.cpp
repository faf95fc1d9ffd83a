/*
 * A recursive ticket lock: a thread draws next_ and sleeps until serving_ reaches its number, and
 * the last unlock advances serving_, which gives arrival order. The mutex is held just long enough
 * to touch these counters, the owner and the depth. Beside it, thread-local lists note the calling
 * thread's turns and Holds, which decide whether PassOnHeld may run and what it passes on.
 */
#include "library_turn.h"

#include <algorithm>
#include <vector>

namespace {

// The turns the calling thread holds, in the order it took them, and one entry per Hold of
// its own that took one.
struct TurnsHeldHere {
    std::vector<vLibraryTurn*> turns;
    std::vector<vLibraryTurn*> holds;
};

TurnsHeldHere& HeldHere() {
    thread_local TurnsHeldHere held;
    return held;
}

}  // namespace

void vLibraryTurn::lock() {
    std::unique_lock<std::mutex> hold(lock_);
    if (owner_ == std::this_thread::get_id()) {
        ++depth_;
        return;
    }
    const uint64_t mine = next_++;
    turned_.wait(hold, [&] { return serving_ == mine; });
    owner_ = std::this_thread::get_id();
    depth_ = 1;
    HeldHere().turns.push_back(this);
}

bool vLibraryTurn::try_lock() {
    const std::lock_guard<std::mutex> hold(lock_);
    if (owner_ == std::this_thread::get_id()) {
        ++depth_;
        return true;
    }
    // The two are equal only when no ticket is outstanding. With tickets 0 and 1 drawn and 0
    // released, serving_ is 1 and next_ is 2, so this refuses even before the waiter has woken.
    if (serving_ != next_) return false;
    ++next_;
    owner_ = std::this_thread::get_id();
    depth_ = 1;
    HeldHere().turns.push_back(this);
    return true;
}

void vLibraryTurn::unlock() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (--depth_ > 0) return;
        owner_ = std::thread::id();
        ++serving_;
    }
    std::erase(HeldHere().turns, this);
    // Each waiter wants its own ticket; waking just one could rouse the wrong thread and leave the
    // turn idle.
    turned_.notify_all();
}

int vLibraryTurn::DepthHere() {
    const std::lock_guard<std::mutex> hold(lock_);
    return owner_ == std::this_thread::get_id() ? depth_ : 0;
}

void vLibraryTurn::PassOn() {
    std::unique_lock<std::mutex> hold(lock_);
    const int depth = depth_;
    owner_ = std::thread::id();
    depth_ = 0;
    ++serving_;
    // Behind every thread that waits now.
    const uint64_t mine = next_++;
    // With nobody waiting, the ticket just drawn is already the one served, and the turn is kept
    // without sleeping.
    if (serving_ != mine) {
        turned_.notify_all();
        turned_.wait(hold, [&] { return serving_ == mine; });
    }
    owner_ = std::this_thread::get_id();
    depth_ = depth;
}

vLibraryTurn::Hold::Hold(vLibraryTurn& turn, bool wait) : turn_(turn), taken_(true) {
    if (wait) turn.lock();
    else taken_ = turn.try_lock();
    if (taken_) HeldHere().holds.push_back(&turn);
}

vLibraryTurn::Hold::~Hold() {
    if (!taken_) return;
    std::vector<vLibraryTurn*>& holds = HeldHere().holds;
    holds.erase(std::find(holds.rbegin(), holds.rend(), &turn_).base() - 1);
    turn_.unlock();
}

bool vLibraryTurn::HeldOnlyThroughHolds() {
    const TurnsHeldHere& held = HeldHere();
    return std::all_of(held.turns.begin(), held.turns.end(), [&](vLibraryTurn* turn) {
        // A plain lock() deepens the turn without adding an entry to holds: depth 2 with one Hold
        // gives false.
        return turn->DepthHere() == std::count(held.holds.begin(), held.holds.end(), turn);
    });
}

void vLibraryTurn::PassOnHeld() {
    // A copy: the list keeps its order, as each turn comes back.
    const std::vector<vLibraryTurn*> turns = HeldHere().turns;
    for (vLibraryTurn* turn : turns) turn->PassOn();
}
