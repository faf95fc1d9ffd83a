/*
 * Checks how vSimpleArray inserts, deletes and copies ranges. The BothModes tests run twice, once
 * moving elements as a block and once by assignment, and expect the same contents except where an
 * insertion leaves copies in the opened places. Positions before the start or past the end are
 * clamped or cut, and -1 as a number means up to the end. Further tests cover an array used as its
 * own source, and insertion with automatic growth switched off.
 */
#include "foundation/simple_array.h"

#include "tracked.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the calls of the virtual Changed, so a test can tell whether an operation notified.
template <class T>
struct Watched : vSimpleArray<T> {
    void Changed() override { ++changes; }
    int changes = 0;
};

// Replaces the contents one Add at a time, so the capacity afterwards is whatever the growth rule
// left; tests that depend on it set it themselves.
template <class T>
void Fill(vSimpleArray<T>& a, const std::vector<T>& values) {
    a.Resize(0);
    for (const T& v : values) a.Add(v);
}

template <class T>
std::vector<T> Contents(const vSimpleArray<T>& a) {
    return std::vector<T>(a.data, a.data + a.count);
}

std::string Text(const vSimpleArray<char>& a) { return std::string(a.data, a.data + a.count); }

class BothModes : public testing::TestWithParam<bool> {
protected:
    template <class T>
    void Configure(vSimpleArray<T>& a) const {
        // Only the array configured here changes mode; the source and target arrays in the tests
        // keep their default.
        a.SetCopyByElement(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(CopyModes, BothModes, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "ByElement" : "ByBlock"; });

TEST_P(BothModes, InsertOpensElements) {
    struct Case {
        int32_t pos, n;
        bool clear;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, 2, false, {1, 2, 1, 2, 3}},
        {1, 1, false, {1, 2, 2, 3}},
        {0, 2, true, {0, 0, 1, 2, 3}},  // element mode without a clearing value writes nothing
        {2147483647, 2, true, {1, 2, 3, 0, 0}},
        {10, 2, true, {1, 2, 3, 0, 0}},
        {3, 1, true, {1, 2, 3, 0}},
        {1, 0, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        vSimpleArray<int> a;
        Configure(a);
        a.SetClearNewElements(c.clear);
        Fill(a, {1, 2, 3});
        a.Insert(c.pos, c.n);
        // In element mode, places opened inside the array keep the old values even with clearing
        // on. Of the cases only position 0 with clearing meets this: 1 2 3 becomes 1 2 1 2 3
        // instead of 0 0 1 2 3. Places added at the end are 0 in both modes.
        const bool keepsCopies = GetParam() && c.clear && c.pos < 3 && c.n > 0;
        const std::vector<int> copies = {1, 2, 1, 2, 3};
        EXPECT_EQ(Contents(a), keepsCopies ? copies : c.expected) << c.pos << "," << c.n;
    }
}

TEST_P(BothModes, DeleteRemovesAndKeepsTheCapacity) {
    struct Case {
        int32_t pos, n;
        std::vector<int> expected;
        bool notifies;
    };
    // Position -1 with 2 covers -1 and 0, so only the first element goes. A range wholly before
    // the start, or a number of 0, removes nothing but still notifies; a position at the end does
    // not.
    const Case cases[] = {
        {1, 1, {1, 3}, true},   {-1, 2, {2, 3}, true},  {1, -1, {1}, true},     {3, 1, {1, 2, 3}, false},
        {1, 0, {1, 2, 3}, true}, {0, 100, {}, true},    {-5, 2, {1, 2, 3}, true}, {2, 5, {1, 2}, true},
    };
    for (const Case& c : cases) {
        Watched<int> a;
        Configure(a);
        Fill<int>(a, {1, 2, 3});
        const int capacity = a.capacity;
        // Drops the notifications from filling, so that only those of Delete are counted.
        a.changes = 0;
        a.Delete(c.pos, c.n);
        EXPECT_EQ(Contents(a), c.expected) << c.pos << "," << c.n;
        EXPECT_EQ(a.capacity, capacity);
        EXPECT_EQ(a.changes > 0, c.notifies) << c.pos << "," << c.n;
    }
}

TEST_P(BothModes, InsertFromPlacesASourceRange) {
    struct Case {
        int32_t pos, srcPos, n;
        std::string expected;
    };
    // A negative position cuts the source's front: at -1 the "p" is lost and "qr" goes in at 0. A
    // source position equal to the source's count inserts nothing.
    const Case cases[] = {
        {1, 2, 3, "arstb"},
        {2147483647, 0, -1, "abpqrst"},
        {0, 0, 2, "pqab"},
        {-1, 0, 3, "qrab"},
        {1, 3, 10, "astb"},  // a range past the source's end stops at it
        {1, 5, 1, "ab"},
    };
    for (const Case& c : cases) {
        vSimpleArray<char> a, source;
        Configure(a);
        Fill(a, {'a', 'b'});
        Fill(source, {'p', 'q', 'r', 's', 't'});
        a.InsertFrom(c.pos, source, c.srcPos, c.n);
        EXPECT_EQ(Text(a), c.expected) << c.pos << "," << c.srcPos << "," << c.n;
    }
}

TEST_P(BothModes, CopyRangeFromOverwritesAndKeepsTheTerminator) {
    vSimpleArray<char> a, source;
    Configure(a);
    Fill(a, {'a', 'b', '\0'});
    Fill(source, {'w', 'x', 'y', 'z', '\0'});
    // The four characters overwrite "ab" and its terminator, and a new terminator follows them,
    // which makes five elements.
    a.CopyRangeFrom(0, source, 0, 4, true);
    EXPECT_EQ(Text(a), std::string("wxyz\0", 5));

    Fill(a, {'a', 'b', 'c', 'd', '\0'});
    a.CopyRangeFrom(1, source, 2, 2, true);
    EXPECT_EQ(Text(a), std::string("ayzd\0", 5));
    a.CopyRangeFrom(-2, source, 0, 4, true);  // the two cut positions come off the source's front
    EXPECT_EQ(Text(a), std::string("yzzd\0", 5));

    Fill(a, {'a', 'b'});
    // Without the terminator flag the array simply grows from two to four elements, and nothing is
    // added behind "y".
    a.CopyRangeFrom(1, source, 0, 3, false);
    EXPECT_EQ(Text(a), "awxy");
}

TEST_P(BothModes, CopyRangeToReplacesTheTarget) {
    vSimpleArray<int> a, target;
    Configure(a);
    Fill(a, {1, 2, 3, 4});
    Fill(target, {9, 9, 9, 9, 9, 9});
    a.CopyRangeTo(target, 1, 2);
    EXPECT_EQ(Contents(target), (std::vector<int>{2, 3}));
    // Covers positions -1 to 1, of which 0 and 1 exist.
    a.CopyRangeTo(target, -1, 3);
    EXPECT_EQ(Contents(target), (std::vector<int>{1, 2}));
    // A start at the end selects nothing, and the target gives up its buffer as well as its
    // contents.
    a.CopyRangeTo(target, 4, 1);
    EXPECT_EQ(target.data, nullptr);
    EXPECT_EQ(target.count, 0);
}

TEST_P(BothModes, CopiesFromItselfReadTheOriginalContents) {
    vSimpleArray<int> a;
    Configure(a);

    Fill(a, {1, 2, 3});
    a.CopyFrom(&a);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3}));

    // The whole original 1 2 3 goes in after the first element; reading while the elements shift
    // would pick up moved values.
    a.InsertFrom(1, a, 0, -1);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 1, 2, 3, 2, 3}));

    Fill(a, {1, 2, 3});
    // Source and target overlap by one place. A plain forward copy would read what it had just
    // written and give 1 1 1 1.
    a.CopyRangeFrom(1, a, 0, 3, false);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 1, 2, 3}));

    // Source and target are the same array: elements 1 and 2 of 1 1 2 3 must be taken before the
    // contents are replaced.
    a.CopyRangeTo(a, 1, 2);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2}));
}

