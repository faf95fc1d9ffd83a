#pragma once
// Keeping the sort indexes of an object array in step with insertions and deletions at
// stored positions: every index goes on showing the elements it showed, in its order.
#include "foundation/obj_array.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Call after `count` elements were inserted at stored position at into an array that held
// oldCount: entries at or past at move up by count, and the new elements are shown just
// before the element that was at at (at the end when there was none).
template <class A>
void OrderAfterInsert(A& array, int32_t at, int32_t count, int32_t oldCount) {
    if (!array.indexStore) return;
    for (int32_t k = 0; k < array.indexStore->count; ++k) {
        auto& index = array.indexStore->data[k];
        std::vector<unsigned> entries(index.data, index.data + index.count);
        // Positions the index has not reached yet show the element stored there.
        for (auto i = static_cast<int32_t>(entries.size()); i < oldCount; ++i) entries.push_back(static_cast<unsigned>(i));
        size_t shownAt = entries.size();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == static_cast<unsigned>(at)) shownAt = i;
            if (entries[i] >= static_cast<unsigned>(at)) entries[i] += static_cast<unsigned>(count);
        }
        for (int32_t j = 0; j < count; ++j)
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(shownAt) + j, static_cast<unsigned>(at + j));
        index.Init(static_cast<int32_t>(entries.size()), nullptr);
        for (size_t i = 0; i < entries.size(); ++i) index.data[i] = entries[i];
    }
}

// Call before the array deletes `count` elements at stored position at: the entries of
// the deleted elements go, those past them move down.
template <class A>
void OrderBeforeDelete(A& array, int32_t at, int32_t count) {
    if (!array.indexStore || at < 0 || at >= array.count || count <= 0) return;
    const int64_t end = int64_t{at} + count < array.count ? int64_t{at} + count : array.count;
    const auto gone = static_cast<unsigned>(end - at);
    for (int32_t k = 0; k < array.indexStore->count; ++k) {
        auto& index = array.indexStore->data[k];
        int32_t kept = 0;
        for (int32_t i = 0; i < index.count; ++i) {
            const unsigned entry = index.data[i];
            if (entry >= static_cast<unsigned>(at) && entry < static_cast<unsigned>(end)) continue;
            index.data[kept++] = entry >= static_cast<unsigned>(end) ? entry - gone : entry;
        }
        index.Delete(kept, -1);
    }
}
