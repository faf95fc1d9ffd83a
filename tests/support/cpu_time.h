#pragma once
// Processor time in seconds: what a piece of work costs, however busy the machine is (the
// clock's time grows with everything else that runs, this does not).
#include <ctime>

// The process's (every thread's), or the calling thread's with CLOCK_THREAD_CPUTIME_ID.
inline double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
