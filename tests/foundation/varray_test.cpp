/*
 * Checks what vArray adds to vSimpleArray: a clearing value that fills new elements, and three tag
 * fields. A clearing value passed by reference is copied and owned by the array; one passed by
 * pointer is normally borrowed, so the caller must keep it alive. The tests move arrays between
 * these states and look at what new elements receive. Tracked and LifeCheck count lives to catch a
 * leaked copy or a borrowed object that was destroyed.
 */
#include "foundation/varray.h"

#include "tracked.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class T>
std::vector<int> Values(const vSimpleArray<T>& a) {
    std::vector<int> out;
    for (int i = 0; i < a.count; ++i) out.push_back(static_cast<int>(a.data[i]));
    return out;
}

// Tracked has no conversion to int, so the template above cannot serve it. This non-template
// overload is also preferred for vArray<Tracked>.
std::vector<int> Values(const vSimpleArray<Tracked>& a) {
    std::vector<int> out;
    for (int i = 0; i < a.count; ++i) out.push_back(a.data[i].value);
    return out;
}

TEST(VArray, StartsWithoutClearingValueAndWithItsTags) {
    vArray<int> a;
    EXPECT_FALSE(a.HasClearingValue());
    EXPECT_EQ(a.GetClearingValue(), nullptr);
    EXPECT_EQ(a.tagIndex, -1);
    EXPECT_EQ(a.tagFlag, 0);
    EXPECT_EQ(a.tagValue, 0);
    EXPECT_EQ(a.flags, 10);
}

TEST(VArray, OwnedClearingValueIsACopy) {
    vArray<int> a;
    int v = 5;
    a.SetClearingValue(v);
    v = 6;
    a.Resize(3);
    EXPECT_EQ(Values(a), (std::vector<int>{5, 5, 5}));
    EXPECT_FALSE(a.IsClearingValueNotOwned());
    EXPECT_TRUE(a.IsClearNewElements());
    a.Insert(1, 1);
    EXPECT_EQ(Values(a), (std::vector<int>{5, 5, 5, 5}));
}

TEST(VArray, BorrowedClearingValueIsReadEachTime) {
    LifeCheck check;
    Tracked v(1);
    {
        vArray<Tracked> a;
        a.SetClearingValue(&v);
        a.Resize(1);
        // The array keeps only the pointer, so the change reaches the next new element, while
        // element 0 keeps the 1 it was given.
        v.value = 2;
        a.Resize(2);
        EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
        a.DeleteClearingValue();  // borrowed: stays attached
        EXPECT_EQ(a.GetClearingValue(), &v);
    }
    EXPECT_TRUE(v.alive);
}

TEST(VArray, DeletingTheValueKeepsClearingWithZeros) {
    vArray<int> a;
    a.SetClearingValue(7);
    a.DeleteClearingValue();
    EXPECT_FALSE(a.HasClearingValue());
    a.Init(2, nullptr);
    a.data[0] = a.data[1] = 9;
    // Clearing stays switched on after the value 7 is gone, so the inserted element gets 0,
    // neither 7 nor a leftover 9.
    a.Insert(0, 1);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 9, 9}));
}

// The three ownership states and what each operation turns them into.
enum class State { None, Owned, Borrowed };

State StateOf(const vArray<Tracked>& a, const Tracked* borrowed) {
    if (!a.HasClearingValue()) return State::None;
    // Ownership shows in the address: a borrowed value is the caller's own object, an owned one is
    // a copy elsewhere. The flag must agree.
    if (a.GetClearingValue() == borrowed) {
        EXPECT_TRUE(a.IsClearingValueNotOwned());
        return State::Borrowed;
    }
    EXPECT_FALSE(a.IsClearingValueNotOwned());
    return State::Owned;
}

