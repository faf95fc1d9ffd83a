/*
 * Fills style records from presets that build on each other: SetNormal00 zeroes the columns and
 * sets the row colours, and the others start from it and add column flags, so applying a preset
 * leaves nothing of an earlier one.
 */
#include "var_vis_struct.h"

VARVISSTRUCT SharedVarVisDefaults(0);
VARVISSTRUCT SharedVarVisNormal(1);

VARVISSTRUCT::VARVISSTRUCT(int kind) {
    switch (kind) {
        case 0: SetDefaults(); break;
        case 1: SetNormal00(); break;
        case 2: Set1(); break;
        case 3: SetDefaults2(); break;
        default: break;
    }
}

void VARVISSTRUCT::Clear() { Columns.fill(VARVISCOLUMN{}); }

void VARVISSTRUCT::SetNormal00() {
    Clear();
    OddRowBack = 0xFFFFFF;
    EvenRowBack = 0xE9E9E9;
    SelectedOddRowBack = 0x800040;
    SelectedEvenRowBack = 0x6A0035;
}

void VARVISSTRUCT::SetDefaults() {
    SetNormal00();
    Columns[1].Flags = vvsHideText;
    Columns[3].Flags = vvsHideText;
    Columns[2].Flags = vvsBold;
}

void VARVISSTRUCT::SetDefaults2() {
    SetDefaults();
    // Assigned, not or-ed, so bold is repeated to survive.
    Columns[2].Flags = vvsBold | vvsHideText;
}

void VARVISSTRUCT::Set1() {
    SetNormal00();
    Columns[0].Flags = vvsHideText;
    Columns[3].Flags = vvsHideText;
    Columns[2].Flags = vvsBold;
    Columns[5].Flags = vvsUnderline;
}
