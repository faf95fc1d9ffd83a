#pragma once
// Taking an item out of an owning vDualList without destroying it: the list and its index
// array no longer hold the item when this returns, and the caller destroys it once
// nothing else can reach it (the tables are published without it, voices detached).
#include "foundation/dual_list.h"

#include <cstdint>

template <class T>
T* TakeFromList(vDualList<T>& list, int32_t position) {
    if (!list.IsValidIndex(position)) return nullptr;
    auto* node = list.head;
    for (int32_t i = 0; i < position; ++i) node = node->next;
    T* item = node->item;
    node->owns = false;
    list.DeleteRange(position, position);
    return item;
}

// The list position of an item, -1 when the list does not hold it.
template <class T>
int32_t ListPosition(const vDualList<T>& list, const T* item) {
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list[i] == item) return i;
    return -1;
}
