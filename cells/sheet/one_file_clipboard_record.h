#pragma once
// ONEFILECLIPBOARDRECORD: one file entry of the cell editors' clipboard: where a copied
// rectangle began and its text table. Records sort by their position key, row times 20000
// plus column, in 32-bit arithmetic that wraps.
#include "foundation/qx.h"

#include <cstdint>

struct ONEFILECLIPBOARDRECORD {
    int32_t PositionKey() const {
        return static_cast<int32_t>(static_cast<uint32_t>(y) * 20000u + static_cast<uint32_t>(x));
    }
    bool operator>(const ONEFILECLIPBOARDRECORD& other) const { return PositionKey() > other.PositionKey(); }
    bool operator<(const ONEFILECLIPBOARDRECORD& other) const { return PositionKey() < other.PositionKey(); }

    int32_t x = 0;  // column
    int32_t y = 0;  // row
    qx text;
};
