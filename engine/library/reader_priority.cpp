#include "reader_priority.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>

namespace vReaderPriority {
namespace {

// The highest real-time priority an audio thread was seen at (0: none was).
std::atomic<int> audioPriority{0};
// What the worker runs at now (0: normal), and whether the system refused real time.
std::atomic<int> applied{0};
bool refused = false;

// Just below the audio threads; the normal priority while none was seen at a real-time one
// above the lowest (a reader above the audio thread would take the processor from it).
int Wanted() {
    const int audio = audioPriority.load(std::memory_order_relaxed);
    return audio > sched_get_priority_min(SCHED_FIFO) ? audio - 1 : 0;
}

void Apply(int priority) {
    if (priority == applied.load(std::memory_order_relaxed) || (priority > 0 && refused)) return;
    sched_param param{};
    param.sched_priority = priority;
    if (pthread_setschedparam(pthread_self(), priority > 0 ? SCHED_FIFO : SCHED_OTHER, &param) != 0) {
        refused = priority > 0;
        return;
    }
    applied.store(priority, std::memory_order_relaxed);
}

}  // namespace

void NoteAudioThread() {
    const int policy = sched_getscheduler(0);
    if (policy != SCHED_FIFO && policy != SCHED_RR) return;
    sched_param param{};
    if (sched_getparam(0, &param) != 0) return;
    int seen = audioPriority.load(std::memory_order_relaxed);
    while (param.sched_priority > seen &&
           !audioPriority.compare_exchange_weak(seen, param.sched_priority, std::memory_order_relaxed)) {
    }
}

void ForReads() { Apply(Wanted()); }

void ForOtherWork() { Apply(0); }

int ReadsPriority() { return applied.load(std::memory_order_relaxed); }

}  // namespace vReaderPriority
