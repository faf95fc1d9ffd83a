/*
 * Keeps address ranges in a vector sized to the capacity, with count marking how many are in use,
 * and does set algebra on them. Merging is the base: sort by start, join neighbours, drop the
 * joined ones, and repeat until a pass changes nothing. Merging joins only the addresses, so bytes
 * are carried over by OptimizeWithDataTo, which builds the merged layout first and copies into it
 * afterwards. Gaps are read off sorted, merged ranges, and a difference is the overlap with the
 * other holder's gaps.
 */
#include "range_holder.h"

#include "storage/system/message_boxes.h"
#include "range_messages.h"

#include <algorithm>
#include <cstring>
#include <numeric>

using namespace range_messages;

int TRH_sort_function(const ONETRHDIAP& a, const ONETRHDIAP& b) {
    return a.start < b.start ? -1 : a.start > b.start ? 1 : 0;
}

TRangeHolder::TRangeHolder(int n) { AllocateCatalog(n); }

void TRangeHolder::AllocateCatalog(int n) {
    capacity = std::max(n, 0);
    count = 0;
    ranges.assign(static_cast<size_t>(capacity), ONETRHDIAP());
    removed_.assign(static_cast<size_t>(capacity), false);
}

void TRangeHolder::DeleteCatalog() {
    ranges.clear();
    ranges.shrink_to_fit();
    removed_.clear();
    capacity = count = 0;
}

void TRangeHolder::ClearAll() {
    for (ONETRHDIAP& r : ranges) r = ONETRHDIAP();
    std::fill(removed_.begin(), removed_.end(), false);
    count = 0;
}

// Storage is replaced only when it is too small, so a larger capacity stays as it was.
void TRangeHolder::Assign(const TRangeHolder& source) {
    if (&source == this) return;
    if (capacity < source.count) AllocateCatalog(source.count);
    ClearAll();
    for (int i = 0; i < source.count; ++i) ranges[static_cast<size_t>(i)] = source.ranges[static_cast<size_t>(i)];
    count = source.count;
}

// Does not check for room: the caller makes sure that count is below capacity. The entry is reset
// first, so no name or memory of an earlier range remains in it.
void TRangeHolder::Append(uint64_t start, uint64_t length, const char* name, bool allocate, char fill) {
    ONETRHDIAP& r = ranges[static_cast<size_t>(count)];
    r = ONETRHDIAP();
    r.start = static_cast<uint32_t>(start);
    r.length = static_cast<uint32_t>(length);
    if (name) {
        std::strncpy(r.name, name, ONETRHDIAP::kNameSize - 1);
        // strncpy writes no terminator when the name has 63 bytes or more.
        r.name[ONETRHDIAP::kNameSize - 1] = 0;
    }
    if (allocate) r.data.assign(r.length, fill);
    removed_[static_cast<size_t>(count)] = false;
    ++count;
}

void TRangeHolder::AddDiap(uint64_t start, uint64_t length, const char* name, bool allocate, char fill) {
    // The test for count above 0 keeps a holder of capacity 0 from reaching for a last range it
    // does not have; such a holder goes straight to the message.
    if (count >= capacity && count > 0) {
        // Full: merge what is held (the last range kept apart with its memory) and retry.
        TRangeHolder merged(kDefaultCapacity);
        // Lowering count hides the last range from OptimizeWithDataTo, so it is neither merged nor
        // copied there; it is appended afterwards with its own name and bytes.
        --count;
        OptimizeWithDataTo(merged);
        ++count;
        const ONETRHDIAP& last = ranges[static_cast<size_t>(count - 1)];
        if (merged.count < merged.capacity) {
            merged.Append(last.start, last.length, last.name, false, 0);
            merged.ranges[static_cast<size_t>(merged.count - 1)].data = last.data;
        }
        Assign(merged);
    }
    if (count < capacity) {
        Append(start, length, name, allocate, fill);
        return;
    }
    StopMessage(kHolderFullText, kStopCaption);
}

char* TRangeHolder::GetMemoryOf(uint64_t start, uint64_t length) {
    for (int i = 0; i < count; ++i) {
        ONETRHDIAP& r = ranges[static_cast<size_t>(i)];
        // The size test passes over ranges without memory, and also a range that merging has
        // lengthened beyond the bytes it holds, until AllocateMemory gives it its full length.
        if (r.start <= start && start + length <= r.End() && r.data.size() >= r.length)
            return r.data.data() + (start - r.start);
    }
    return nullptr;
}

