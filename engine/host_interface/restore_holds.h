#pragma once
// Restores held back for the one question whose answer needs what they would replace: while a
// vRestoreHold lives, a host's restore that would load into a library it names (a bank chunk, a
// module import or a reload of the start-up path into an instance's own library, a program chunk
// into the library the instance plays) waits before it starts. Everything else of the host goes ahead meanwhile: saves, the other commands, closes and
// restores into other libraries.
//
// A restore marks what it loads into (vInstrLibrary::NewRestore) before it changes it, so that
// a question of the editor asked before it knows afterwards that its places may hold other
// instruments.
//
// Threads: any but the audio thread. A restore waits for no hold of its own thread, nor while
// its thread held the instance's library turn before it came (a call nested in another): it could
// not let the turn go.
#include <functional>
#include <thread>
#include <vector>

class vInstrLibrary;
class vLibraryTurn;

class vRestoreHold {
public:
    explicit vRestoreHold(std::vector<const vInstrLibrary*> libraries);
    ~vRestoreHold();
    vRestoreHold(const vRestoreHold&) = delete;
    vRestoreHold& operator=(const vRestoreHold&) = delete;

    // How many restores wait for a hold now.
    static int Waiting();

private:
    std::vector<const vInstrLibrary*> libraries_;
    std::thread::id thread_;
};

// A host call that may restore into an instance, for its whole length: it holds the instance's
// library turn. One that loads takes the turn once no hold of another thread names a library
// that loadsInto gives (asked again after each wait, and once the turn is taken, so a hold made
// while it waited for the turn counts), then marks them restored.
class vRestoreTurn {
public:
    vRestoreTurn(vLibraryTurn& turn, bool loads, const std::function<std::vector<vInstrLibrary*>()>& loadsInto);
    ~vRestoreTurn();
    vRestoreTurn(const vRestoreTurn&) = delete;
    vRestoreTurn& operator=(const vRestoreTurn&) = delete;

private:
    vLibraryTurn& turn_;
};