TEST(VArray, OwnershipStatesFollowTheOperations) {
    enum class Op { Borrow, Copy, Delete, AssignWithValue, AssignWithout };
    struct Case {
        State from;
        Op op;
        State to;
    };
    // Covers 3 states times 5 operations. Deleting, or assigning from an array without a value,
    // releases an owned value but leaves a borrowed one attached. Assigning from an array with a
    // value gives an owned copy, even though withValue only borrows its own.
    const Case cases[] = {
        {State::None, Op::Borrow, State::Borrowed},       {State::Owned, Op::Borrow, State::Borrowed},
        {State::Borrowed, Op::Borrow, State::Borrowed},   {State::None, Op::Copy, State::Owned},
        {State::Owned, Op::Copy, State::Owned},           {State::Borrowed, Op::Copy, State::Owned},
        {State::None, Op::Delete, State::None},           {State::Owned, Op::Delete, State::None},
        {State::Borrowed, Op::Delete, State::Borrowed},   {State::None, Op::AssignWithValue, State::Owned},
        {State::Owned, Op::AssignWithValue, State::Owned}, {State::Borrowed, Op::AssignWithValue, State::Owned},
        {State::None, Op::AssignWithout, State::None},    {State::Owned, Op::AssignWithout, State::None},
        {State::Borrowed, Op::AssignWithout, State::Borrowed},
    };
    for (const Case& c : cases) {
        // Declared first, so it compares last, after the arrays and the three caller objects are
        // gone.
        LifeCheck check;
        Tracked mine(1), theirs(2), sourceValue(3);
        {
            vArray<Tracked> a;
            if (c.from == State::Owned) a.SetClearingValue(mine);
            if (c.from == State::Borrowed) a.SetClearingValue(&mine);
            vArray<Tracked> withValue, without;
            withValue.SetClearingValue(&sourceValue);
            switch (c.op) {
                case Op::Borrow: a.SetClearingValue(&theirs); break;
                case Op::Copy: a.SetClearingValue(theirs); break;
                case Op::Delete: a.DeleteClearingValue(); break;
                case Op::AssignWithValue: a.Assign(withValue); break;
                case Op::AssignWithout: a.Assign(without); break;
            }
            // Only Borrow attaches theirs; otherwise mine is the one object a borrowing array
            // could still point to.
            const Tracked* borrowed = c.op == Op::Borrow ? &theirs : &mine;
            EXPECT_EQ(StateOf(a, borrowed), c.to) << int(c.from) << " op " << int(c.op);
            if (c.to != State::None) {
                const int expected = c.op == Op::Borrow || c.op == Op::Copy ? 2
                                     : c.op == Op::AssignWithValue     ? 3
                                                                        : 1;
                EXPECT_EQ(a.GetClearingValue()->value, expected);
            }
        }
        EXPECT_TRUE(mine.alive && theirs.alive && sourceValue.alive);
    }
}

TEST(VArray, OwnValueCanBeSetAgainSafely) {
    LifeCheck check;
    vArray<Tracked> a;
    a.SetClearingValue(Tracked(4));
    // The argument refers to the very object being replaced, so its value must be taken before the
    // old one is released.
    a.SetClearingValue(*a.GetClearingValue());
    EXPECT_EQ(a.GetClearingValue()->value, 4);
    a.SetClearingValue(a.GetClearingValue());  // borrowing its own value changes nothing
    EXPECT_FALSE(a.IsClearingValueNotOwned());
    a.Resize(2);
    EXPECT_EQ(Values(a), (std::vector<int>{4, 4}));
}

TEST(VArray, AssignFromItselfKeepsEverything) {
    LifeCheck check;
    vArray<Tracked> a;
    a.SetClearingValue(Tracked(8));
    a.Add(Tracked(1));
    a.Add(Tracked(2));
    a.tagValue = 3;
    // Source and target are the same array, so emptying the target before reading the source would
    // lose the elements.
    a.Assign(a);
    a = a;
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(a.GetClearingValue()->value, 8);
    EXPECT_EQ(a.tagValue, 3);
}

TEST(VArray, AssignCopiesTagsButNotTheConfiguration) {
    vArray<int> source, target;
    for (int v : {1, 2, 3}) source.Add(v);
    source.tagFlag = 1;
    source.tagIndex = 5;
    source.tagValue = 2;
    source.SetGrowStep(4, false);
    target.SetCopyByElement(true);
    target.Resize(10);
    target.Assign(source);
    EXPECT_EQ(Values(target), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(target.tagFlag, 1);
    EXPECT_EQ(target.tagIndex, 5);
    EXPECT_EQ(target.tagValue, 2);
    // 10 is the default and 1 comes from SetCopyByElement on the target, so Assign left the flags
    // alone.
    EXPECT_EQ(target.flags, 11);
    EXPECT_NE(target.growStep, 4);
}

TEST(VArray, ArraysOfArraysCopyDeeply) {
    vArray<int> inner;
    inner.SetClearingValue(9);
    inner.Add(1);
    inner.tagValue = 7;
    {
        vArray<vArray<int>> outer;
        outer.SetClearingValue(inner);
        outer.Resize(2);
        // outer already holds copies of inner with just {1}, so this later change must not show up
        // in them.
        inner.Add(2);
        ASSERT_EQ(outer.count, 2);
        EXPECT_EQ(Values(outer.data[1]), (std::vector<int>{1}));
        EXPECT_EQ(outer.data[1].tagValue, 7);
        EXPECT_EQ(*outer.GetClearingValue()->GetClearingValue(), 9);
        outer.data[0].Resize(3);
        // The element also received a copy of inner's clearing value, so its own growth fills with
        // 9.
        EXPECT_EQ(Values(outer.data[0]), (std::vector<int>{1, 9, 9}));
        vArray<vArray<int>> copy(outer);
        outer.data[0].data[0] = 5;
        EXPECT_EQ(copy.data[0].data[0], 1);
    }
    EXPECT_EQ(Values(inner), (std::vector<int>{1, 2}));
}

}  // namespace
