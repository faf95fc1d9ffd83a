#pragma once
// How the model is changed while notes play.
//
// Every plug-in instance's audio thread reads instruments, samples, zones, curves and the
// published tables without a lock. Any other thread (the editor, the host's calls, a
// linked instance) that removes, replaces or moves something a voice can reach follows
// one order:
//   1. unpublish it: take it out of every table and pointer the audio thread looks in,
//      so no new note finds it;
//   2. EndVoicesReaching(it): every instance of the process ends, at the start of its next
//      audio call and before it touches a voice, each voice that still holds it;
//   3. the call returns once the audio calls under way are over (WaitForAudioCalls);
//   4. free it.
// Nothing but the audio thread writes a voice. Memory that a table's growth replaces is
// freed after WaitForAudioCalls (the audio thread holds no table across calls).
#include "audio_fence.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace vAudioReaders {

// The fences of every instance in the process. Non-audio threads.
void Register(vAudioFence& fence);
void Unregister(vAudioFence& fence);

// Returns once every audio call that was under way in any instance is over.
void WaitForAudioCalls();

// Steps 2 and 3 above for one address (null is ignored).
void EndVoicesReaching(const void* target);

// Runs free once no audio call that could have seen what it frees is under way: at the
// next wait of any thread, or at once with a wait when many are pending. For memory that
// a republished copy or table replaced.
void RetireAfterAudioCalls(std::function<void()> free);

// The same for a thread that must never wait for an audio call (the sample reader, on which
// an audio call may wait): free runs once every audio call under way now is over, as a
// later CollectRetired sees without waiting, or at the next wait of any thread.
void RetireWithoutWaiting(std::function<void()> free);
// Runs what RetireWithoutWaiting left whose audio calls are over; never waits.
void CollectRetired();

// Whether a thread the sample reader may need waits for the audio calls now: an audio call
// that waits for a read gives up then (it would wait for itself). BlocksReader tells the
// waits whether their thread is such a thread (the reader itself, or one holding what it
// needs); sample_reads.cpp sets it.
bool ReaderBlocked();
void SetReaderProbe(bool (*blocksReader)());

// Set by an audio thread the first time a note reads the object or a voice takes the object
// that holds it: a thread that has unpublished an object no note ever reached may skip ending
// voices and waiting.
class vAudioReach {
public:
    // Both sides read-modify-write the flag, so one of them reads the other: either the
    // unpublishing thread sees the mark, or the audio thread's later reads see what was
    // unpublished before. A mark already there is read with acquire, so the same holds for
    // an audio thread of another instance that finds it.
    void Mark() {
        if (!reached.load(std::memory_order_acquire)) reached.fetch_or(1, std::memory_order_acq_rel);
    }
    // After unpublishing: a voice that takes the object later no longer finds it.
    bool Ever() const { return reached.fetch_or(0, std::memory_order_acq_rel) != 0; }

private:
    mutable std::atomic<uint8_t> reached{0};
};

// The requests as an instance's audio thread takes them in, at the start of each call.
class vStopRequests {
public:
    // Calls end(target) for each request posted since the last call; end(nullptr) means
    // "end every voice" (requests were missed while the instance was idle).
    template <class EndReaching>
    void Take(EndReaching&& end);

private:
    uint64_t taken = CurrentPosition();
    static uint64_t CurrentPosition();
};

// The log's storage (audio_readers.cpp), visible for Take.
namespace detail {
constexpr uint64_t kLogSlots = 256;
struct Slot {
    std::atomic<uint64_t> stamp{0};
    std::atomic<const void*> target{nullptr};
};
extern Slot log[kLogSlots];
extern std::atomic<uint64_t> posted;
}  // namespace detail

template <class EndReaching>
void vStopRequests::Take(EndReaching&& end) {
    const uint64_t last = detail::posted.load(std::memory_order_seq_cst);
    if (last == taken) return;
    if (last - taken > detail::kLogSlots) {
        end(nullptr);
        taken = last;
        return;
    }
    for (uint64_t n = taken + 1; n <= last; ++n) {
        // Posting waits for the audio call under way, so no request can overwrite a slot
        // this call has still to read; the stamps make sure of it.
        detail::Slot& slot = detail::log[n % detail::kLogSlots];
        const uint64_t before = slot.stamp.load(std::memory_order_acquire);
        const void* target = slot.target.load(std::memory_order_acquire);
        if (before != n || slot.stamp.load(std::memory_order_acquire) != n) {
            end(nullptr);
            break;
        }
        end(target);
    }
    taken = last;
}

}  // namespace vAudioReaders
