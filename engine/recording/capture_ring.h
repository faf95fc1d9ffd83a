#pragma once
// vCaptureRing: the recorder's queue from the audio thread to the thread that writes the
// file. One producer and one consumer at a time; neither waits for the other and nothing
// is allocated after Allocate. It holds 32-bit words; the producer writes ahead of its
// index and publishes whole records, so the consumer never sees half of one.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class vCaptureRing {
public:
    // Neither side running: room for `words` words (0 frees it), empty. When the memory
    // cannot be had the ring holds nothing, and every record is refused.
    void Allocate(size_t words);
    size_t Capacity() const { return capacity; }

    // Producer: the words it may still put. Either side: the words published and not yet
    // released.
    size_t Free() const { return capacity - Filled(); }
    size_t Filled() const {
        return static_cast<size_t>(writeIndex.load(std::memory_order_acquire) -
                                   readIndex.load(std::memory_order_acquire));
    }
    // Producer: copies `count` words to `offset` words past what it published.
    void Put(size_t offset, const void* from, size_t count);
    // Producer: the consumer may take `count` more words.
    void Publish(size_t count) {
        writeIndex.store(writeIndex.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

    // Consumer: copies `count` words from `offset` words past what it released.
    void Get(size_t offset, void* to, size_t count) const;
    // Consumer: the producer may reuse `count` words.
    void Release(size_t count) {
        readIndex.store(readIndex.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

private:
    std::unique_ptr<uint32_t[]> words;
    size_t capacity = 0;
    // Words published and released since Allocate; each is written by one side only.
    alignas(64) std::atomic<uint64_t> writeIndex{0};
    alignas(64) std::atomic<uint64_t> readIndex{0};
};
