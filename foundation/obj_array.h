#pragma once
// ObjArray<T>: vArray for objects and records, always copied element by element, with
// sort indexes: permutation tables that present the elements in another order without
// moving them.
//
// Every index is a vArray<unsigned int> of storage positions kept in `indexStore` under
// its number; its tagValue says how it was built (1 ascending, 2 descending, anything
// else the identity order). One index is active at a time, and Get/GetSorted address
// elements through it. Changes of the elements do not reorder the indexes: Changed() only
// marks them stale (or rebuilds them all under autoRebuild), and positions past the end
// of an index get identity entries when they are first asked for. Delete drops the
// entries that would point past the new end, so no index reaches a deleted element.
//
// Without an active index Get(i) is plain element access, cheap enough for the audio
// thread; operator[] always addresses the storage.
//
// Sorting compares elements with operator> (ascending) and operator< (descending);
// arrays without those operators compare their element counts, and element types with
// neither are left in identity order. Up to 10 entries sort by (stable) insertion, more
// by a quicksort that is not stable: a median-of-three pivot and a three-way partition
// keep presorted runs and runs of equal elements at n log n.
#include "ownership.h"
#include "value_templates.h"
#include "varray.h"

#include <algorithm>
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

    // Deletes as the array does, then trims the indexes like TrimIndexes.
    void Delete(int32_t pos, int32_t n) override {
        Base::Delete(pos, n);
        TrimIndexes();
    }

    // Removes from every index the entries that point at or past the element count,
    // keeping the others in their order.
    void TrimIndexes() {
        if (!indexStore) return;
        const auto end = static_cast<unsigned int>(this->count);
        for (int32_t k = 0; k < indexStore->count; ++k) {
            Index& index = indexStore->data[k];
            int32_t kept = 0;
            for (int32_t i = 0; i < index.count; ++i)
                if (index.data[i] < end) index.data[kept++] = index.data[i];
            index.Delete(kept, -1);
        }
    }

    // The active index (visual position -> storage position), or null.
    Index* ActiveOrder() const { return ActiveIndex(); }

    // Sorts the active index from entry `from` on so that no element is out(element, later
    // element), as CreateIndex sorts; false, changing nothing, without an active index or
    // when an entry points past the elements.
    template <class Out>
    bool SortActiveOrderFrom(int32_t from, Out out) {
        Index* index = ActiveIndex();
        if (!index || from < 0) return false;
        for (int32_t i = 0; i < index->count; ++i)
            if (index->data[i] >= static_cast<unsigned int>(this->count)) return false;
        if (from < index->count) Sort(index->data + from, index->count - from, out);
        return true;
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

    // Sorts n index entries so that no element is out(element, later element). Each
    // quicksort pass takes the median of the first, middle and last entries as pivot and
    // splits the others into before, equal and after (equal ones gather at both ends
    // while the scans meet, then move to the middle), so equal elements leave in one pass
    // and presorted runs split evenly. The pivot is never compared with itself, so every
    // pass settles at least one entry whatever the operators answer. Stack depth stays
    // logarithmic: the smaller part recurses, the larger one loops.
    template <class Out>
    void Sort(unsigned int* entries, int32_t n, Out out) const {
        const T* e = this->data;
        while (n > 10) {
            MedianToFront(entries, n, out);
            const T& pivot = e[entries[0]];
            int32_t a = 1, b = 1, c = n - 1, d = n - 1;
            for (;;) {
                for (; b <= c && !out(e[entries[b]], pivot); ++b)
                    if (!out(pivot, e[entries[b]])) std::swap(entries[a++], entries[b]);
                for (; b <= c && !out(pivot, e[entries[c]]); --c)
                    if (!out(e[entries[c]], pivot)) std::swap(entries[c], entries[d--]);
                if (b > c) break;
                std::swap(entries[b++], entries[c--]);
            }
            const int32_t low = b - a;   // entries[0, low) belong before the pivot
            const int32_t high = d - c;  // entries[n - high, n) after it
            std::swap_ranges(entries, entries + std::min(a, low), entries + b - std::min(a, low));
            const int32_t upper = std::min(high, n - 1 - d);
            std::swap_ranges(entries + b, entries + b + upper, entries + n - upper);
            if (low < high) {
                Sort(entries, low, out);
                entries += n - high;
                n = high;
            } else {
                Sort(entries + n - high, high, out);
                n = low;
            }
        }
        for (int32_t i = 1; i < n; ++i) {
            const unsigned int v = entries[i];
            int32_t j = i - 1;
            for (; j >= 0 && out(e[entries[j]], e[v]); --j) entries[j + 1] = entries[j];
            entries[j + 1] = v;
        }
    }

    // Moves the median of the first, middle and last entries to the front.
    template <class Out>
    void MedianToFront(unsigned int* entries, int32_t n, Out out) const {
        const T* e = this->data;
        unsigned int& a = entries[0];
        unsigned int& b = entries[n / 2];
        unsigned int& c = entries[n - 1];
        if (out(e[a], e[b])) std::swap(a, b);
        if (out(e[b], e[c])) std::swap(b, c);
        if (out(e[a], e[b])) std::swap(a, b);
        std::swap(a, b);
    }
};
