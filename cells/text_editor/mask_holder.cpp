/*
 * Tests the mask character at a position against the editable set, and walks the mask with that
 * test to find where the caret can go next.
 */
#include "mask_holder.h"

bool vMaskHolder::IsPositionEditable(int32_t pos) const {
    if (pos < 0 || pos >= static_cast<int32_t>(maskText.size())) return false;
    return editableChars.find(maskText[static_cast<size_t>(pos)]) != std::string::npos;
}

std::string vMaskHolder::GetDefaultString() const {
    std::string text = maskText;
    for (char& c : text)
        if (editableChars.find(c) != std::string::npos) c = '.';
    return text;
}

// Left wins when both directions are given. With "0" editable in the mask "00.00", going left from
// 4 gives 3, or 1 with skipRun, which first walks back to the point at 2.
int32_t vMaskHolder::FindPos(int32_t pos, const vBorderSetOf& directions, bool skipRun) const {
    const int32_t last = static_cast<int32_t>(maskText.size()) - 1;
    int32_t i = pos;
    if (directions.Contains(vbsLeft)) {
        if (skipRun)
            while (i > 0 && IsPositionEditable(i)) --i;
        if (i > 0) --i;
        for (; i >= 1; --i)
            if (IsPositionEditable(i)) return i;
        return IsPositionEditable(0) ? 0 : pos;
    }
    if (directions.Contains(vbsRight)) {
        if (skipRun)
            while (i < last && IsPositionEditable(i)) ++i;
        if (i < last) ++i;
        for (; i <= last; ++i)
            if (IsPositionEditable(i)) return i;
        return pos;
    }
    return pos;
}
