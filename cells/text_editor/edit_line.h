#pragma once
// vEditLine: one line of the text editor as a value: its text (no line break), its place and
// size as last painted, and its appearance changes. The changes last in packed form, three
// 16-bit words a change (position, kind, value); they are unpacked only while the line is
// coloured or drawn. Unpacked, they are kept by position, and only the positions that have
// changes take room: a long line costs what its changes take, not its length.
//
// The editor keeps its lines in a block store (edit_lines.h), which hands a line out as a
// vEditLine and takes one back.
#include "cells/text/appearance_change.h"

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One unpacked change and the position it stands at.
struct vPlacedChange {
    int32_t pos = 0;
    VDOChange change;
};

class vEditLine {
public:
    vEditLine() = default;
    explicit vEditLine(std::string_view content) : text(content) {}
    vEditLine(const vEditLine&) = default;
    vEditLine(vEditLine&&) noexcept = default;
    // The other line's place and changes (CopyPropTo), then its text.
    vEditLine& operator=(const vEditLine& other);
    vEditLine& operator=(vEditLine&&) noexcept = default;

    // Copies x, y, height, width and both forms of the changes to target; not the text.
    void CopyPropTo(vEditLine& target) const;
    int32_t Length() const { return static_cast<int32_t>(text.size()); }
    void SetXY(int32_t left, int32_t top) {
        x = left;
        y = top;
    }
    void SetMaxH(int32_t h) { height = h; }
    // The text only.
    void SetText(std::string_view content) { text.assign(content); }
    // Exactly length characters, added ones being fill; then ResizeAppear.
    void SetSize(int32_t length, char fill);
    // The unpacked changes reach no further than the text's end (positions 0 .. Length()).
    void ResizeAppear();
    void FreeAppear() { std::vector<vPlacedChange>().swap(appear); }
    // Appends every unpacked change to packedAppear, then frees the unpacked form. It
    // appends: a caller that rebuilds the changes empties packedAppear first.
    void PackAppear();
    // Adds the packed changes to the unpacked ones (after those of the same position);
    // packedAppear stays.
    void UnpackAppear();
    // A run [from, to) of kind with value; to = INT_MAX leaves it open (written for kind 7).
    // Without keep the run takes the place of the changes at its ends and inside it.
    void MarkAppearDiap(int32_t from, int32_t to, uint8_t kind, uint16_t value, bool keep);
    // Takes back a run made with keep.
    void UndoMark(int32_t from, int32_t to);
    // Whether any change is unpacked: drawing then goes from change to change.
    bool HasAppear() const { return !appear.empty(); }
    bool HasChangesAt(int32_t pos) const { return !ChangesAt(pos).empty(); }
    // The unpacked changes of a position, in their order (valid until the next change is
    // added or taken).
    std::span<const vPlacedChange> ChangesAt(int32_t pos) const;
    // Adds a change at pos, after the others of that position, or before them with first.
    void AddChange(int32_t pos, VDOChange change, bool first = false);
    // The first position after pos that has changes, INT_MAX when none has.
    int32_t NextChangeAfter(int32_t pos) const;

    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
    // The pixel x the line's end reached when it was last measured to its end.
    int32_t width = 0;
    std::vector<uint16_t> packedAppear;
    // Positions ascending; the changes of one position in their order.
    std::vector<vPlacedChange> appear;

private:
    // Takes every change at positions from .. to - 1.
    void Clear(int32_t from, int32_t to);
};
