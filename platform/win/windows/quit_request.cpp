/*
 * Holds the quit request in one atomic flag; relaxed order is enough because the flag carries no
 * other data with it.
 */
#include "quit_request.h"

#include <atomic>

namespace {

std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler stores the request");

}  // namespace

void RequestQuit() { quitRequested.store(true, std::memory_order_relaxed); }

bool QuitRequested() { return quitRequested.load(std::memory_order_relaxed); }

void ResetQuitRequest() { quitRequested.store(false, std::memory_order_relaxed); }
