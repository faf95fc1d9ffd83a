/*
 * Tallies GDI calls and hands out requested font failures through atomics shared by all threads.
 */
#include "gdi_counters.h"

#include <atomic>

namespace {

std::atomic<int> counts[4];
std::atomic<int> fontFailures{0};

}  // namespace

GdiCallCounts GetGdiCallCounts() {
    return {counts[0].load(), counts[1].load(), counts[2].load(), counts[3].load()};
}

void FailNextFontCreations(int count) { fontFailures.store(count > 0 ? count : 0); }

void gdi_internal::Count(GdiCounter which) { counts[static_cast<int>(which)].fetch_add(1); }

bool gdi_internal::TakeFontCreationFailure() {
    int left = fontFailures.load();
    // A failed exchange reloads left, so two threads cannot both take the last failure.
    while (left > 0)
        if (fontFailures.compare_exchange_weak(left, left - 1)) return true;
    return false;
}
