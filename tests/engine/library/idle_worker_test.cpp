// The hub's worker sleeps while nothing is asked of it: an instance left alone costs no CPU.
#include "engine/host_interface/sampler_fixture.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The worker's thread folder under /proc/self/task, found by its name; empty when none.
std::filesystem::path WorkerTask() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "brovanta-worker") return task.path();
    }
    return {};
}

// The thread's context switches (voluntary and forced) so far.
long Switches(const std::filesystem::path& task) {
    std::ifstream status(task / "status");
    long total = 0;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        if (fields >> key >> value && (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:"))
            total += value;
    }
    return total;
}

// Posts a task to the worker and waits for it to run, at most a minute: false when it did not
// (the worker missed the wake-up that the post raised).
bool RunsWhenAsked(vLibJoiner& hub) {
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    hub.Post([ran] { ran->set_value(); });
    return done.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
}

TEST(IdleWorker, SleepsWhileNothingIsAskedOfIt) {
    sampler_testing::ScopedConfigHome home;
    vSampler sampler;
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    const std::filesystem::path task = WorkerTask();
    ASSERT_FALSE(task.empty()) << "the instance started the hub's worker";
    hub->WaitForWorker();  // the start-up's work is done

    const long before = Switches(task);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long wakes = Switches(task) - before;
    std::printf("the idle worker woke %ld times in a second\n", wakes);
    // A worker that looks for work every millisecond wakes about 1,000 times.
    EXPECT_LT(wakes, 20);

    // Asked for work, it wakes.
    EXPECT_TRUE(RunsWhenAsked(*hub)) << "the worker did not run a task posted to it within a minute";
}

}  // namespace
