/*
 * Keeps each fence registered for its lifetime and lets a thread sleep out a running audio call.
 */
#include "audio_fence.h"

#include "audio_readers.h"

#include <chrono>

vAudioFence::vAudioFence() { vAudioReaders::Register(*this); }

vAudioFence::~vAudioFence() { vAudioReaders::Unregister(*this); }

void vAudioFence::Wait() const {
    if (audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) return;
    const uint32_t seen = passes.fetch_add(0, std::memory_order_seq_cst);
    if (seen % 2 == 0) return;
    // Any change ends the wait: after 7, both 8 and 9 do.
    while (passes.fetch_add(0, std::memory_order_seq_cst) == seen)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}
