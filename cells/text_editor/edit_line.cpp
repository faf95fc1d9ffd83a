/*
 * Keeps one line's appearance changes in a vector sorted by position, so that lookups, insertions
 * and range removals find their place by binary search. UnpackAppear fills that vector from the
 * packed words, the marking and lookup methods work on it, and PackAppear writes it back and
 * releases it. The searches hold only while the order does, which is why insertions go through
 * AddChange and unpacking ends with an order check.
 */
#include "edit_line.h"

#include <algorithm>

namespace {

// Two comparators are needed because lower_bound passes the element first and upper_bound passes
// the position first.
bool BeforePos(const vPlacedChange& placed, int32_t pos) { return placed.pos < pos; }
bool PosBefore(int32_t pos, const vPlacedChange& placed) { return pos < placed.pos; }

}  // namespace

vEditLine& vEditLine::operator=(const vEditLine& other) {
    if (this == &other) return *this;
    other.CopyPropTo(*this);
    text = other.text;
    return *this;
}

void vEditLine::CopyPropTo(vEditLine& target) const {
    target.x = x;
    target.y = y;
    target.height = height;
    target.width = width;
    target.appear = appear;
    target.packedAppear = packedAppear;
}

void vEditLine::SetSize(int32_t length, char fill) {
    text.resize(static_cast<size_t>(std::max(length, 0)), fill);
    ResizeAppear();
}

// Position Length() is kept because a run that reaches the text's end has its end change there:
// with 5 characters, changes from position 6 on go.
void vEditLine::ResizeAppear() { Clear(Length() + 1, INT_MAX); }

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
        packedAppear.push_back(
            static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(placed.change.kind))));
        packedAppear.push_back(placed.change.value);
    }
    FreeAppear();
}

void vEditLine::UnpackAppear() {
    // An incomplete triple at the end is left out: of 7 words, the first 6 are read.
    for (size_t i = 0; i + 2 < packedAppear.size(); i += 3) {
        VDOChange change;
        change.kind = static_cast<uint8_t>(packedAppear[i + 1] & 0xFF);
        change.value = packedAppear[i + 2];
        appear.push_back(vPlacedChange{packedAppear[i], change});
    }
    // Changes unpacked before, or packed words a caller wrote out of order, are merged by
    // position; the changes of one position keep their order.
    const auto byPos = [](const vPlacedChange& a, const vPlacedChange& b) { return a.pos < b.pos; };
    if (!std::is_sorted(appear.begin(), appear.end(), byPos)) std::stable_sort(appear.begin(), appear.end(), byPos);
}

void vEditLine::MarkAppearDiap(int32_t from, int32_t to, uint8_t kind, uint16_t value, bool keep) {
    if (from == to || from < 0 || to < 0) return;
    if (!keep) {
        // The run's start and end take the place of what stood there, and what lies inside
        // the run (within the text) goes.
        Clear(from, from + 1);
        if (to != INT_MAX) Clear(to, to + 1);
        // The bound by Length() matters for open runs: from 1 over 5 characters, this clears 2 to
        // 4 and leaves the changes at 5.
        Clear(from + 1, std::min(to, Length()));
    }
    AddChange(from, VDOChange{kind, value});
    // The end repeats the value with the top bit set, so 3 becomes 0x8003. A kind 7 end goes ahead
    // of the others at its position, where UndoMark looks for it.
    if (to != INT_MAX) AddChange(to, VDOChange{kind, static_cast<uint16_t>(value | 0x8000)}, kind == 7);
}

void vEditLine::UndoMark(int32_t from, int32_t to) {
    const std::span<const vPlacedChange> start = ChangesAt(from);
    // AddChange put the start behind the position's other changes, so the last one is taken.
    if (!start.empty()) appear.erase(appear.begin() + (&start.back() - appear.data()));
    if (to == INT_MAX) return;
    // Looked up only after the first erase, which shifts the elements an earlier span would point
    // at.
    const std::span<const vPlacedChange> end = ChangesAt(to);
    if (!end.empty()) appear.erase(appear.begin() + (&end.front() - appear.data()));
}
