#pragma once
// vSimpleArray<T>: the growable array under every array of the library.
//
// One contiguous buffer of `capacity` elements of which `count` are in use. Elements are
// copied and moved either as raw memory (block mode) or one at a time through T's
// assignment (element mode, flag bit 0). Element types that are not trivially copyable
// always go element by element, whatever the flag says, because a raw copy would break
// them.
//
// Flag bits: 0 copy by element, 1 auto-grow (indexing past the capacity grows instead of
// throwing "Index out of range"), 2 fill new elements with the clearing value (or zero
// bytes in block mode), 3 grow step follows half the capacity, 4 the clearing value of a
// vArray is borrowed. A new array has flags 10 and grow step 6.
//
// New buffers start zeroed (or default-constructed), so elements that an operation opens
// without clearing never hold stale memory. Positions and counts are 32-bit; 2147483647
// is the end position of the inserting members. Errors are thrown as const char* texts.
#include "optimum.h"
#include "vobject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

template <class T>
class vSimpleArray : public vObject {
public:
    static constexpr uint8_t kCopyByElement = 1;
    static constexpr uint8_t kAutoGrow = 2;
    static constexpr uint8_t kClearNewElements = 4;
    static constexpr uint8_t kGrowByHalf = 8;
    static constexpr uint8_t kClearingValueNotOwned = 16;
    static constexpr int32_t kEndPosition = 2147483647;

    vSimpleArray() { Setup(0, 6); }
    // A copy takes the other array's flags (bit 4 aside) and grow step, then its elements.
    vSimpleArray(const vSimpleArray& other) {
        Setup(0, other.growStep);
        flags = other.flags & ~kClearingValueNotOwned;
        CopyFrom(&other);
    }
    vSimpleArray& operator=(const vSimpleArray& other) {
        CopyFrom(&other);
        return *this;
    }
    ~vSimpleArray() override { Resize(0); }

    // The clearing value: a plain vSimpleArray has none (vArray overrides these).
    virtual bool HasClearingValue() const { return false; }
    // Called after operations that changed the contents, for derived arrays to react.
    virtual void Changed() {}
    virtual void DeleteClearingValue() {}
    // Adopting form: not supported here.
    virtual void SetClearingValue(T*) { throw "SetClearingValue is abstract"; }
    // The two copying forms: nothing to copy into here.
    virtual void SetClearingValue(const T&) {}
    virtual void SetClearingValue(T&) {}
    // Consulted only after HasClearingValue() said true.
    virtual T* GetClearingValue() const { return data; }
    // Opens n elements at pos (at or past the count: appends). Without auto-grow the
    // insertion must fit the buffer, otherwise nothing happens.
    virtual void Insert(int32_t pos, int32_t n);
    // Removes n elements at pos (n negative: to the end); the capacity stays.
    virtual void Delete(int32_t pos, int32_t n);
    // A fresh buffer of n elements in `data`, capacity n; the count is the caller's to set.
    virtual void Allocate(int32_t n);
    // Reallocates to exactly n elements, keeping the leading ones; n = 0 frees the buffer.
    virtual void SetCapacity(int32_t n);

    void Setup(int32_t n, uint16_t step);

    bool IsCopyByElement() const { return flags & kCopyByElement; }
    bool IsAutoGrow() const { return flags & kAutoGrow; }
    bool IsClearNewElements() const { return flags & kClearNewElements; }
    bool IsGrowByHalf() const { return flags & kGrowByHalf; }
    bool IsClearingValueNotOwned() const { return flags & kClearingValueNotOwned; }
    void SetCopyByElement(bool on) { SetFlag(kCopyByElement, on); }
    void SetAutoGrow(bool on) { SetFlag(kAutoGrow, on); }
    void SetClearNewElements(bool on) { SetFlag(kClearNewElements, on); }
    void SetGrowByHalf(bool on) { SetFlag(kGrowByHalf, on); }
    void SetClearingValueNotOwned(bool on) { SetFlag(kClearingValueNotOwned, on); }
    void SetGrowStep(uint16_t step, bool byHalf) {
        growStep = step ? step : 1;
        SetGrowByHalf(byHalf);
    }

    void FreeBuffer();
    // Sets the count to n, reallocating to exactly n; new elements are cleared under bit 2.
    void Resize(int32_t n);
    // An empty array of plain elements takes n that the caller writes before it reads them:
    // they are not initialised, so a large array costs its pages only as they are written.
    void ResizeForOverwrite(int32_t n);
    // FreeBuffer, Resize(n), then every element assigned *value when one is given.
    void Init(int32_t n, const T* value);
    // Cuts (pos, n) to the elements in use; n may come out 0 or negative.
    void ClampRange(int32_t& pos, int32_t& n) const { ClampTo(count, pos, n); }
    void FillRange(int32_t pos, int32_t n, const T* value);
    // Makes index i usable; a reallocation leaves extra - 1 elements in reserve.
    void Expand(int32_t i, int32_t extra);

