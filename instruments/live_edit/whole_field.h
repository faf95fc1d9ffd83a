#pragma once
// A field that a voice reads while the editor may write it: each read and each write takes
// the whole value, so a voice sees the old value or the new one. Related fields may be seen
// from different edits; their readers hold positions to the data on their own.
#include <atomic>

template <class T>
T ReadWhole(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <class T>
void WriteWhole(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
