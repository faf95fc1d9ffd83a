#pragma once
// vAudioFence: how a non-audio thread learns that an instance's audio thread no longer
// reads what it has just taken away. The audio thread counts its way into and out of
// every audio call (an odd count: inside one). A thread that has unpublished something
// waits, when the audio thread is inside a call, until that call is over: the next call
// starts from the changed state. Every fence is known to vAudioReaders (audio_readers.h)
// for as long as it exists.
//
// Enter and Leave run on the audio thread: lock-free, no allocation. Wait runs on a
// non-audio thread and may sleep; called on the audio thread itself it returns at once.
#include <atomic>
#include <cstdint>
#include <thread>

class vAudioFence {
public:
    vAudioFence();
    ~vAudioFence();
    vAudioFence(const vAudioFence&) = delete;
    vAudioFence& operator=(const vAudioFence&) = delete;

    void Enter() {
        audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
        passes.fetch_add(1, std::memory_order_seq_cst);
    }
    void Leave() { passes.fetch_add(1, std::memory_order_seq_cst); }
    void Wait() const;
    // The count of passes now (odd: inside a call).
    uint32_t Passes() const { return passes.fetch_add(0, std::memory_order_seq_cst); }

private:
    // Read-modify-writes only, so every pass orders the state changes around it.
    mutable std::atomic<uint32_t> passes{0};
    std::atomic<std::thread::id> audioThread{};
};

// Enters the fence for the scope of an audio call.
class vAudioPass {
public:
    explicit vAudioPass(vAudioFence& fence) : fence(fence) { fence.Enter(); }
    ~vAudioPass() { fence.Leave(); }
    vAudioPass(const vAudioPass&) = delete;
    vAudioPass& operator=(const vAudioPass&) = delete;

private:
    vAudioFence& fence;
};
