#pragma once
// vViewPasses: the passes of a view's user-interface thread over the model (each call of the
// host into the editor is one). A view keeps pointers into the model from one pass to the
// next and lets go of what went at the start of a pass; while a pass is under way, it uses
// what it holds. So a thread that frees a part of the model the view may hold first takes it
// out of the tables, tells the view (model_views.h), then waits for the pass under way:
// after it, the view's next pass starts by letting go.
//
// A modal loop inside a pass (a box, a menu or a dialog waiting for the user) breaks it off
// between two rounds: Suspend ends the pass under way and Resume begins the next one, which lets
// go first as any pass does.
//
// Threads: Enter, Leave, Suspend and Resume on the view's thread (nested passes count as one);
// Wait on any other thread, where it may block until the pass is over (at most until the next
// round of a dialog the pass shows), and on the view's own thread, where it returns at once.
#include <atomic>
#include <cstdint>
#include <thread>

class vViewPasses {
public:
    // True for the outermost pass.
    bool Enter();
    void Leave();
    void Wait() const;
    // Ends the pass under way, however deep; gives its depth, 0 when none was under way.
    int Suspend();
    // Begins the pass Suspend ended, at the depth it gave; true when it began one.
    bool Resume(int depth);

private:
    // Read-modify-writes only, so each pass orders the notices around it: odd inside one.
    mutable std::atomic<uint32_t> passes{0};
    std::atomic<std::thread::id> viewThread{};
    int depth = 0;  // the view's thread only
};
