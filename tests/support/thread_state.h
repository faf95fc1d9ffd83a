#pragma once
// Whether a thread of this process is asleep (waiting on a lock, a condition or a read), as the
// kernel reports it: what a test waits for to know another thread has come to a wait.
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace testing_support {

// The calling thread's id as /proc names it.
inline pid_t ThisThreadTid() { return gettid(); }

inline bool ThreadSleeps(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // "tid (name) state ...": the name may hold spaces and brackets, the state follows the last.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    const char state = line[close + 2];
    return state == 'S' || state == 'D';
}

}  // namespace testing_support
