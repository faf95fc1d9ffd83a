#pragma once
// VDOChange: one appearance change of a text line: its kind and its argument. Bit 15 of
// value marks the end of a run; the low 15 bits carry the argument. Records order by their
// kind alone, read as a signed byte.
#include <cstdint>

struct VDOChange {
    bool operator>(const VDOChange& other) const { return static_cast<int8_t>(kind) > static_cast<int8_t>(other.kind); }
    bool operator<(const VDOChange& other) const { return static_cast<int8_t>(kind) < static_cast<int8_t>(other.kind); }

    uint8_t kind = 12;
    uint16_t value = 0;
};
