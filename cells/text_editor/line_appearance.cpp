/*
 * Keeps a line's appearance changes in one vector sorted by position and finds them by binary
 * search. Packed words are unpacked into it, runs are marked or taken back as changes at their two
 * ends, and packing writes everything out and empties it. The searches need ascending positions,
 * so a change is inserted at the lower or upper bound of its position, which also settles its
 * order among the changes already there.
 */
#include "line_appearance.h"

#include <algorithm>

namespace {

bool BeforePos(const vPlacedChange& placed, int32_t pos) { return placed.pos < pos; }
bool PosBefore(int32_t pos, const vPlacedChange& placed) { return pos < placed.pos; }

}  // namespace

std::span<const vPlacedChange> vLineAppearance::ChangesAt(int32_t pos) const {
    const auto first = std::lower_bound(appear.begin(), appear.end(), pos, BeforePos);
    const auto last = std::upper_bound(first, appear.end(), pos, PosBefore);
    return {first, last};
}

void vLineAppearance::AddChange(int32_t pos, VDOChange change, bool first) {
    const auto at = first ? std::lower_bound(appear.begin(), appear.end(), pos, BeforePos)
                          : std::upper_bound(appear.begin(), appear.end(), pos, PosBefore);
    appear.insert(at, vPlacedChange{pos, change});
}

int32_t vLineAppearance::NextChangeAfter(int32_t pos) const {
    const auto next = std::upper_bound(appear.begin(), appear.end(), pos, PosBefore);
    return next == appear.end() ? INT_MAX : next->pos;
}

void vLineAppearance::Clear(int32_t from, int32_t to) {
    if (from >= to) return;
    const auto first = std::lower_bound(appear.begin(), appear.end(), from, BeforePos);
    appear.erase(first, std::lower_bound(first, appear.end(), to, BeforePos));
}

void vLineAppearance::PackAppear(std::vector<uint16_t>& packed) {
    for (const vPlacedChange& placed : appear) {
        packed.push_back(static_cast<uint16_t>(placed.pos));
        // Kind 0xFF is sign-extended to 0xFFFF here; UnpackAppear keeps the low byte and gets 0xFF
        // back.
        packed.push_back(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(placed.change.kind))));
        packed.push_back(placed.change.value);
    }
    FreeAppear();
}

void vLineAppearance::UnpackAppear(std::span<const uint16_t> packed) {
    if (packed.empty()) return;
    const size_t unpacked = appear.size();
    // An incomplete group of words at the end is skipped.
    for (size_t i = 0; i + 2 < packed.size(); i += 3) {
        VDOChange change;
        change.kind = static_cast<uint8_t>(packed[i + 1] & 0xFF);
        change.value = packed[i + 2];
        appear.push_back(vPlacedChange{packed[i], change});
    }
    // Packed positions ascend; only changes unpacked before need the merge.
    if (unpacked > 0)
        std::stable_sort(appear.begin(), appear.end(),
                         [](const vPlacedChange& a, const vPlacedChange& b) { return a.pos < b.pos; });
}

void vLineAppearance::MarkAppearDiap(int32_t from, int32_t to, uint8_t kind, uint16_t value, bool keep,
                                     int32_t length) {
    if (from == to || from < 0 || to < 0) return;
    if (!keep) {
        // The run's start and end take the place of what stood there, and what lies inside
        // the run (within the text) goes.
        Clear(from, from + 1);
        if (to != INT_MAX) Clear(to, to + 1);
        Clear(from + 1, std::min(to, length));
    }
    // A run [2, 6) with value 5 becomes value 5 at position 2 and 0x8005 at position 6; the high
    // bit marks the end.
    AddChange(from, VDOChange{kind, value});
    // The end of kind 7 goes before the changes already at its position, where UndoMark takes it
    // from.
    if (to != INT_MAX) AddChange(to, VDOChange{kind, static_cast<uint16_t>(value | 0x8000)}, kind == 7);
}

void vLineAppearance::UndoMark(int32_t from, int32_t to) {
    const std::span<const vPlacedChange> start = ChangesAt(from);
    if (!start.empty()) appear.erase(appear.begin() + (&start.back() - appear.data()));
    if (to == INT_MAX) return;
    // Searched only now, because the erase above shifted the changes behind it.
    const std::span<const vPlacedChange> end = ChangesAt(to);
    if (!end.empty()) appear.erase(appear.begin() + (&end.front() - appear.data()));
}