    T& operator[](int32_t i);
    // Read access never grows: an index outside the count throws.
    const T& operator[](int32_t i) const;
    int32_t Add(const T& value);
    T& First();
    T& Last();

    // Insertion, deletion, search and copying between arrays.
    void InsertItem(int32_t index, const T& value);
    int32_t IndexOf(const T& value) const;
    void CopyClearingValueFrom(const vSimpleArray& source);
    void CopyFrom(const vSimpleArray* source);
    void CopyRangeTo(vSimpleArray& target, int32_t pos, int32_t n) const;
    void CopyRangeFrom(int32_t pos, const vSimpleArray& source, int32_t srcPos, int32_t n, bool terminated);
    void InsertFrom(int32_t pos, const vSimpleArray& source, int32_t srcPos, int32_t n);

    T* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    uint16_t growStep = 6;
    uint8_t flags = kAutoGrow | kGrowByHalf;

protected:
    static constexpr bool kRawCopyable = std::is_trivially_copyable_v<T>;

    void SetFlag(uint8_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    bool ElementWise(const vSimpleArray& other) const {
        return !kRawCopyable || ((flags | other.flags) & kCopyByElement);
    }
    bool ElementWise() const { return ElementWise(*this); }
    bool Holds(const T* p) const { return data && p >= data && p < data + capacity; }

    static void ClampTo(int32_t limit, int32_t& pos, int32_t& n);
    static void CopyElements(const T* from, T* to, int32_t n, bool elementWise);
    // A stand-in source for copies from the array into itself.
    vSimpleArray SnapshotOfThis() const;
};

template <class T>
void vSimpleArray<T>::Setup(int32_t n, uint16_t step) {
    FreeBuffer();
    flags = kAutoGrow | kGrowByHalf;
    growStep = step ? step : 1;
    if (n != 0) Init(n, nullptr);
}

template <class T>
void vSimpleArray<T>::ClampTo(int32_t limit, int32_t& pos, int32_t& n) {
    if (pos < 0) {
        n += pos;
        pos = 0;
    }
    if (static_cast<int64_t>(pos) + n > limit || n < 0) n = limit - pos;
}

template <class T>
void vSimpleArray<T>::CopyElements(const T* from, T* to, int32_t n, bool elementWise) {
    if (n <= 0) return;
    if constexpr (kRawCopyable) {
        if (!elementWise) {
            VCopyMemFromTo(from, to, static_cast<uint32_t>(n * sizeof(T)));
            return;
        }
    }
    for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

template <class T>
vSimpleArray<T> vSimpleArray<T>::SnapshotOfThis() const {
    vSimpleArray<T> copy;
    copy.flags = flags & ~kClearingValueNotOwned;
    copy.Init(count, nullptr);
    CopyElements(data, copy.data, count, ElementWise());
    return copy;
}

template <class T>
void vSimpleArray<T>::FreeBuffer() {
    T* old = data;
    count = 0;
    capacity = 0;
    data = nullptr;
    delete[] old;
}

template <class T>
void vSimpleArray<T>::ResizeForOverwrite(int32_t n) {
    static_assert(std::is_trivially_default_constructible_v<T>);
    if (data || n <= 0 || (flags & kClearNewElements)) {
        Resize(n);
        return;
    }
    data = new T[n];
    count = capacity = n;
    Changed();
}

template <class T>
void vSimpleArray<T>::Allocate(int32_t n) {
    if (n < 0) throw "Index out of range";
    T* fresh = new T[n]();
    delete[] data;
    data = fresh;
    capacity = n;
}

template <class T>
void vSimpleArray<T>::SetCapacity(int32_t n) {
    if (n < 0) throw "Index out of range";
    if (n == 0) {
        FreeBuffer();
        return;
    }
    // The new buffer exists before anything else changes, so a failed allocation or
    // element copy leaves the array as it was.
    std::unique_ptr<T[]> fresh(new T[n]());
    int32_t kept = count;
    if (data) {
        if (ElementWise()) {
            kept = count < n ? count : n;
            CopyElements(data, fresh.get(), kept, true);
        } else {
            const uint64_t bytes = std::min<uint64_t>(static_cast<uint64_t>(count) * sizeof(T),
                                                      static_cast<uint64_t>(n) * sizeof(T));
            VCopyMemFromTo(data, fresh.get(), static_cast<uint32_t>(bytes));
            kept = static_cast<int32_t>(bytes / sizeof(T));
        }
    }
    delete[] data;
    data = fresh.release();
    count = kept;
    capacity = n;
    if (flags & kGrowByHalf) {
        growStep = static_cast<uint16_t>(n / 2);
        if (growStep == 0) growStep = 1;
    }
    Changed();
}

template <class T>
void vSimpleArray<T>::Resize(int32_t n) {
    if (n < 0) throw "Index out of range";
    if (n == 0) {
        FreeBuffer();
        return;
    }
    if (n == count) return;
    const int32_t old = count;
    SetCapacity(n);
    count = n;
    if (flags & kClearNewElements) FillRange(old, n - old, nullptr);
    Changed();
}

template <class T>
void vSimpleArray<T>::Init(int32_t n, const T* value) {
    if (value && Holds(value)) {
        const T kept = *value;
        Init(n, &kept);
        return;
    }
    FreeBuffer();
    Resize(n);
    if (value)
        for (int32_t i = 0; i < n; ++i) data[i] = *value;
}

template <class T>
void vSimpleArray<T>::FillRange(int32_t pos, int32_t n, const T* value) {
    if (n <= 0) return;
    ClampRange(pos, n);
    if (n <= 0) return;
    if (value) {
        for (int32_t i = pos; i < pos + n; ++i) data[i] = *value;
    } else if (HasClearingValue()) {
        for (int32_t i = pos; i < pos + n; ++i) data[i] = *GetClearingValue();
    } else if (!ElementWise()) {
        VZeroMem(data + pos, static_cast<uint32_t>(n * sizeof(T)));
    }
}

template <class T>
void vSimpleArray<T>::Expand(int32_t i, int32_t extra) {
    if (i < count) return;
    if (i >= capacity) {
        const int64_t wanted = static_cast<int64_t>(i) + (extra > 0 ? extra : 1);
        if (wanted > kEndPosition) throw "Index out of range";
        Resize(static_cast<int32_t>(wanted));
    }
    count = i + 1;
}

template <class T>
T& vSimpleArray<T>::operator[](int32_t i) {
    if (i < 0) throw "Index out of range";
    if (i < count) return data[i];
    if (i < capacity) {
        count = i + 1;
        return data[i];
    }
    if (!(flags & kAutoGrow)) throw "Index out of range";
    Expand(i, 1);
    return data[i];
}

template <class T>
const T& vSimpleArray<T>::operator[](int32_t i) const {
    if (i < 0 || i >= count) throw "Index out of range";
    return data[i];
}

template <class T>
int32_t vSimpleArray<T>::Add(const T& value) {
    if (count == capacity) {
        if (Holds(&value)) {
            const T kept = value;
            return Add(kept);
        }
        SetCapacity(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(count) + growStep, kEndPosition)));
    }
    data[count] = value;
    return count++;
}

