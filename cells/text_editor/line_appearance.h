#pragma once
// vLineAppearance: the appearance changes of the line the text editor colours or draws,
// unpacked from the three 16-bit words a change (position, kind, value) its lines keep. They
// are kept by position, and only the positions that have changes take room: a long line
// costs what its changes take, not its length.
#include "cells/text/appearance_change.h"

#include <climits>
#include <cstdint>
#include <span>
#include <vector>

// One unpacked change and the position it stands at.
struct vPlacedChange {
    int32_t pos = 0;
    VDOChange change;
};

class vLineAppearance {
public:
    // Whether any change is unpacked: drawing then goes from change to change.
    bool HasAppear() const { return !appear.empty(); }
    void FreeAppear() { std::vector<vPlacedChange>().swap(appear); }
    // Appends every change to packed, then frees them.
    void PackAppear(std::vector<uint16_t>& packed);
    // Adds the packed changes to those unpacked (after those of the same position).
    void UnpackAppear(std::span<const uint16_t> packed);
    // A run [from, to) of kind with value on a line of `length` characters; to = INT_MAX
    // leaves it open (written for kind 7).
    void MarkAppearDiap(int32_t from, int32_t to, uint8_t kind, uint16_t value, bool keep, int32_t length);
    // Takes back a run made with keep.
    void UndoMark(int32_t from, int32_t to);
    bool HasChangesAt(int32_t pos) const { return !ChangesAt(pos).empty(); }
    // The changes of a position, in their order (valid until the next change is added or
    // taken).
    std::span<const vPlacedChange> ChangesAt(int32_t pos) const;
    // Adds a change at pos, after the others of that position, or before them with first.
    void AddChange(int32_t pos, VDOChange change, bool first = false);
    // The first position after pos that has changes, INT_MAX when none has.
    int32_t NextChangeAfter(int32_t pos) const;

private:
    // Takes every change at positions from .. to - 1.
    void Clear(int32_t from, int32_t to);

    // Positions ascending; the changes of one position in their order.
    std::vector<vPlacedChange> appear;
};
