#pragma once
// vCustomInplaceEditEngine: the base of the text editing engines (the text editor and the
// sheet's in-place editors): the engine switches, the owner's steering bytes and the
// selection. A selection column of INT_MAX means no selection; selStart may follow selEnd.
#include "cells/engine/interactive_engine.h"
#include "cells/sheet/engine_flags.h"

#include <climits>
#include <cstdint>

// A text position: column and line.
struct vTextPoint {
    bool operator==(const vTextPoint& other) const { return col == other.col && line == other.line; }
    bool operator!=(const vTextPoint& other) const { return !operator==(other); }
    // Line first, then column.
    bool operator<(const vTextPoint& other) const {
        return line < other.line || (line == other.line && col < other.col);
    }

    int32_t col = INT_MAX;
    int32_t line = INT_MAX;
};

// The switches of ENGINEFLAGS by their place.
enum vEngineFlag : int {
    efIsOverwrite = 0,
    efIsMultiLine = 1,
    efIsContinuousLine = 2,
    efKeepSelection = 3,
    efAllowGrowText = 4,
    efNoMoveCursorThenInput = 5,
    efAllowDeleteChars = 6,
    efHigherHighlightWins = 7,
};

class vCustomInplaceEditEngine : public vInteractiveEngine {
public:
    vCustomInplaceEditEngine() { flags.Init(); }

    int32_t GetTypeNumber() const { return typeNumber; }
    bool Flag(vEngineFlag f) const { return flags.flags[f]; }
    void SetFlag(vEngineFlag f, bool on) { flags.flags[f] = on; }

    bool resetSelectionOnShiftMove = false;
    bool ownerSelecting = false;
    bool ownerTakesCtrlShiftClick = false;
    ENGINEFLAGS flags;
    bool selectWithCtrlShift = false;
    int32_t typeNumber = 0;
    vTextPoint selStart;
    vTextPoint oldSelStart;
    vTextPoint selEnd;
    vTextPoint oldSelEnd;
};
