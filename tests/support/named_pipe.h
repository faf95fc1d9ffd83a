#pragma once
// Named pipes (FIFOs) standing where a file is expected, and work that must not wait on them.
// Opening a pipe to read waits until something opens it to write: code that opens one by
// mistake holds its thread until then.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline bool MakePipe(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

// Runs work on a thread of its own; true when it ended within a minute. Otherwise each pipe is
// opened for writing and closed again, so that a reader waiting on one reads its end and the
// work can finish, and false is returned once it has.
template <class Work>
bool EndsWithoutWaitingOnPipes(Work&& work, const std::vector<std::string>& pipes) {
    std::packaged_task<void()> task(std::forward<Work>(work));
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    const bool prompt = done.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        for (const std::string& pipe : pipes)
            if (const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    worker.join();
    return prompt;
}

}  // namespace testing_support
