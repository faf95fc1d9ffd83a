#include "edit_line.h"

#include <algorithm>

void vEditLine::SetSize(int32_t length, char fill) {
    text.resize(static_cast<size_t>(std::max(length, 0)), fill);
    ResizeAppear();
}

std::vector<VDOChange>& vEditLine::ChangesAt(int32_t pos) {
    const size_t at = static_cast<size_t>(pos);
    if (at >= appear.size()) appear.resize(at + 1);
    return appear[at];
}

void vEditLine::PackAppear() {
    for (size_t pos = 0; pos < appear.size(); ++pos)
        for (const VDOChange& change : appear[pos]) {
            packedAppear.push_back(static_cast<uint16_t>(pos));
            packedAppear.push_back(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(change.kind))));
            packedAppear.push_back(change.value);
        }
    FreeAppear();
}

void vEditLine::UnpackAppear() {
    if (packedAppear.empty()) return;
    ResizeAppear();
    for (size_t i = 0; i + 2 < packedAppear.size(); i += 3) {
        VDOChange change;
        change.kind = static_cast<uint8_t>(packedAppear[i + 1] & 0xFF);
        change.value = packedAppear[i + 2];
        ChangesAt(packedAppear[i]).push_back(change);
    }
}

void vEditLine::MarkAppearDiap(int32_t from, int32_t to, uint8_t kind, uint16_t value, bool keep) {
    if (from == to || from < 0 || to < 0) return;
    std::vector<VDOChange>& start = ChangesAt(from);
    if (!keep) start.clear();
    start.push_back(VDOChange{kind, value});
    if (to != INT_MAX) {
        std::vector<VDOChange>& end = ChangesAt(to);
        if (!keep) end.clear();
        const VDOChange closing{kind, static_cast<uint16_t>(value | 0x8000)};
        if (kind == 7) end.insert(end.begin(), closing);
        else end.push_back(closing);
    }
    if (!keep) {
        const int32_t stop = std::min(to, Length());
        for (int32_t pos = from + 1; pos < stop; ++pos) ChangesAt(pos).clear();
    }
}

void vEditLine::UndoMark(int32_t from, int32_t to) {
    if (HasChangesAt(from)) appear[static_cast<size_t>(from)].pop_back();
    if (to != INT_MAX && HasChangesAt(to)) {
        std::vector<VDOChange>& end = appear[static_cast<size_t>(to)];
        end.erase(end.begin());
    }
}
