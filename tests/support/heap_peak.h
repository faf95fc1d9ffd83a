#pragma once
// The most heap an action holds at once, counted from what is allocated and freed while it
// runs (on any thread). The sanitizer runtime of the test configuration reports every
// allocation; a build without it cannot watch them.
#include <cstdint>
#include <functional>

namespace heap_peak {

// Whether this build can watch allocations.
bool Available();
// The largest amount of heap held during the action beyond what was held when it began; -1
// where allocations cannot be watched.
int64_t During(const std::function<void()>& action);

}  // namespace heap_peak
