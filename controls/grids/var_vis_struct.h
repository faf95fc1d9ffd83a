#pragma once
// The per-column style of a string grid drawn cell by cell: striped row backgrounds, selection
// colours, per-column text colours, font styles and hidden texts.
#include <array>
#include <cstdint>

#include "platform/vcl/graphics/graphics.h"

// Column flag bits.
constexpr uint32_t vvsHideText = 0x01;
constexpr uint32_t vvsOwnTextColors = 0x04;
constexpr uint32_t vvsBold = 0x08;
constexpr uint32_t vvsUnderline = 0x10;
constexpr uint32_t vvsItalic = 0x20;
constexpr uint32_t vvsOwnBackColors = 0x100;

struct VARVISCOLUMN {
    uint32_t Flags = 0;
    TColor TextColor = 0;         // with vvsOwnTextColors, cell not selected
    TColor SelectedTextColor = 0; // with vvsOwnTextColors, cell selected
    TColor OddRowBack = 0;        // with vvsOwnBackColors
    TColor EvenRowBack = 0;       // with vvsOwnBackColors
};

struct VARVISSTRUCT {
    static constexpr int kColumns = 20;

    // Kind 0 SetDefaults, 1 SetNormal00, 2 Set1, 3 SetDefaults2; any other kind leaves the
    // record zeroed.
    explicit VARVISSTRUCT(int kind);

    // Zeroes the column entries; the row colours stay.
    void Clear();
    void SetNormal00();
    void SetDefaults();
    void SetDefaults2();
    void Set1();

    std::array<VARVISCOLUMN, kColumns> Columns{};
    TColor OddRowBack = 0;
    TColor EvenRowBack = 0;  // row 0 counts as even
    TColor SelectedOddRowBack = 0;
    TColor SelectedEvenRowBack = 0;
};

// The two shared styles of the form utilities, built at start with kinds 0 and 1.
extern VARVISSTRUCT SharedVarVisDefaults;
extern VARVISSTRUCT SharedVarVisNormal;
