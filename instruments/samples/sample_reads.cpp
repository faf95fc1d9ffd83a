#include "sample_reads.h"

#include "sample.h"
#include "platform/win/system/wake_signal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>

namespace vSampleReads {
namespace {

// A bounded queue of many producers (bounded sequence-stamped cells): producers claim a
// cell by compare-and-swap and never wait for one another or for the consumer. The one
// consumer holds the gate.
class RequestRing {
public:
    RequestRing() {
        for (uint32_t i = 0; i < kCapacity; ++i) cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    bool Push(vSample* sample) {
        uint64_t position = tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells[position % kCapacity];
            const uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
            if (sequence == position) {
                if (tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.sample = sample;
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (sequence < position) {
                return false;  // full
            } else {
                position = tail.load(std::memory_order_relaxed);
            }
        }
    }

    // Null when empty (or when the oldest cell is still being written).
    vSample* Pop() {
        Cell& cell = cells[head % kCapacity];
        if (cell.sequence.load(std::memory_order_acquire) != head + 1) return nullptr;
        vSample* sample = cell.sample;
        cell.sequence.store(head + kCapacity, std::memory_order_release);
        ++head;
        return sample;
    }

private:
    struct Cell {
        std::atomic<uint64_t> sequence{0};
        vSample* sample = nullptr;
    };
    std::array<Cell, kCapacity> cells;
    std::atomic<uint64_t> tail{0};
    uint64_t head = 0;  // the consumer's, under the gate
};

struct Reads {
    RequestRing ring;
    std::atomic<bool> requested{false};
    std::atomic<WakeSignal*> signal{nullptr};
    std::recursive_mutex gate;
    // Under the gate: the requests taken from the ring, oldest first, and the read under way.
    std::deque<vSample*> queued;
    vSample* reading = nullptr;
    bool cancelled = false;

    void Drain() {
        while (vSample* sample = ring.Pop()) queued.push_back(sample);
    }
};

// Made when the module loads: the audio thread's first request must not construct it (the
// queue of taken requests allocates).
Reads reads;

Reads& State() { return reads; }

}  // namespace

bool Request(vSample* sample) {
    uint8_t idle = kIdle;
    if (!sample->loadState.compare_exchange_strong(idle, kQueued, std::memory_order_acq_rel)) return true;
    Reads& reads = State();
    if (!reads.ring.Push(sample)) {
        sample->loadState.store(kIdle, std::memory_order_release);
        return false;
    }
    reads.requested.store(true, std::memory_order_release);
    if (WakeSignal* signal = reads.signal.load(std::memory_order_acquire)) signal->Raise();
    return true;
}

bool TakeRequestFlag() { return State().requested.exchange(false, std::memory_order_acq_rel); }

void SetWakeSignal(WakeSignal* signal) { State().signal.store(signal, std::memory_order_release); }

std::recursive_mutex& Gate() { return State().gate; }

vSample* Next() {
    Reads& reads = State();
    reads.Drain();
    if (reads.queued.empty()) return nullptr;
    reads.reading = reads.queued.front();
    reads.queued.pop_front();
    reads.cancelled = false;
    reads.reading->loadState.store(kReading, std::memory_order_release);
    return reads.reading;
}

bool Cancelled() { return State().cancelled; }

void Finish() {
    Reads& reads = State();
    if (reads.reading && !reads.cancelled) reads.reading->loadState.store(kIdle, std::memory_order_release);
    reads.reading = nullptr;
    reads.cancelled = false;
}

void Cancel(vSample* sample) {
    if (sample->loadState.load(std::memory_order_acquire) == kIdle) return;
    Reads& reads = State();
    const std::lock_guard<std::recursive_mutex> hold(reads.gate);
    reads.Drain();
    reads.queued.erase(std::remove(reads.queued.begin(), reads.queued.end(), sample), reads.queued.end());
    if (reads.reading == sample) reads.cancelled = true;
    sample->loadState.store(kIdle, std::memory_order_release);
}

}  // namespace vSampleReads
