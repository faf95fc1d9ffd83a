#pragma once
// The entries of an ObjArray's k-th sort index, in index order.
#include "foundation/obj_array.h"

#include <vector>

template <class T>
std::vector<unsigned> Entries(const ObjArray<T>& a, int k = 0) {
    const auto& index = a.indexStore->data[k];
    return std::vector<unsigned>(index.data, index.data + index.count);
}
