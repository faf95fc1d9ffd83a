/*
 * Checks how a growable array manages its buffer, element count and option flags, mostly with int
 * elements. The tests read data, count and capacity directly, because indexing a non-const array
 * can itself create elements. Errors arrive as thrown C strings, which ThrownText turns into a
 * value to compare, and Watched counts notifications through the virtual Changed. Where Tracked
 * elements are used, a LifeCheck declared before the arrays compares the live count after they are
 * gone.
 */
#include "foundation/simple_array.h"

#include "tracked.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Counts the Changed notifications the array sends.
template <class T>
struct Watched : vSimpleArray<T> {
    void Changed() override { ++changes; }
    int changes = 0;
};

template <class T>
std::vector<T> Contents(const vSimpleArray<T>& a) {
    return std::vector<T>(a.data, a.data + a.count);
}

// Runs f and returns the text it threw, or null when it threw nothing.
template <class F>
const char* ThrownText(F f) {
    // Only a const char* is caught, so another exception type fails the test. A missing throw
    // gives null, which EXPECT_STREQ tells apart from the expected text.
    try {
        f();
    } catch (const char* text) {
        return text;
    }
    return nullptr;
}

TEST(SimpleArray, StartsWithoutBuffer) {
    vSimpleArray<int> a;
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.growStep, 6);
    EXPECT_EQ(a.flags, 10);
    EXPECT_FALSE(a.HasClearingValue());
    EXPECT_STREQ(ThrownText([&] { a.SetClearingValue(static_cast<int*>(nullptr)); }), "SetClearingValue is abstract");
}

TEST(SimpleArray, AddReallocatesByHalfTheCapacity) {
    struct Case {
        bool byHalf;
        std::vector<int> capacities;
    };
    // Halving adds half the old capacity, rounded down: 6 + 3 = 9, 9 + 4 = 13, 13 + 6 = 19.
    // Without it the step stays at its initial 6.
    const Case cases[] = {
        {true, {6, 9, 13, 19, 28, 42, 63}},
        {false, {6, 12, 18, 24}},
    };
    for (const Case& c : cases) {
        vSimpleArray<int> a;
        a.SetGrowByHalf(c.byHalf);
        std::vector<int> seen;
        for (int i = 0; static_cast<int>(seen.size()) < static_cast<int>(c.capacities.size()); ++i) {
            const int before = a.capacity;
            EXPECT_EQ(a.Add(i * 10), i);
            if (a.capacity != before) seen.push_back(a.capacity);
        }
        EXPECT_EQ(seen, c.capacities);
        for (int i = 0; i < a.count; ++i) EXPECT_EQ(a.data[i], i * 10);
    }
}

TEST(SimpleArray, GrowStepFollowsHalfTheCapacityIn16Bits) {
    // The step is the low 16 bits of half the capacity, but at least 1. Half of 131072 is 65536,
    // whose low 16 bits are 0, so the minimum applies; 131074 gives 65537 and thus 1.
    const std::pair<int32_t, int> cases[] = {{1, 1}, {2, 1}, {9, 4}, {65536, 32768}, {131072, 1}, {131074, 1}};
    for (auto [capacity, step] : cases) {
        vSimpleArray<char> a;
        a.SetCapacity(capacity);
        EXPECT_EQ(a.growStep, step) << capacity;
    }
}

TEST(SimpleArray, IndexingGrowsExactlyToTheIndex) {
    vSimpleArray<int> a;
    a[5] = 1;
    EXPECT_EQ(a.capacity, 6);
    EXPECT_EQ(a.count, 6);
    // The capacity of 6 above could also come from the default step, so index 0 proves that
    // indexing allocates just index + 1 elements.
    vSimpleArray<int> b;
    b[0] = 1;
    EXPECT_EQ(b.capacity, 1);
    EXPECT_EQ(b.count, 1);
}

TEST(SimpleArray, WithoutAutoGrowTheCapacityIsTheLimit) {
    vSimpleArray<int> a;
    a.SetCapacity(4);
    a.Resize(4);
    a.Delete(1, 3);
    a.SetAutoGrow(false);
    ASSERT_EQ(a.count, 1);
    a[2] = 7;  // inside the capacity: the count follows the index
    EXPECT_EQ(a.count, 3);
    const int* buffer = a.data;
    EXPECT_STREQ(ThrownText([&] { a[4]; }), "Index out of range");
    EXPECT_STREQ(ThrownText([&] { a[-1]; }), "Index out of range");
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.capacity, 4);
    EXPECT_EQ(a.data, buffer);
    // Const indexing cannot extend the count, so its limit is the count of 3, although index 3
    // lies inside the capacity.
    const vSimpleArray<int>& readOnly = a;
    EXPECT_STREQ(ThrownText([&] { readOnly[3]; }), "Index out of range");
}

