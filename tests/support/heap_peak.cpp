/*
 * Measures the highest number of heap bytes held at once while an action runs, through the
 * sanitizer's allocation hooks. The hooks stay installed after the first use, and the watching
 * flag decides whether they count.
 */
#include "heap_peak.h"

#include <atomic>
#include <cstddef>

// The sanitizer runtime's allocation hooks, absent (null) without it.
extern "C" {
// Weak, so the program links without the sanitizer and Installed can test the addresses for null.
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));
}

namespace {

std::atomic<bool> watching{false};
std::atomic<int64_t> held{0};
std::atomic<int64_t> highest{0};

// Called by the allocator itself: nothing here allocates.
void OnMalloc(const volatile void*, size_t size) {
    if (!watching.load(std::memory_order_relaxed)) return;
    const int64_t now = held.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t top = highest.load();
    // Raises the peak unless another thread has set a higher one; a failed exchange reloads top.
    while (now > top && !highest.compare_exchange_weak(top, now)) {
    }
}

void OnFree(const volatile void* p) {
    if (!p || !watching.load(std::memory_order_relaxed)) return;
    held.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}

bool Installed() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size &&
                                  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}

}  // namespace

bool heap_peak::Available() { return Installed(); }

// Counts allocations of every thread, from zero: 1000 bytes taken, 400 freed and 300 taken give
// 1000. Without hooks the action still runs and the result is -1.
int64_t heap_peak::During(const std::function<void()>& action) {
    if (!Installed()) {
        action();
        return -1;
    }
    held = 0;
    highest = 0;
    watching = true;
    action();
    watching = false;
    return highest;
}
