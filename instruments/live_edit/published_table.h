#pragma once
// Tables of borrowed pointers (profile, sample and zone tables, bank rows, curve zone ids)
// are read by the audio thread without a lock while another thread rebuilds them. A
// rebuild computes the whole new table first and publishes it after: each entry gets its
// final value in one store, entries past a shrinking end are cleared before the count
// drops, new entries are written before it grows. A reader that takes the count first and
// then an entry below it sees either the old or the new pointer, never a half-built table.
//
// Growth beyond the capacity moves the table: the new buffer is published before the
// count grows, and the old one is retired: freed once no audio call can still be reading it.
// Publishing does not free what an entry pointed to: that follows the order in
// audio_readers.h.
#include "foundation/varray.h"
#include "audio_readers.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
void PublishTable(vArray<T*>& table, const std::vector<T*>& entries) {
    const auto n = static_cast<int32_t>(entries.size());
    std::atomic_ref<int32_t> count(table.count);
    const int32_t old = count.load(std::memory_order_relaxed);
    if (table.capacity < n) {
        // Growth doubles the room, so that tables built entry by entry rarely move.
        const int32_t room = std::max(n, table.capacity * 2);
        std::unique_ptr<T*[]> fresh(new T*[static_cast<size_t>(room)]());
        std::copy_n(table.data, old, fresh.get());
        T** retired = table.data;
        std::atomic_ref<T**>(table.data).store(fresh.release(), std::memory_order_release);
        table.capacity = room;
        if (retired) vAudioReaders::RetireAfterAudioCalls([retired] { delete[] retired; });
    }
    for (int32_t i = 0; i < std::max(n, old); ++i)
        std::atomic_ref<T*>(table.data[i]).store(i < n ? entries[static_cast<size_t>(i)] : nullptr,
                                                 std::memory_order_release);
    count.store(n, std::memory_order_release);
}

// Entry i of a published table, null outside it. Safe on the audio thread: it never
// grows the table.
template <class T>
T* PublishedEntry(const vArray<T*>& table, int32_t i) {
    auto& t = const_cast<vArray<T*>&>(table);
    if (i < 0 || i >= std::atomic_ref<int32_t>(t.count).load(std::memory_order_acquire)) return nullptr;
    T** entries = std::atomic_ref<T**>(t.data).load(std::memory_order_acquire);
    return std::atomic_ref<T*>(entries[i]).load(std::memory_order_acquire);
}

// Stores one entry of a published table in place.
template <class T>
void PublishEntry(vArray<T*>& table, int32_t i, T* value) {
    std::atomic_ref<T*>(table.data[i]).store(value, std::memory_order_release);
}
