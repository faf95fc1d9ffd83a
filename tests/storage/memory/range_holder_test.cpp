/*
 * Checks TRangeHolder, a list of at most 512 address ranges given as start and length, some with
 * memory of their own. Ranges are added as they come; DoOptimization sorts them and merges those
 * that overlap or touch. The other calls look up memory or derive new range lists within a space
 * that ends at 0xFFFFFFFF.
 */
#include "storage/memory/range_holder.h"

#include "platform/win/windows/message_box.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;  // start, length

Ranges Of(const TRangeHolder& h) {
    Ranges out;
    for (int i = 0; i < h.count; ++i) out.emplace_back(h.ranges[static_cast<size_t>(i)].start, h.ranges[static_cast<size_t>(i)].length);
    return out;
}

void Fill(TRangeHolder& h, const Ranges& ranges) {
    for (const auto& [s, l] : ranges) h.AddDiap(s, l);
}

TEST(RangeHolder, OptimizationMergesOverlappingAndTouchingRanges) {
    struct Case {
        Ranges in, out;
    };
    // In the second case address 10 belongs to neither range, so they stay apart. In the third,
    // {99, 5} stretches {0, 100} to 104, and the two small ranges vanish inside it.
    const Case cases[] = {
        {{{10, 10}, {0, 10}}, {{0, 20}}},
        {{{0, 10}, {11, 9}}, {{0, 10}, {11, 9}}},
        {{{50, 5}, {0, 100}, {200, 1}, {20, 10}, {99, 5}}, {{0, 104}, {200, 1}}},
        // Ends near the top of the address space do not wrap round to 0.
        {{{0xFFFFFF00u, 0x100}, {0, 0x10}}, {{0, 0x10}, {0xFFFFFF00u, 0x100}}},
    };
    for (const Case& c : cases) {
        TRangeHolder h;
        Fill(h, c.in);
        h.DoOptimization();
        EXPECT_EQ(Of(h), c.out);
    }
}

TEST(RangeHolder, MemoryLookupStaysInsideOneRange) {
    TRangeHolder h;
    h.AddDiap(0xFFFFFFF0u, 0x10, "top", true, 'x');
    h.AddDiap(100, 10, nullptr, false, 0);
    EXPECT_NE(h.GetMemoryOf(0xFFFFFFF0u, 0x10), nullptr);
    EXPECT_EQ(*h.GetMemoryOf(0xFFFFFFF8u, 8), 'x');
    EXPECT_EQ(h.GetMemoryOf(0xFFFFFFF8u, 9), nullptr);  // would reach past the range
    EXPECT_EQ(h.GetMemoryOf(0, 1), nullptr);
    EXPECT_EQ(h.GetMemoryOf(100, 1), nullptr);          // a range without memory
    EXPECT_STREQ(h.ranges[0].name, "top");
}

TEST(RangeHolder, IntervalsComplementsAndDifferences) {
    TRangeHolder h;
    Fill(h, {{10, 10}});
    TRangeHolder anti;
    h.CreateAntiRanges(&anti, true);
    // The gap after the range starts at 20 and runs to the end of the space, hence the length
    // 0xFFFFFFFF - 20.
    EXPECT_EQ(Of(anti), (Ranges{{0, 10}, {20, 0xFFFFFFFFu - 20}}));
    TRangeHolder inner;
    h.CreateAntiRanges(&inner, false);
    // With false only gaps between ranges count, and a single range has none. A holder without
    // ranges still gives the whole space.
    EXPECT_TRUE(Of(inner).empty());
    TRangeHolder none, all;
    none.CreateAntiRanges(&all, false);
    EXPECT_EQ(Of(all), (Ranges{{0, 0xFFFFFFFFu}}));

    TRangeHolder whole, hole, rest;
    Fill(whole, {{0, 100}});
    Fill(hole, {{10, 10}});
    whole.Substract(&hole, &rest);
    EXPECT_EQ(Of(rest), (Ranges{{0, 10}, {20, 80}}));

    TRangeHolder parts;
    Fill(parts, {{5, 1}});
    // Both bounds are inclusive: 50 to 149 meets 0 to 99 in 50 addresses. With false the result is
    // added to what parts holds, with true it replaces it.
    whole.FindDiapsIn(50, 149, &parts, false);
    EXPECT_EQ(Of(parts), (Ranges{{5, 1}, {50, 50}}));
    whole.FindDiapsIn(99, 99, &parts, true);
    EXPECT_EQ(Of(parts), (Ranges{{99, 1}}));
}

TEST(RangeHolder, AFullHolderMergesAndThenRefuses) {
    MessageBoxScript script;
    TRangeHolder h;
    // Gaps of five addresses keep these ranges from merging, so the 513th finds no room and is
    // refused with a message.
    for (uint64_t i = 0; i < 512; ++i) h.AddDiap(i * 10, 5);
    h.AddDiap(10000, 5);
    EXPECT_EQ(h.count, 512);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].caption, "Stop");

    // Ranges that merge make room; their memory comes along.
    TRangeHolder m;
    // These ranges touch, so the next add can merge the first 511 into 511 * 5 = 2555 addresses.
    // The fill alternates 'a' and 'b' to show that each piece keeps its bytes: address 5 comes
    // from the second range, a 'b'.
    for (uint64_t i = 0; i < 512; ++i) m.AddDiap(i * 5, 5, nullptr, true, static_cast<char>('a' + i % 2));
    m.AddDiap(100000, 4, "new", true, 'n');
    // All but the last range merge; the last is kept apart with its memory.
    EXPECT_EQ(Of(m), (Ranges{{0, 2555}, {2555, 5}, {100000, 4}}));
    EXPECT_EQ(m.GetMemoryOf(5, 1)[0], 'b');
    EXPECT_EQ(m.GetMemoryOf(100000, 4)[3], 'n');
    // Still the one message from the first holder: the add that made room raised none.
    EXPECT_EQ(script.Shown().size(), 1u);
}

}  // namespace
