#pragma once
// vMaskHolder: an input mask of the text editor, one mask character per text position; the
// positions whose mask character is one of editableChars are editable. Owners attach it.
#include "cells/engine/interactive_engine.h"

#include <cstdint>
#include <string>

class vMaskHolder {
public:
    bool IsPositionEditable(int32_t pos) const;
    // The mask with every editable character shown as ".".
    std::string GetDefaultString() const;
    // The next editable position from pos towards vbsLeft or vbsRight; with skipRun the run
    // of editable positions at pos is passed over first. pos when there is none.
    int32_t FindPos(int32_t pos, const vBorderSetOf& directions, bool skipRun) const;

    std::string editableChars;
    std::string maskText;
};
