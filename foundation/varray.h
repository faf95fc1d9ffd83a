#pragma once
// vArray<T>: vSimpleArray with a clearing value, the element that fills new and cleared
// elements (under flag bit 2), plus three tag fields for the owner and Assign.
//
// The clearing value is either owned (a copy the array made; flag bit 4 clear) or
// borrowed (the caller's object; bit 4 set): the array destroys only an owned one.
// Setting a new value releases an owned previous one. Either form of SetClearingValue sets
// bit 2, and nothing clears it again.
#include "simple_array.h"

#include <cstdint>

template <class T>
class vArray : public vSimpleArray<T> {
    using Base = vSimpleArray<T>;

public:
    vArray() = default;
    // A copy takes the other array's flags (bit 4 aside) and grow step, then Assign.
    vArray(const vArray& other) : Base() {
        this->growStep = other.growStep;
        this->flags = other.flags & ~Base::kClearingValueNotOwned;
        Assign(other);
    }
    vArray& operator=(const vArray& other) {
        Assign(other);
        return *this;
    }
    ~vArray() override { vArray::DeleteClearingValue(); }

    bool HasClearingValue() const override { return clearingValue != nullptr; }

    // Releases an owned value; a borrowed one stays attached.
    void DeleteClearingValue() override {
        if (!clearingValue || (this->flags & Base::kClearingValueNotOwned)) return;
        T* doomed = clearingValue;
        clearingValue = nullptr;
        delete doomed;
    }

    // Borrows value (null allowed): the caller keeps it alive while the array may use it.
    // Handing back the array's own value changes nothing but bit 2: releasing it first
    // would leave the array pointing at freed memory.
    void SetClearingValue(T* value) override {
        if (value && value == clearingValue) {
            this->flags |= Base::kClearNewElements;
            return;
        }
        DeleteClearingValue();
        this->flags |= Base::kClearingValueNotOwned | Base::kClearNewElements;
        clearingValue = value;
    }

    // Takes an owned copy of value. The copy is made before the old value goes, so value
    // may be the array's own clearing value.
    void SetClearingValue(const T& value) override { AdoptCopy(value); }
    void SetClearingValue(T& value) override { AdoptCopy(value); }

    T* GetClearingValue() const override { return clearingValue; }

    // Copies source's elements and clearing value (always as an owned copy) through
    // CopyFrom, then its tags; keeps this array's flags and grow step.
    virtual void Assign(const vArray& source) {
        this->CopyFrom(&source);
        tagFlag = source.tagFlag;
        tagIndex = source.tagIndex;
        tagValue = source.tagValue;
    }

    uint8_t tagFlag = 0;
    int32_t tagIndex = -1;
    T* clearingValue = nullptr;
    int32_t tagValue = 0;

private:
    void AdoptCopy(const T& value) {
        T* copy = new T();
        try {
            *copy = value;
        } catch (...) {
            delete copy;
            throw;
        }
        DeleteClearingValue();
        clearingValue = copy;
        this->flags = (this->flags & ~Base::kClearingValueNotOwned) | Base::kClearNewElements;
    }
};
