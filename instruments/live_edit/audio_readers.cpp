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

// The lists below live as long as the process: a host may end it with an instance open, and
// its audio calls and the hub's worker then go on until the process is gone. What waits in
// them then is never freed, and stays reachable.

// Guards the fence list and the writing side of the log; never taken by an audio thread.
std::mutex& Guard() {
    static std::mutex guard;
    return guard;
}

std::vector<vAudioFence*>& Fences() {
    static auto* const fences = new std::vector<vAudioFence*>;
    return *fences;
}

// Guards the fence list together with Guard (writers hold both, readers either) and the
// frees left without waiting: a thread that must never wait takes only this one, which no
// one holds while waiting for an audio call.
std::mutex& ListGuard() {
    static std::mutex guard;
    return guard;
}

// A free left without waiting, with the passes of the fences that were inside a call then.
struct Unwaited {
    std::function<void()> free;
    std::vector<std::pair<const vAudioFence*, uint32_t>> inside;
};

std::vector<Unwaited>& UnwaitedList() {
    static auto* const unwaited = new std::vector<Unwaited>;
    return *unwaited;
}

std::atomic<bool (*)()> readerProbe{nullptr};
std::atomic<int32_t> readerBlocked{0};

// What waits for the audio calls under way.
std::vector<std::function<void()>>& Retired() {
    static auto* const retired = new std::vector<std::function<void()>>;
    return *retired;
}

constexpr size_t kRetiredBatch = 64;

// Waits for the audio calls under way; what was retired before is then safe to free.
std::vector<std::function<void()>> WaitLocked() {
    std::vector<std::function<void()>> safe;
    safe.swap(Retired());
    {
        const std::lock_guard list(ListGuard());
        for (Unwaited& left : UnwaitedList()) safe.push_back(std::move(left.free));
        UnwaitedList().clear();
    }
    bool (*const probe)() = readerProbe.load(std::memory_order_acquire);
    const bool blocks = probe && probe();
    if (blocks) readerBlocked.fetch_add(1, std::memory_order_seq_cst);
    for (const vAudioFence* fence : Fences()) fence->Wait();
    if (blocks) readerBlocked.fetch_sub(1, std::memory_order_seq_cst);
    return safe;
}

void RunAll(const std::vector<std::function<void()>>& frees) {
    for (const auto& free : frees) free();
}

}  // namespace

void Register(vAudioFence& fence) {
    const std::lock_guard lock(Guard());
    const std::lock_guard list(ListGuard());
    Fences().push_back(&fence);
}

void Unregister(vAudioFence& fence) {
    const std::lock_guard lock(Guard());
    const std::lock_guard list(ListGuard());
    auto& fences = Fences();
    fences.erase(std::remove(fences.begin(), fences.end(), &fence), fences.end());
}

void RetireWithoutWaiting(std::function<void()> free) {
    Unwaited left{std::move(free), {}};
    const std::lock_guard list(ListGuard());
    for (const vAudioFence* fence : Fences()) {
        const uint32_t passes = fence->Passes();
        if (passes % 2 != 0) left.inside.emplace_back(fence, passes);
    }
    UnwaitedList().push_back(std::move(left));
}

void CollectRetired() {
    std::vector<std::function<void()>> safe;
    {
        const std::lock_guard list(ListGuard());
        const auto& fences = Fences();
        const auto over = [&fences](const Unwaited& left) {
            for (const auto& [fence, passes] : left.inside)
                if (std::find(fences.begin(), fences.end(), fence) != fences.end() && fence->Passes() == passes)
                    return false;
            return true;
        };
        auto& unwaited = UnwaitedList();
        const auto kept = std::stable_partition(unwaited.begin(), unwaited.end(), [&](const Unwaited& left) { return !over(left); });
        for (auto it = kept; it != unwaited.end(); ++it) safe.push_back(std::move(it->free));
        unwaited.erase(kept, unwaited.end());
    }
    RunAll(safe);
}

bool ReaderBlocked() { return readerBlocked.load(std::memory_order_seq_cst) > 0; }

void SetReaderProbe(bool (*blocksReader)()) { readerProbe.store(blocksReader, std::memory_order_release); }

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