// Sorts indexes instead of the ranges themselves, because the flags lie in a parallel vector and
// must move together with their ranges.
void TRangeHolder::SortUsed() {
    // Ranges flagged as merged go behind the others.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool ra = removed_[static_cast<size_t>(a)], rb = removed_[static_cast<size_t>(b)];
        if (ra != rb) return rb;
        return TRH_sort_function(ranges[static_cast<size_t>(a)], ranges[static_cast<size_t>(b)]) < 0;
    });
    std::vector<ONETRHDIAP> sorted;
    std::vector<bool> flags;
    for (int i : order) {
        sorted.push_back(std::move(ranges[static_cast<size_t>(i)]));
        flags.push_back(removed_[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < count; ++i) {
        ranges[static_cast<size_t>(i)] = std::move(sorted[static_cast<size_t>(i)]);
        removed_[static_cast<size_t>(i)] = flags[static_cast<size_t>(i)];
    }
}

bool TRangeHolder::RemoveIntersections(int& newCount) {
    newCount = count;
    bool merged = false;
    for (int i = 0; i + 1 < count; ++i) {
        ONETRHDIAP& a = ranges[static_cast<size_t>(i)];
        const ONETRHDIAP& b = ranges[static_cast<size_t>(i + 1)];
        // Only an end strictly below the next start leaves a gap, so touching ranges such as [0,
        // 10) and [10, 20) are joined.
        if (removed_[static_cast<size_t>(i)] || removed_[static_cast<size_t>(i + 1)] || a.End() < b.start) continue;
        // A range inside its neighbour changes nothing. The cap keeps the length within 32 bits: a
        // union from 0 to 2^32 would otherwise be cut to length 0.
        if (b.End() > a.End()) a.length = static_cast<uint32_t>(std::min(b.End() - a.start, uint64_t{kTopAddress}));
        removed_[static_cast<size_t>(i + 1)] = true;
        --newCount;
        merged = true;
        // Steps over the range just absorbed, so one pass may leave work for the next. [0, 10),
        // [5, 20), [15, 30) becomes [0, 20), [15, 30) first and [0, 30) in the second pass.
        ++i;
    }
    return merged;
}

void TRangeHolder::DoOptimization() {
    SortUsed();
    int newCount = count;
    while (RemoveIntersections(newCount)) {
        SortUsed();
        // The sort has put the flagged ranges last, exactly from newCount on, so clearing this
        // tail drops them and resets their flags for the next pass.
        for (int i = newCount; i < count; ++i) {
            ranges[static_cast<size_t>(i)] = ONETRHDIAP();
            removed_[static_cast<size_t>(i)] = false;
        }
        count = newCount;
    }
}

void TRangeHolder::AllocateMemory() {
    for (int i = 0; i < count; ++i) {
        ONETRHDIAP& r = ranges[static_cast<size_t>(i)];
        r.data.assign(r.length, 0);
    }
}

// The order matters: merging settles the final lengths, allocation then zeroes memory of those
// lengths, including any that target held before, and only then are bytes copied. Where ranges
// overlap the later index wins: "aaaa" at 0 and "bbbb" at 2 give "aabbbb".
void TRangeHolder::OptimizeWithDataTo(TRangeHolder& target) {
    for (int i = 0; i < count; ++i) {
        const ONETRHDIAP& r = ranges[static_cast<size_t>(i)];
        target.AddDiap(r.start, r.length, r.name, false, 0);
    }
    target.DoOptimization();
    target.AllocateMemory();
    for (int i = 0; i < count; ++i) {
        const ONETRHDIAP& r = ranges[static_cast<size_t>(i)];
        if (r.data.empty()) continue;
        char* to = target.GetMemoryOf(r.start, r.length);
        if (!to) {
            StopMessage(kOptimizeFailedText, kStopCaption);
            return;
        }
        std::memcpy(to, r.data.data(), std::min<size_t>(r.data.size(), r.length));
    }
}

void TRangeHolder::FindDiapsIn(uint64_t low, uint64_t high, TRangeHolder* target, bool clearFirst) {
    if (!target) return;
    if (clearFirst) target->ClearAll();
    for (int i = 0; i < count; ++i) {
        const ONETRHDIAP& r = ranges[static_cast<size_t>(i)];
        // An empty range has no last address; End() - 1 would lie before its start.
        if (r.length == 0) continue;
        const uint64_t from = std::max<uint64_t>(r.start, low);
        // Both bounds are inclusive here: [10, 20) within 15 to 30 gives 15 to 19, added with
        // length 5.
        const uint64_t to = std::min<uint64_t>(r.End() - 1, high);
        if (from <= to) target->AddDiap(from, to - from + 1);
    }
}

// Relies on ranges that are sorted and merged, so DoOptimization comes first. [10, 20) and [30,
// 40) with edges give [0, 10), [20, 30) and [40, 2^32 - 1). Target is added to, not cleared.
void TRangeHolder::CreateAntiRanges(TRangeHolder* target, bool withEdges) {
    if (!target) return;
    if (count == 0) {
        target->AddDiap(0, kTopAddress);
        return;
    }
    const ONETRHDIAP& first = ranges[0];
    if (withEdges && first.start > 0) target->AddDiap(0, first.start);
    for (int i = 0; i + 1 < count; ++i) {
        const uint64_t end = ranges[static_cast<size_t>(i)].End();
        const uint64_t next = ranges[static_cast<size_t>(i + 1)].start;
        if (end < next) target->AddDiap(end, next - end);
    }
    const uint64_t end = ranges[static_cast<size_t>(count - 1)].End();
    if (withEdges && end < kTopAddress) target->AddDiap(end, kTopAddress - end);
}

// Works on a merged copy, so other keeps its order and ranges. [0, 100) minus [20, 30) meets the
// gaps [0, 20) and [30, 2^32 - 1) and yields [0, 20) and [30, 100).
void TRangeHolder::Substract(TRangeHolder* other, TRangeHolder* target) {
    if (!other || !target) return;
    TRangeHolder optimized(std::max(other->count, 1));
    for (int i = 0; i < other->count; ++i)
        optimized.AddDiap(other->ranges[static_cast<size_t>(i)].start, other->ranges[static_cast<size_t>(i)].length);
    optimized.DoOptimization();
    // n merged ranges have at most n - 1 gaps between them and two at the edges, so this capacity
    // is enough.
    TRangeHolder gaps(optimized.count + 2);
    optimized.CreateAntiRanges(&gaps, true);
    for (int i = 0; i < gaps.count; ++i) {
        const ONETRHDIAP& g = gaps.ranges[static_cast<size_t>(i)];
        if (g.length > 0) FindDiapsIn(g.start, g.End() - 1, target, false);
    }
}