TEST(SimpleArray, ResizeNotifiesOnlyRealChanges) {
    Watched<int> a;
    a.Resize(3);
    const int afterGrowth = a.changes;
    EXPECT_GT(afterGrowth, 0);
    a.Resize(3);
    EXPECT_EQ(a.changes, afterGrowth);
    // Resizing to 0 gives the buffer back, yet sends no notification.
    a.Resize(0);
    EXPECT_EQ(a.changes, afterGrowth);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.capacity, 0);
}

TEST(SimpleArray, ClearsNewElementsWithZeroBytesUnderBit2) {
    vSimpleArray<int> a;
    a.SetClearNewElements(true);
    a.Init(8, nullptr);
    for (int i = 0; i < 8; ++i) a[i] = 9;
    a.Delete(2, -1);  // count 2 in a buffer of 8 that still holds 9s
    // Elements 2 to 4 reuse the existing buffer, so clearing must not depend on a new allocation.
    a.Resize(5);
    EXPECT_EQ(Contents(a), (std::vector<int>{9, 9, 0, 0, 0}));
}

TEST(SimpleArray, FillRangeClampsToTheElementsInUse) {
    struct Case {
        int32_t pos, n;
        std::vector<int> expected;
    };
    // Position -1 with 3 elements covers -1 to 1, so only 0 and 1 are written. A negative n writes
    // nothing, unlike Delete, where -1 reaches to the end.
    const Case cases[] = {
        {1, 2, {0, 5, 5, 0}},  {-1, 3, {5, 5, 0, 0}}, {2, 100, {0, 0, 5, 5}},
        {0, 0, {0, 0, 0, 0}},  {1, -2, {0, 0, 0, 0}}, {4, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        vSimpleArray<int> a;
        const int zero = 0;
        const int five = 5;
        a.Init(4, &zero);
        a.FillRange(c.pos, c.n, &five);
        EXPECT_EQ(Contents(a), c.expected) << c.pos << "," << c.n;
    }
}

TEST(SimpleArray, InitFillsWithAValueEvenOneOfItsOwn) {
    vSimpleArray<int> a;
    const int seven = 7;
    a.Init(3, &seven);
    EXPECT_EQ(a.capacity, 3);
    EXPECT_EQ(Contents(a), (std::vector<int>{7, 7, 7}));
    a[0] = 4;
    // The fill value sits in the 3-element buffer that must give way to a larger one, so it has to
    // survive that replacement.
    a.Init(5, &a[0]);
    EXPECT_EQ(Contents(a), (std::vector<int>{4, 4, 4, 4, 4}));
}

TEST(SimpleArray, FirstAndLastCreateElementZero) {
    vSimpleArray<int> a;
    a.First() = 3;
    EXPECT_EQ(a.count, 1);
    vSimpleArray<int> b;
    b.Last() = 4;
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(b.First(), 4);
    b.Add(5);
    EXPECT_EQ(b.Last(), 5);
}

TEST(SimpleArray, ShrinkingDestroysTheCutElements) {
    LifeCheck check;
    const int before = Tracked::live;
    vSimpleArray<Tracked> a;
    a.SetCopyByElement(true);
    for (int i = 0; i < 5; ++i) a.Add(Tracked(i));
    // A capacity below the count also cuts the count, and elements 2 to 4 must be destroyed now,
    // not with the array.
    a.SetCapacity(2);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(Tracked::live, before + 2);
    EXPECT_EQ(a.data[1].value, 1);
    a.Add(a.data[0]);  // the value lives in the buffer that Add replaces
    EXPECT_EQ(a.data[2].value, 0);
}

TEST(SimpleArray, ObjectElementsLiveExactlyOnceThroughEveryOperation) {
    LifeCheck check;
    {
        vSimpleArray<Tracked> a;
        for (int i = 0; i < 10; ++i) a.Add(Tracked(i));
        a.Insert(3, 4);
        a.Delete(0, 2);
        a.InsertItem(1, Tracked(99));
        a.Resize(20);
        a.SetCapacity(7);
        vSimpleArray<Tracked> b;
        b.CopyFrom(&a);
        b.InsertFrom(2, a, 1, 3);
        b.CopyRangeFrom(0, a, 0, 4, false);
        a.CopyRangeTo(b, 1, 2);
        // The array is inserted into itself, so its elements must be read correctly although the
        // insertion moves them.
        b.InsertFrom(0, b, 0, -1);
        a.Init(4, &b[0]);
        vSimpleArray<Tracked> c(a);
        c = b;
        EXPECT_EQ(Contents(c), Contents(b));
    }
}

TEST(SimpleArray, CopiesTakeFlagsOnlyOnConstruction) {
    vSimpleArray<int> a;
    a.SetCopyByElement(true);
    a.SetGrowStep(3, false);
    a.Add(1);
    vSimpleArray<int> copy(a);
    EXPECT_EQ(copy.flags, a.flags);
    EXPECT_EQ(copy.growStep, 3);
    vSimpleArray<int> assigned;
    // Assignment copies the elements but keeps the target's own flags, while the copy constructor
    // above took flags and step.
    assigned = a;
    EXPECT_EQ(assigned.flags, 10);
    EXPECT_EQ(Contents(assigned), Contents(a));
}

}  // namespace
