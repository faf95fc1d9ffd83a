// The hub's worker thread. It sleeps until there is work: a task from another thread, a
// sample read, a recorder's frames or notice from an audio thread (each raises
// workerSignal, which never blocks them), a message posted to one of its windows (the
// window model raises the same signal) or the next of its windows' timers. It writes the
// frames the recorders queued into their files.
#include "engine/import/conv_holder.h"
#include "lib_joiner.h"
#include "reader_priority.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/samples/sample_reads.h"
#include "platform/win/windows/queue_signal.h"
#include "platform/win/windows/windows_model.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <exception>

namespace {

// How soon the worker looks again at reads that wait for the gate another thread holds.
constexpr DWORD kGateRetryMs = 1;

}  // namespace

vLibJoiner::~vLibJoiner() {
    {
        const std::lock_guard<std::mutex> hold(workerLock);
        workerStopping = true;
    }
    workerSignal.Raise();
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
    workerSignal.Raise();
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
    pthread_setname_np(pthread_self(), "brovanta-worker");
    SetQueueSignal(&workerSignal);
    vSampleReads::SetWakeSignal(&workerSignal);
    for (;;) {
        std::deque<std::function<void()>> tasks;
        bool stopping;
        {
            const std::lock_guard<std::mutex> hold(workerLock);
            tasks.swap(workerTasks);
            stopping = workerStopping;
        }
        if (!tasks.empty()) vReaderPriority::ForOtherWork();
        for (std::function<void()>& task : tasks) {
            try {
                task();
            } catch (...) {
                // A task's failure is its own (RunOnWorker hands it back); the worker goes on.
            }
        }
        if (stopping) break;
        DWORD sleep = NextTimerDelay();
        try {
            sleep = std::min(sleep, ServeRound(false));
        } catch (...) {
            // A window procedure or a recorder's finish that fails ends only itself.
        }
        // What came since the looks above has raised the signal: the wait returns at once. A
        // note's request wakes the worker at the reads' priority.
        vReaderPriority::ForReads();
        workerSignal.Wait(sleep);
    }
    vSampleReads::SetWakeSignal(nullptr);
    SetQueueSignal(nullptr);
}

DWORD vLibJoiner::ServeRound(bool readAll) {
    // Streams under way are served every round; a request wakes the worker for a new one.
    const bool asked = vSampleReads::TakeRequestFlag();
    if (asked || readAll || readsUnderWay) vReaderPriority::ForReads();
    const vSampleReads::vServed served =
        asked || readAll || readsUnderWay ? ReadRequestedSamples(readAll) : vSampleReads::vServed::kIdle;
    readsUnderWay = served != vSampleReads::vServed::kIdle;
    vReaderPriority::ForOtherWork();
    for (int32_t i = 0; i < instances.count; ++i)
        if (vSampler* instance = instances.data[i]) instance->ServeRecorder();
    PumpWindowMessages();
    if (served == vSampleReads::vServed::kMore) return 0;
    return served == vSampleReads::vServed::kGateBusy ? kGateRetryMs : INFINITE;
}
