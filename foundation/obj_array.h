#pragma once
// ObjArray<T>: vArray for objects and records, always copied element by element, with
// sort indexes: permutation tables that present the elements in another order without
// moving them.
//
// Every index is a vArray<unsigned int> of storage positions kept in `indexStore` under
// its number; its tagValue says how it was built (1 ascending, 2 descending, anything
// else the identity order). One index is active at a time, and Get/GetSorted address
// elements through it. Changes of the elements do not touch the indexes: Changed() only
// marks them stale (or rebuilds them all under autoRebuild), and positions past the end
// of an index get identity entries when they are first asked for.
//
// Without an active index Get(i) is plain element access, cheap enough for the audio
// thread; operator[] always addresses the storage.
//
// Sorting compares elements with operator> (ascending) and operator< (descending);
// arrays without those operators compare their element counts, and element types with
// neither are left in identity order. Up to 10 entries sort by (stable) insertion, more
// by quicksort with the first entry as pivot, which is not stable.
#include "foundation/ownership.h"
#include "foundation/value_templates.h"
#include "foundation/varray.h"

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace obj_array_order {

template <class T>
concept ByOperators = requires(const T& a, const T& b) {
    { a > b } -> std::convertible_to<bool>;
    { a < b } -> std::convertible_to<bool>;
};

template <class T>
concept ByCount = std::derived_from<T, vObject> && requires(const T& a) {
    { a.count } -> std::convertible_to<int32_t>;
};

template <class T>
inline constexpr bool kSortable = std::is_pointer_v<T> || ByOperators<T> || ByCount<T>;

template <class T>
bool Greater(const T& a, const T& b) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<uintptr_t>(a) > reinterpret_cast<uintptr_t>(b);
    else if constexpr (ByOperators<T>)
        return a > b;
    else
        return a.count > b.count;
}

template <class T>
bool Less(const T& a, const T& b) {
    return Greater(b, a);
}

}  // namespace obj_array_order

template <class T>
class ObjArray : public vArray<T> {
    using Base = vArray<T>;

public:
    using Index = vArray<unsigned int>;
    using IndexStore = vArray<Index>;
    static constexpr char kIdentityOrder = 0;
    static constexpr char kAscending = 1;
    static constexpr char kDescending = 2;

    ObjArray() { ResetIndexFields(); }
    // A copy holds the other array's elements and its indexes.
    ObjArray(const ObjArray& other) : Base(other) {
        ResetIndexFields();
        CopyIndexesFrom(other);
    }
    ObjArray& operator=(const ObjArray& other) {
        if (&other == this) return *this;
        CopyFrom(other);
        if (!other.indexStore) DeleteIndexes();
        return *this;
    }
    ~ObjArray() override { DeleteIndexes(); }

    using vSimpleArray<T>::CopyFrom;

    void ResetIndexFields() {
        this->SetCopyByElement(true);
        DeleteIndexes();
        autoRebuild = 0;
        indexesStale = 0;
    }

    // Ends every index; indexesStale stays as it is.
    void DeleteIndexes() {
        VDeleteAndNull(indexStore);
        activeIndex = -1;
    }

    void NewIndexStore() {
        DeleteIndexes();
        indexStore = new IndexStore();
        indexStore->growStep = 1;
        indexStore->SetCopyByElement(true);
    }

    // Builds index k over the present elements (type 1 ascending, 2 descending, else the
    // identity order) and makes it active; missing lower numbers are created empty.
    void CreateIndex(char type, int32_t k) {
        if (k < 0) throw "Index out of range";
        if (!indexStore) NewIndexStore();
        Index& index = (*indexStore)[k];
        activeIndex = k;
        index.Init(this->count, nullptr);
        index.SetAutoGrow(true);
        index.tagValue = static_cast<signed char>(type);
        for (int32_t i = 0; i < this->count; ++i) index.data[i] = static_cast<unsigned int>(i);
        if constexpr (obj_array_order::kSortable<T>) {
            if (type == kAscending)
                Sort(index.data, index.count, obj_array_order::Greater<T>);
            else if (type == kDescending)
                Sort(index.data, index.count, obj_array_order::Less<T>);
        }
    }

    // Recreates every index with its own sort type; the last one ends up active.
    void RebuildIndexes() {
        if (indexStore)
            for (int32_t i = 0; i < indexStore->count; ++i)
                CreateIndex(static_cast<char>(indexStore->data[i].tagValue), i);
        indexesStale = 0;
    }

    void Changed() override {
        if (indexStore) indexesStale = indexStore->count > 0;
        if (autoRebuild) RebuildIndexes();
    }

    // Element i of the active order (of the storage when no index is active). Growth
    // and errors are those of operator[].
    T& GetSorted(int32_t i) {
        if (activeIndex != -1) {
            if (Index* index = ActiveIndex()) {
                if (i >= 0 && i < index->count) return (*this)[static_cast<int32_t>(index->data[i])];
                i = ExtendIndex(i);
            }
        }
        return (*this)[i];
    }
    T& Get(int32_t i) { return GetSorted(i); }

