#pragma once
// vDualList<T>: an owning list with an array of its item pointers beside it, so that item
// i costs one array read. The list is a private base: only the operations of this class
// change it, and each keeps the index equal to the list, so the index never holds an item
// that was deleted. The nodes stay readable from head for walks.
//
// OnDelete sees each item about to be deleted, before any item of the same operation
// goes; OnAdd sees each item after it was linked and indexed. The lock counter brackets
// the changing operations (they nest); the list itself never tests it.
#include "obj_list.h"
#include "varray.h"

#include <cstdint>
#include <functional>

template <class T>
class vDualList : private FOBJLIST<T> {
    using List = FOBJLIST<T>;

public:
    using typename List::Node;
    using List::Current;
    using List::head;
    using List::IsValidIndex;

    // Room the index keeps beyond the count when it has to grow.
    static constexpr int32_t kIndexReserve = 128;

    vDualList() = default;
    ~vDualList() override = default;

    // Item i of the index; null outside 0..count - 1.
    T* operator[](int32_t i) const { return i >= 0 && i < index.count ? index.data[i] : nullptr; }
    T* First() const { return (*this)[0]; }
    int32_t GetCount() const { return this->count; }
    void Lock() { ++lockCount; }
    void Unlock() { --lockCount; }

    // Takes ownership of item and appends it; the cursor is on the new node.
    bool Add(T* item) {
        Lock();
        const bool added = this->AddAfter(item, nullptr);
        GrowIndex();
        index.data[this->count - 1] = this->tail->item;
        index.count = this->count;
        if (OnAdd) OnAdd(item);
        Unlock();
        return added;
    }

    void DeleteAll() {
        Lock();
        if (OnDelete)
            for (int32_t i = 0; i < index.count; ++i) OnDelete(index.data[i]);
        List::DeleteAll();
        index.Resize(0);
        Unlock();
    }

    void DeleteRange(int32_t start, int32_t end) {
        if (OnDelete)
            for (int32_t i = start < 0 ? 0 : start; i <= end && i < index.count; ++i) OnDelete(index.data[i]);
        List::DeleteRange(start, end);
        RebuildIndex();
    }

    // Exact name match, walking the index; the cursor is not touched.
    T* FindByName(const AnsiString& itemName) const {
        for (int32_t i = 0; i < index.count; ++i)
            if (index.data[i] && ListItemName(*index.data[i]) == itemName) return index.data[i];
        return nullptr;
    }

    void ReplaceByName(T* item) {
        Lock();
        if (OnDelete)
            if (T* old = FindByName(ListItemName(*item))) OnDelete(old);
        List::ReplaceByName(item);
        RebuildIndex();
        if (OnAdd) OnAdd(item);
        Unlock();
    }

    bool DeleteByName(const AnsiString& itemName) {
        Lock();
        if (OnDelete)
            if (T* old = FindByName(itemName)) OnDelete(old);
        const bool deleted = List::DeleteByName(itemName);
        RebuildIndex();
        Unlock();
        return deleted;
    }

    // Makes this list a deep copy of source: each item default-constructed, then assigned.
    void Assign(const vDualList& source) {
        if (&source == this) return;
        Lock();
        DeleteAll();
        for (int32_t i = 0; i < source.index.count; ++i) {
            const T* original = source.index.data[i];
            T* copy = nullptr;
            if (original) {
                copy = new T();
                *copy = *original;
            }
            Add(copy);
        }
        RebuildIndex();
        Unlock();
    }

    // Refills the index from the nodes; leaves the cursor null.
    void RebuildIndex() {
        GrowIndex();
        int32_t i = 0;
        for (auto* node = this->head; node; node = node->next) index.data[i++] = node->item;
        index.count = this->count;
        this->SetCursor(nullptr);
    }

    vArray<T*> index;
    std::function<void(T*)> OnDelete;
    std::function<void(T*)> OnAdd;
    int32_t lockCount = 0;

private:
    void GrowIndex() {
        if (this->count > 0) index.Expand(this->count - 1, kIndexReserve);
    }
};