template <class T>
T& vSimpleArray<T>::First() {
    if (count == 0) Expand(0, 1);
    return data[0];
}

template <class T>
T& vSimpleArray<T>::Last() {
    if (count == 0) Expand(0, 1);
    return data[count - 1];
}

template <class T>
void vSimpleArray<T>::Insert(int32_t pos, int32_t n) {
    if (n < 0 || pos < 0) return;
    const int32_t old = count;
    if (static_cast<int64_t>(old) + n > kEndPosition) throw "Index out of range";
    bool grown = false;
    if (n >= 1) {
        if (old + n <= capacity) {
            count = old + n;
        } else if (flags & kAutoGrow) {
            Expand(old + n - 1, 1);
            grown = true;
        } else {
            return;  // without auto-grow an insertion must fit the buffer
        }
    }
    if (n == 0) return;
    if (pos >= old) pos = old;
    if (pos < old) {
        if (ElementWise()) {
            for (int32_t i = old + n - 1; i >= pos + n; --i) data[i] = data[i - n];
        } else if constexpr (kRawCopyable) {
            std::memmove(static_cast<void*>(data + pos + n), data + pos, static_cast<size_t>(old - pos) * sizeof(T));
        }
        if (flags & kClearNewElements) FillRange(pos, n, nullptr);
        Changed();
    } else {
        // An append: the elements that an exact reallocation added were cleared by it.
        if ((flags & kClearNewElements) && !grown) FillRange(old, n, nullptr);
    }
}

