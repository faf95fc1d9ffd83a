#pragma once
// VS: two texts that belong together and a number, kept in lists (FOBJLIST<VS>). Lists
// find a pair by its first text and sort pairs by the number, ascending.
#include "qx.h"

#include <cstdint>

struct VS {
    VS() = default;
    VS(const qx& firstText, const qx& secondText, int32_t value) : first(firstText), second(secondText), number(value) {}

    qx first;
    qx second;
    int32_t number = 0;
};

inline AnsiString ListItemName(const VS& pair) { return pair.first.ToAnsiString(); }
inline int32_t ListItemId(const VS& pair) { return pair.number; }
inline bool ListItemAfter(const VS& a, const VS& b) { return a.number > b.number; }