    // Makes entry i of the active index exist (new entries j hold j) and returns it.
    int32_t ExtendIndex(int32_t i) {
        Index* index = ActiveIndex();
        if (!index || i < 0) return i;
        const int32_t old = index->count;
        index->Expand(i, 1);
        for (int32_t j = old; j <= i; ++j) index->data[j] = static_cast<unsigned int>(j);
        return static_cast<int32_t>(index->data[i]);
    }

    // Elements, clearing value and count (through Changed), then the flags, the indexes
    // and the active number. Without indexes in other, this array's store stays.
    void CopyFrom(const ObjArray& other) {
        if (&other == this) return;
        vSimpleArray<T>::CopyFrom(&other);
        CopyIndexesFrom(other);
    }

    // Rewrites the storage in the active order and drops the indexes, so that every
    // position still addresses the element it showed. An index that no longer matches
    // the elements (built before a deletion) keeps the order of its valid entries; the
    // elements it misses follow in storage order, so none is lost or doubled.
    void ApplyIndex() {
        const Index* index = ActiveIndex();
        if (!index) return;
        std::vector<int32_t> order = OrderOf(*index);
        for (int32_t i = 0; i < this->count; ++i) {
            if (order[i] == i) continue;
            // Follow the cycle through i: position j takes the element at order[j].
            int32_t j = i;
            while (order[j] != i) {
                const int32_t next = order[j];
                VSwap(this->data[j], this->data[next]);
                order[j] = j;
                j = next;
            }
            order[j] = j;
        }
        DeleteIndexes();
    }

    bool IsValidIndex(int32_t i) const { return this->count != 0 && IsInRange(i, 0, this->count - 1); }
    void Clear() { this->Resize(0); }

    // Arrays as elements of a sorted array order by their element counts.
    bool operator>(const ObjArray& other) const { return this->count > other.count; }
    bool operator<(const ObjArray& other) const { return this->count < other.count; }

    int32_t activeIndex = -1;
    uint8_t autoRebuild = 0;
    uint8_t indexesStale = 0;
    IndexStore* indexStore = nullptr;

private:
    Index* ActiveIndex() const {
        if (!indexStore || activeIndex < 0 || activeIndex >= indexStore->count) return nullptr;
        return &indexStore->data[activeIndex];
    }

    void CopyIndexesFrom(const ObjArray& other) {
        autoRebuild = other.autoRebuild;
        indexesStale = other.indexesStale;
        if (other.indexStore) {
            NewIndexStore();
            indexStore->Assign(*other.indexStore);
        }
        activeIndex = other.activeIndex;
    }

    // The active order as a permutation of all storage positions: the index entries
    // (identity entries past its end), without those that point past the elements or
    // repeat one, then the positions still missing in storage order.
    std::vector<int32_t> OrderOf(const Index& index) const {
        const int32_t n = this->count;
        std::vector<int32_t> order;
        order.reserve(n);
        std::vector<bool> taken(n, false);
        const int32_t walk = index.count > n ? index.count : n;
        for (int32_t i = 0; i < walk && static_cast<int32_t>(order.size()) < n; ++i) {
            const int64_t p = i < index.count ? static_cast<int64_t>(index.data[i]) : i;
            if (p >= n || taken[p]) continue;
            order.push_back(static_cast<int32_t>(p));
            taken[p] = true;
        }
        for (int32_t p = 0; p < n; ++p)
            if (!taken[p]) order.push_back(p);
        return order;
    }

    // Sorts n index entries so that no element is out(element, later element). Stack
    // depth stays logarithmic: the smaller part recurses, the larger one loops.
    template <class Out>
    void Sort(unsigned int* entries, int32_t n, Out out) const {
        const T* e = this->data;
        while (n > 1) {
            if (n <= 10) {
                for (int32_t i = 1; i < n; ++i) {
                    const unsigned int v = entries[i];
                    int32_t j = i - 1;
                    for (; j >= 0 && out(e[entries[j]], e[v]); --j) entries[j + 1] = entries[j];
                    entries[j + 1] = v;
                }
                return;
            }
            const T& pivot = e[entries[0]];
            int32_t r = 1;
            int32_t q = n - 1;
            do {
                while (r <= q && !out(e[entries[r]], pivot)) ++r;
                while (out(e[entries[q]], pivot)) --q;
                if (r < q) std::swap(entries[r], entries[q]);
            } while (r < q);
            std::swap(entries[0], entries[q]);
            const int32_t after = n - q - 1;
            if (q < after) {
                Sort(entries, q, out);
                entries += q + 1;
                n = after;
            } else {
                Sort(entries + q + 1, after, out);
                n = q;
            }
        }
    }
};
