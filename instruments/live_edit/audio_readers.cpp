#include "audio_readers.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vAudioReaders {

namespace detail {
Slot log[kLogSlots];
std::atomic<uint64_t> posted{0};
}  // namespace detail

namespace {

// Guards the fence list and the writing side of the log; never taken by an audio thread.
std::mutex& Guard() {
    static std::mutex guard;
    return guard;
}

std::vector<vAudioFence*>& Fences() {
    static std::vector<vAudioFence*> fences;
    return fences;
}

// What waits for the audio calls under way. At the end of the process no audio call is
// left: whatever still waits is freed then.
struct RetiredList {
    std::vector<std::function<void()>> frees;
    ~RetiredList() {
        for (const auto& free : frees) free();
    }
};

std::vector<std::function<void()>>& Retired() {
    static RetiredList retired;
    return retired.frees;
}

constexpr size_t kRetiredBatch = 64;

// Waits for the audio calls under way; what was retired before is then safe to free.
std::vector<std::function<void()>> WaitLocked() {
    std::vector<std::function<void()>> safe;
    safe.swap(Retired());
    for (const vAudioFence* fence : Fences()) fence->Wait();
    return safe;
}

void RunAll(const std::vector<std::function<void()>>& frees) {
    for (const auto& free : frees) free();
}

}  // namespace

void Register(vAudioFence& fence) {
    const std::lock_guard lock(Guard());
    Fences().push_back(&fence);
}

void Unregister(vAudioFence& fence) {
    const std::lock_guard lock(Guard());
    auto& fences = Fences();
    fences.erase(std::remove(fences.begin(), fences.end(), &fence), fences.end());
}

void WaitForAudioCalls() {
    std::unique_lock lock(Guard());
    const auto safe = WaitLocked();
    lock.unlock();
    RunAll(safe);
}

void RetireAfterAudioCalls(std::function<void()> free) {
    std::unique_lock lock(Guard());
    Retired().push_back(std::move(free));
    if (Retired().size() < kRetiredBatch) return;
    const auto safe = WaitLocked();
    lock.unlock();
    RunAll(safe);
}

void EndVoicesReaching(const void* target) {
    if (!target) return;
    std::unique_lock lock(Guard());
    const uint64_t n = detail::posted.load(std::memory_order_relaxed) + 1;
    detail::Slot& slot = detail::log[n % detail::kLogSlots];
    slot.stamp.store(0, std::memory_order_release);
    slot.target.store(target, std::memory_order_release);
    slot.stamp.store(n, std::memory_order_release);
    // Either an instance's audio call entered its fence before this store, and the wait
    // below lets it finish, or it enters after and takes the request before any voice.
    detail::posted.store(n, std::memory_order_seq_cst);
    const auto safe = WaitLocked();
    lock.unlock();
    RunAll(safe);
}

uint64_t vStopRequests::CurrentPosition() { return detail::posted.load(std::memory_order_seq_cst); }

}  // namespace vAudioReaders