TEST(SimpleArrayCopy, CopyFromTakesCountAndCapacityOfTheSource) {
    vSimpleArray<int> a, big;
    Fill(a, {1, 2, 3});
    big.Resize(10);
    big.CopyFrom(&a);
    EXPECT_EQ(big.count, 3);
    // The capacity shrinks from at least 10 to that of the source, so CopyFrom does not keep a
    // larger buffer.
    EXPECT_EQ(big.capacity, 3);
    EXPECT_EQ(Contents(big), Contents(a));
    big.CopyFrom(nullptr);
    EXPECT_EQ(big.data, nullptr);
}

TEST(SimpleArrayCopy, ElementModeMovesThroughAssignment) {
    // Declared before the array, so it is destroyed after the array and its elements.
    LifeCheck check;
    vSimpleArray<Tracked> a;
    a.SetCopyByElement(true);
    for (int v : {1, 2, 3}) a.Add(Tracked(v));
    // Leaves no spare room, so the insertion below has to grow the buffer as well as move
    // elements.
    a.SetCapacity(3);
    Tracked::assignments = 0;
    a.Insert(0, 2);
    EXPECT_GT(Tracked::assignments, 0);
    std::vector<int> values;
    for (int i = 0; i < a.count; ++i) values.push_back(a.data[i].value);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 1, 2, 3}));  // no clearing value: the copies stay
}

TEST(SimpleArrayCopy, InsertItemAndIndexOf) {
    vSimpleArray<int> a;
    EXPECT_EQ(a.IndexOf(1), -1);
    Fill(a, {5, 7, 5});
    EXPECT_EQ(a.IndexOf(5), 0);
    EXPECT_EQ(a.IndexOf(6), -1);
    a.InsertItem(1, 6);
    a.InsertItem(100, 8);
    // data[3] is 5 here, but once the elements shift by one that slot holds 7, so the value must
    // be taken before the move.
    a.InsertItem(0, a.data[3]);  // a value inside the array itself
    EXPECT_EQ(Contents(a), (std::vector<int>{5, 5, 6, 7, 5, 8}));
    a.SetAutoGrow(false);
    a.InsertItem(100, 9);
    EXPECT_EQ(a.count, 6);
}

TEST(SimpleArrayCopy, WithoutAutoGrowInsertionsMustFitTheBuffer) {
    vSimpleArray<int> a;
    a.SetCapacity(5);
    Fill(a, {1, 2, 3});
    // Set again because Fill resizes to 0 and adds one by one; the limit of 5 should not depend on
    // the capacity that leaves.
    a.SetCapacity(5);
    a.SetAutoGrow(false);
    a.Insert(1, 3);  // would need 6 elements
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3}));
    // 3 + 2 fills the buffer exactly and is allowed; the opened places keep the old 2 and 3.
    a.Insert(1, 2);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3, 2, 3}));
    EXPECT_EQ(a.capacity, 5);
    vSimpleArray<int> source;
    Fill(source, {8, 9});
    // The buffer is full, so the insertion is dropped whole, not cut to fit.
    a.InsertFrom(0, source, 0, -1);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3, 2, 3}));
}

}  // namespace
