/*
 * Keeps a process-wide list of the libraries named by living vRestoreHolds and makes loading
 * restores wait for it. A hold adds its entries when built; its destructor removes them and wakes
 * the waiters, which then check again. A vRestoreTurn waits for the holds first and for the
 * library turn second, and checks the holds once more before it marks the libraries and lets the
 * load begin.
 */
#include "restore_holds.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "instruments/model/instr_library.h"
#include "library_turn.h"

namespace {

struct Held {
    const vInstrLibrary* library;
    std::thread::id thread;
    const vRestoreHold* hold;
};

struct Holds {
    std::mutex lock;
    std::condition_variable released;
    std::vector<Held> held;
    int waiting = 0;
};

// Never destroyed: a host thread may still restore while the process ends.
Holds& AllHolds() {
    static Holds* const holds = new Holds;
    return *holds;
}

// Under the holds' lock.
bool HeldElsewhere(const Holds& holds, const std::vector<vInstrLibrary*>& libraries) {
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(holds.held.begin(), holds.held.end(), [&](const Held& h) {
        // Libraries are compared by address. Null ones never enter the list, so a null given by
        // loadsInto matches nothing.
        return h.thread != self && std::find(libraries.begin(), libraries.end(), h.library) != libraries.end();
    });
}

}  // namespace

vRestoreHold::vRestoreHold(std::vector<const vInstrLibrary*> libraries)
    : libraries_(std::move(libraries)), thread_(std::this_thread::get_id()) {
    Holds& holds = AllHolds();
    const std::lock_guard<std::mutex> hold(holds.lock);
    for (const vInstrLibrary* library : libraries_)
        if (library) holds.held.push_back({library, thread_, this});
}

vRestoreHold::~vRestoreHold() {
    Holds& holds = AllHolds();
    {
        const std::lock_guard<std::mutex> hold(holds.lock);
        // Matched by hold and not by library, since another hold may name the same library and
        // must keep its entry.
        std::erase_if(holds.held, [this](const Held& h) { return h.hold == this; });
    }
    holds.released.notify_all();
}

int vRestoreHold::Waiting() {
    Holds& holds = AllHolds();
    const std::lock_guard<std::mutex> hold(holds.lock);
    return holds.waiting;
}

vRestoreTurn::vRestoreTurn(vLibraryTurn& turn, bool loads,
                           const std::function<std::vector<vInstrLibrary*>()>& loadsInto)
    : turn_(turn) {
    if (!loads) {
        turn.lock();
        return;
    }
    Holds& holds = AllHolds();
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(holds.lock);
            if (HeldElsewhere(holds, loadsInto())) {
                ++holds.waiting;
                // loadsInto runs here under the holds' lock, which is not recursive: it must not
                // create or destroy a vRestoreHold or call Waiting.
                holds.released.wait(hold, [&] { return !HeldElsewhere(holds, loadsInto()); });
                --holds.waiting;
            }
        }
        turn.lock();
        if (turn.DepthHere() > 1) break;
        {
            const std::lock_guard<std::mutex> hold(holds.lock);
            if (!HeldElsewhere(holds, loadsInto())) break;
        }
        // The turn goes back before the next wait, because the thread whose hold is in the way may
        // need this very turn before it can finish.
        turn.unlock();
    }
    for (vInstrLibrary* library : loadsInto())
        if (library) library->NewRestore();
}

vRestoreTurn::~vRestoreTurn() { turn_.unlock(); }
