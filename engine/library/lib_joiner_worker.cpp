// The hub's worker thread. It waits at most a millisecond at a time: audio threads ask for
// sample reads without a lock or a system call (an atomic flag the worker looks at), and
// the timers of its windows fire from its pump. Tasks from other threads wake it at once.
#include "engine/import/conv_holder.h"
#include "lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/samples/sample_reads.h"
#include "platform/win/windows/windows_model.h"

#include <chrono>
#include <exception>

namespace {

constexpr std::chrono::milliseconds kLookInterval{1};

}  // namespace

vLibJoiner::~vLibJoiner() {
    {
        const std::lock_guard<std::mutex> hold(workerLock);
        workerStopping = true;
    }
    workerWake.notify_all();
    if (worker.joinable()) worker.join();
}

void vLibJoiner::StartWorker() {
    // Under workerLock.
    if (worker.joinable() || workerStopping) return;
    worker = std::thread([this] { WorkerLoop(); });
    workerId = worker.get_id();
}

void vLibJoiner::Post(std::function<void()> task) {
    {
        const std::lock_guard<std::mutex> hold(workerLock);
        StartWorker();
        workerTasks.push_back(std::move(task));
    }
    workerWake.notify_all();
}

void vLibJoiner::RunOnWorker(const std::function<void()>& task) {
    if (std::this_thread::get_id() == workerId) {
        task();
        return;
    }
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    Post([&] {
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> hold(doneLock);
        done = true;
        doneSignal.notify_all();
    });
    std::unique_lock<std::mutex> wait(doneLock);
    doneSignal.wait(wait, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

void vLibJoiner::WaitForWorker() {
    RunOnWorker([this] { ServeRound(true); });
}

void vLibJoiner::WorkerLoop() {
    std::unique_lock<std::mutex> hold(workerLock);
    for (;;) {
        workerWake.wait_for(hold, kLookInterval, [this] { return workerStopping || !workerTasks.empty(); });
        std::deque<std::function<void()>> tasks;
        tasks.swap(workerTasks);
        const bool stopping = workerStopping;
        hold.unlock();
        for (std::function<void()>& task : tasks) {
            try {
                task();
            } catch (...) {
                // A task's failure is its own (RunOnWorker hands it back); the worker goes on.
            }
        }
        if (stopping) return;
        ServeRound(false);
        hold.lock();
    }
}

void vLibJoiner::ServeRound(bool readAll) {
    if (vSampleReads::TakeRequestFlag() || readAll) ReadRequestedSamples();
    for (int32_t i = 0; i < instances.count; ++i)
        if (vSampler* instance = instances.data[i]) instance->DeliverRecorderNotices();
    PumpWindowMessages();
}
