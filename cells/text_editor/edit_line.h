#pragma once
// vEditLine: one line of the text editor: its text (no line break), its place and size as
// last painted, and its appearance changes. The changes last in packed form, three 16-bit
// words per change (position, kind, value); they are unpacked into one array per position
// only while the line is coloured, edited or drawn.
#include "cells/text/appearance_change.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

class vEditLine {
public:
    vEditLine() = default;
    explicit vEditLine(std::string content) : text(std::move(content)) {}

    int32_t Length() const { return static_cast<int32_t>(text.size()); }
    void SetXY(int32_t left, int32_t top) {
        x = left;
        y = top;
    }
    void SetMaxH(int32_t h) { height = h; }
    // Exactly length characters, added ones being fill; then the change arrays follow.
    void SetSize(int32_t length, char fill);
    // One change array per position 0 .. length, existing ones kept.
    void ResizeAppear() { appear.resize(text.size() + 1); }
    void FreeAppear() { std::vector<std::vector<VDOChange>>().swap(appear); }
    // Appends every unpacked change to packedAppear, then frees the unpacked form.
    void PackAppear();
    // Appends the packed changes to the unpacked arrays; packedAppear stays.
    void UnpackAppear();
    // A run [from, to) of kind with value; to = INT_MAX leaves it open (written for kind 7).
    void MarkAppearDiap(int32_t from, int32_t to, uint8_t kind, uint16_t value, bool keep);
    // Takes back a run made with keep.
    void UndoMark(int32_t from, int32_t to);
    bool HasChangesAt(int32_t pos) const {
        return pos >= 0 && pos < static_cast<int32_t>(appear.size()) && !appear[static_cast<size_t>(pos)].empty();
    }
    // The change array of a position, grown to reach it.
    std::vector<VDOChange>& ChangesAt(int32_t pos);

    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
    int32_t width = 0;
    std::vector<uint16_t> packedAppear;
    std::vector<std::vector<VDOChange>> appear;
};
