#pragma once
// vLibraryTurn: whose turn it is to change an instance's library, its path and its flags
// (vSampler::libraryTurn). A restore of the host (setChunk and the commands it carries), a save
// (getChunk) and each call of the host into the editor take it, so that none starts from a state
// another has half changed. Recursive, and taken in turn: the threads waiting for it have it in
// the order they came.
//
// A call into the editor holds it through a Hold. Its modal loops (a box, a menu, a dialog
// waiting for the user) pass the turns on between their rounds (PassOnHeld): the restores and
// saves waiting for them go first, then the call takes them back as deep as it held them.
//
// Threads: any but the audio thread. Hold, PassOnHeld and HeldOnlyThroughHolds concern the
// calling thread's own holds.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class vLibraryTurn {
public:
    vLibraryTurn() = default;
    vLibraryTurn(const vLibraryTurn&) = delete;
    vLibraryTurn& operator=(const vLibraryTurn&) = delete;

    void lock();
    // Taken when this thread holds it already, or when nobody holds it or waits for it.
    bool try_lock();
    void unlock();

    // The turn for one call of the host into the editor while it lives; with `wait` false only
    // when try_lock takes it.
    class Hold {
    public:
        Hold(vLibraryTurn& turn, bool wait);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool Taken() const { return taken_; }

    private:
        vLibraryTurn& turn_;
        bool taken_;
    };

    // Whether this thread holds each of its turns through Holds alone, which PassOnHeld may then
    // pass on (true when it holds none). A turn held otherwise (a restore run on this thread)
    // belongs to work that has not finished.
    static bool HeldOnlyThroughHolds();
    // Lets go of each turn this thread holds, the threads waiting for it having it first, and
    // takes it back as deep; for when HeldOnlyThroughHolds.
    static void PassOnHeld();
    // How deep the calling thread holds the turn (0: not at all).
    int DepthHere();

private:
    void PassOn();

    std::mutex lock_;
    std::condition_variable turned_;
    std::thread::id owner_;
    int depth_ = 0;
    uint64_t next_ = 0;     // the ticket the next thread to wait takes
    uint64_t serving_ = 0;  // the ticket whose turn it is
};
