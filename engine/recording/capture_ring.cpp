/*
 * Sets up a circular buffer of words and copies blocks in and out of it. A position is a growing
 * index modulo the capacity, so Put and Get need a capacity above 0 and split a copy that runs
 * past the end.
 */
#include "capture_ring.h"

#include <algorithm>
#include <cstring>
#include <new>

void vCaptureRing::Allocate(size_t count) {
    words.reset();
    // The capacity stays 0 until the new memory is there, so a failed request leaves a consistent
    // empty ring.
    capacity = 0;
    if (count > 0) {
        try {
            words = std::make_unique_for_overwrite<uint32_t[]>(count);
            capacity = count;
        } catch (const std::bad_alloc&) {
            // No queue: every block is counted as dropped.
        }
    }
    writeIndex.store(0, std::memory_order_relaxed);
    readIndex.store(0, std::memory_order_relaxed);
}

void vCaptureRing::Put(size_t offset, const void* from, size_t count) {
    const size_t at = static_cast<size_t>((writeIndex.load(std::memory_order_relaxed) + offset) % capacity);
    // With a capacity of 8 and a position of 6, four words go to 6 and 7, then 0 and 1.
    const size_t first = std::min(count, capacity - at);
    const auto* bytes = static_cast<const uint8_t*>(from);
    std::memcpy(&words[at], bytes, first * sizeof(uint32_t));
    std::memcpy(&words[0], bytes + first * sizeof(uint32_t), (count - first) * sizeof(uint32_t));
}

void vCaptureRing::Get(size_t offset, void* to, size_t count) const {
    const size_t at = static_cast<size_t>((readIndex.load(std::memory_order_relaxed) + offset) % capacity);
    const size_t first = std::min(count, capacity - at);
    auto* bytes = static_cast<uint8_t*>(to);
    std::memcpy(bytes, &words[at], first * sizeof(uint32_t));
    std::memcpy(bytes + first * sizeof(uint32_t), &words[0], (count - first) * sizeof(uint32_t));
}
