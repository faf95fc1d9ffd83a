#pragma once
// Tables of borrowed pointers (profile, sample and zone tables, bank rows) are read by the
// audio thread without a lock while the user-interface thread rebuilds them. A rebuild
// therefore computes the whole new table first and publishes it after: each entry gets
// its final value in one store, entries past a shrinking end are cleared before the
// count drops, new entries are written before it grows. A reader that takes the count
// first and then an entry below it sees either the old or the new pointer, never a
// half-built table. Only growth beyond the capacity moves the table.
#include "foundation/varray.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

template <class T>
void PublishTable(vArray<T*>& table, const std::vector<T*>& entries) {
    const auto n = static_cast<int32_t>(entries.size());
    // Growth doubles the room, so that tables built entry by entry rarely move.
    if (table.capacity < n) table.SetCapacity(std::max(n, table.capacity * 2));
    std::atomic_ref<int32_t> count(table.count);
    const int32_t old = count.load(std::memory_order_relaxed);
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
    return std::atomic_ref<T*>(t.data[i]).load(std::memory_order_acquire);
}

// Stores one entry of a published table in place.
template <class T>
void PublishEntry(vArray<T*>& table, int32_t i, T* value) {
    std::atomic_ref<T*>(table.data[i]).store(value, std::memory_order_release);
}
