#pragma once
// A field of the model that voices read while the editor changes it: the editor stores it
// whole and the audio thread loads it whole, so a voice sees the old or the new value.
#include <atomic>

template <class T>
void StoreWhole(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

template <class T>
T LoadWhole(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