template <class T>
void vSimpleArray<T>::Delete(int32_t pos, int32_t n) {
    if (pos >= count) return;
    const bool toEnd = n < 0;
    if (pos < 0) {
        n += pos;
        pos = 0;
        if (!toEnd && n < 0) n = 0;
    }
    if (toEnd || static_cast<int64_t>(pos) + n > count) n = count - pos;
    if (n == 0) {
        Changed();
        return;
    }
    if (ElementWise()) {
        for (int32_t i = pos + n; i < count; ++i) data[i - n] = data[i];
    } else if constexpr (kRawCopyable) {
        std::memmove(static_cast<void*>(data + pos), data + pos + n, static_cast<size_t>(count - pos - n) * sizeof(T));
    }
    count -= n;
    Changed();
}

template <class T>
void vSimpleArray<T>::InsertItem(int32_t index, const T& value) {
    if (index < 0) return;
    if (index < count) {
        const T kept = value;  // value may live in this array, which Insert may move
        const int32_t before = count;
        Insert(index, 1);
        if (count == before) return;
        data[index] = kept;
        Changed();
    } else if (flags & kAutoGrow) {
        Add(value);
    }
}

template <class T>
int32_t vSimpleArray<T>::IndexOf(const T& value) const {
    for (int32_t i = 0; i < count; ++i)
        if (data[i] == value) return i;
    return -1;
}

template <class T>
void vSimpleArray<T>::CopyClearingValueFrom(const vSimpleArray& source) {
    if (source.HasClearingValue())
        SetClearingValue(static_cast<const T&>(*source.GetClearingValue()));
    else
        DeleteClearingValue();
}

template <class T>
void vSimpleArray<T>::CopyFrom(const vSimpleArray* source) {
    if (!source) {
        Resize(0);
        return;
    }
    if (source == this) return;  // a copy of itself is what the array already holds
    CopyClearingValueFrom(*source);
    Init(source->count, nullptr);
    CopyElements(source->data, data, count, ElementWise(*source));
    Changed();
}

template <class T>
void vSimpleArray<T>::CopyRangeTo(vSimpleArray& target, int32_t pos, int32_t n) const {
    if (&target == this) {
        const vSimpleArray snapshot = SnapshotOfThis();
        snapshot.CopyRangeTo(target, pos, n);
        return;
    }
    target.FreeBuffer();
    if (pos >= count) return;
    ClampRange(pos, n);
    if (n <= 0) return;
    target.Init(n, nullptr);
    CopyElements(data + pos, target.data, n, ElementWise(target));
}

template <class T>
void vSimpleArray<T>::CopyRangeFrom(int32_t pos, const vSimpleArray& source, int32_t srcPos, int32_t n,
                                    bool terminated) {
    if (&source == this) {
        const vSimpleArray snapshot = SnapshotOfThis();
        CopyRangeFrom(pos, snapshot, srcPos, n, terminated);
        return;
    }
    const int32_t limit = terminated ? count - 1 : count;
    const bool autoGrow = flags & kAutoGrow;
    if (!autoGrow && pos >= limit) return;
    if (n == -1) n = source.count;
    if (pos < 0) {
        srcPos -= pos;
        n += pos;
        pos = 0;
    }
    ClampTo(source.count, srcPos, n);
    if (n < 0) return;
    if (!autoGrow) {
        ClampRange(pos, n);
        if (n < 0) return;
    } else if (static_cast<int64_t>(pos) + n > limit) {
        if (static_cast<int64_t>(pos) + n >= kEndPosition) throw "Index out of range";
        // A terminated array keeps one more element for its terminator.
        Expand(terminated ? pos + n : pos + n - 1, 1);
    }
    CopyElements(source.data + srcPos, data + pos, n, ElementWise(source));
    if (terminated && count > 0) data[count - 1] = T();
    Changed();
}

template <class T>
void vSimpleArray<T>::InsertFrom(int32_t pos, const vSimpleArray& source, int32_t srcPos, int32_t n) {
    if (&source == this) {
        const vSimpleArray snapshot = SnapshotOfThis();
        InsertFrom(pos, snapshot, srcPos, n);
        return;
    }
    const bool autoGrow = flags & kAutoGrow;
    if (!autoGrow && pos >= count) return;
    if (n == -1) n = source.count;
    if (pos >= count) pos = count;
    if (pos < 0) {
        srcPos -= pos;
        n += pos;
        pos = 0;
        if (n < 0) return;
    }
    // Never read past the source, whatever range was asked for.
    ClampTo(source.count, srcPos, n);
    if (n <= 0) return;
    if (!autoGrow) {
        ClampRange(pos, n);
        if (n <= 0) return;
    }
    const int32_t before = count;
    Insert(pos, n);
    if (count != before + n) return;  // refused: the array cannot grow
    CopyElements(source.data + srcPos, data + pos, n, ElementWise(source));
    Changed();
}
