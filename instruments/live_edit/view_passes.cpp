#include "view_passes.h"

bool vViewPasses::Enter() {
    if (depth++ > 0) return false;
    viewThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    passes.fetch_add(1, std::memory_order_seq_cst);
    return true;
}

void vViewPasses::Leave() {
    if (--depth > 0) return;
    passes.fetch_add(1, std::memory_order_seq_cst);
    passes.notify_all();
}

void vViewPasses::Wait() const {
    if (viewThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) return;
    const uint32_t seen = passes.fetch_add(0, std::memory_order_seq_cst);
    if (seen % 2 == 0) return;
    // Returns once the count has moved on: the pass that was under way is over.
    passes.wait(seen, std::memory_order_seq_cst);
}

int vViewPasses::Suspend() {
    const int suspended = depth;
    if (suspended == 0) return 0;
    depth = 1;
    Leave();
    return suspended;
}

bool vViewPasses::Resume(int suspended) {
    if (suspended == 0) return false;
    // The passes begun since Suspend are over: this one is outermost.
    Enter();
    depth = suspended;
    return true;
}
