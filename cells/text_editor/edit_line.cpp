#include "edit_line.h"

#include <algorithm>

namespace {

bool BeforePos(const vPlacedChange& placed, int32_t pos) { return placed.pos < pos; }
bool PosBefore(int32_t pos, const vPlacedChange& placed) { return pos < placed.pos; }

}  // namespace

void vEditLine::SetSize(int32_t length, char fill) { text.resize(static_cast<size_t>(std::max(length, 0)), fill); }

std::span<const vPlacedChange> vEditLine::ChangesAt(int32_t pos) const {
    const auto first = std::lower_bound(appear.begin(), appear.end(), pos, BeforePos);
    const auto last = std::upper_bound(first, appear.end(), pos, PosBefore);
    return {first, last};
}

void vEditLine::AddChange(int32_t pos, VDOChange change, bool first) {
    const auto at = first ? std::lower_bound(appear.begin(), appear.end(), pos, BeforePos)
                          : std::upper_bound(appear.begin(), appear.end(), pos, PosBefore);
    appear.insert(at, vPlacedChange{pos, change});
}

int32_t vEditLine::NextChangeAfter(int32_t pos) const {
    const auto next = std::upper_bound(appear.begin(), appear.end(), pos, PosBefore);
    return next == appear.end() ? INT_MAX : next->pos;
}

void vEditLine::Clear(int32_t from, int32_t to) {
    if (from >= to) return;
    const auto first = std::lower_bound(appear.begin(), appear.end(), from, BeforePos);
    appear.erase(first, std::lower_bound(first, appear.end(), to, BeforePos));
}

void vEditLine::PackAppear() {
    for (const vPlacedChange& placed : appear) {
        packedAppear.push_back(static_cast<uint16_t>(placed.pos));
        packedAppear.push_back(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(placed.change.kind))));
        packedAppear.push_back(placed.change.value);
    }
    FreeAppear();
}

void vEditLine::UnpackAppear() {
    if (packedAppear.empty()) return;
    const size_t unpacked = appear.size();
    for (size_t i = 0; i + 2 < packedAppear.size(); i += 3) {
        VDOChange change;
        change.kind = static_cast<uint8_t>(packedAppear[i + 1] & 0xFF);
        change.value = packedAppear[i + 2];
        appear.push_back(vPlacedChange{packedAppear[i], change});
    }
    // Packed positions ascend; only changes unpacked before need the merge.
    if (unpacked > 0)
        std::stable_sort(appear.begin(), appear.end(),
                         [](const vPlacedChange& a, const vPlacedChange& b) { return a.pos < b.pos; });
}

void vEditLine::MarkAppearDiap(int32_t from, int32_t to, uint8_t kind, uint16_t value, bool keep) {
    if (from == to || from < 0 || to < 0) return;
    if (!keep) {
        // The run's start and end take the place of what stood there, and what lies inside
        // the run (within the text) goes.
        Clear(from, from + 1);
        if (to != INT_MAX) Clear(to, to + 1);
        Clear(from + 1, std::min(to, Length()));
    }
    AddChange(from, VDOChange{kind, value});
    if (to != INT_MAX) AddChange(to, VDOChange{kind, static_cast<uint16_t>(value | 0x8000)}, kind == 7);
}

void vEditLine::UndoMark(int32_t from, int32_t to) {
    const std::span<const vPlacedChange> start = ChangesAt(from);
    if (!start.empty()) appear.erase(appear.begin() + (&start.back() - appear.data()));
    if (to == INT_MAX) return;
    const std::span<const vPlacedChange> end = ChangesAt(to);
    if (!end.empty()) appear.erase(appear.begin() + (&end.front() - appear.data()));
}
