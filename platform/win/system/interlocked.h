#pragma once
// Interlocked exchange: an atomic store that returns the previous value, with a full
// barrier, on plain (not std::atomic) variables as Win32 code keeps them.
#include <atomic>
#include <cstdint>

inline int32_t InterlockedExchange(volatile int32_t* target, int32_t value) {
    std::atomic_ref<int32_t> cell(*const_cast<int32_t*>(target));
    return cell.exchange(value, std::memory_order_seq_cst);
}

template <class T>
T* InterlockedExchangePointer(T* volatile* target, T* value) {
    std::atomic_ref<T*> cell(*const_cast<T**>(target));
    return cell.exchange(value, std::memory_order_seq_cst);
}
