/*
 * Exercises small value types and helpers: rectangles and points, sets stored as bits, and free
 * functions for ranges, minimum and maximum, digits and swapping. Many cases sit where a rule
 * could go either way, such as edges, ties, reversed bounds and NaN. The tests share no state, so
 * they can run in any order.
 */
#include "foundation/value_templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

enum Style { Bold, Italic, Underline, StrikeOut };
enum Border { B0, B1, B2, B3, B4, B5, B6, B7, B8, B9, B10, B11 };

TEST(VRect, NormalizingOrdersBothAxes) {
    const vRect<int> r(5, 4, 2, 1);
    EXPECT_EQ(r.Width(), -3);
    EXPECT_EQ(r.Normalized(), vRect<int>(2, 1, 5, 4));
    vRect<int> same = r;
    // Source and target are the same object, so writing one edge must not spoil a value that is
    // still to be read.
    same.NormalizeTo(same);
    EXPECT_EQ(same, vRect<int>(2, 1, 5, 4));
    EXPECT_EQ(same.Height(), 3);
}

TEST(VRect, EdgesAreInclusive) {
    const vRect<int> r(1, 1, 3, 3);
    EXPECT_TRUE(r.ContainsXY(3, 3));
    EXPECT_TRUE(r.ContainsXY(1, 1));
    EXPECT_FALSE(r.ContainsXY(4, 3));
    EXPECT_FALSE(r.ContainsXY(3, 0));
    EXPECT_TRUE(vPoint<int>(3, 2).IsInRect(r));
    EXPECT_FALSE(vPoint<int>(0, 2).IsInRect(r));
}

TEST(VRect, OrdersByLeftEdgeOnly) {
    // a and b share left edge 1, so neither is greater although they are unequal; equality cannot
    // be derived from this ordering.
    const vRect<int> a(1, 0, 9, 9), b(1, 5, 2, 6), c(2, 0, 0, 0);
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(a < b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(c > a);
    EXPECT_TRUE(a < c);
}

TEST(VRect, SetAndCopyTo) {
    vRect<int> r, target;
    r.Set(1, 2, 3, 4);
    EXPECT_EQ(&r.CopyTo(target), &r);
    EXPECT_EQ(target, vRect<int>(1, 2, 3, 4));
    EXPECT_FALSE(vPoint<int>(1, 2) != vPoint<int>(1, 2));
    EXPECT_TRUE(vPoint<int>(1, 2) != vPoint<int>(1, 3));
}

TEST(VSet, OneByteSetIgnoresMembersOutsideItsSpan) {
    vSet<Style, 0, 3> s;
    ASSERT_EQ(sizeof(s.bytes), 1u);
    s << static_cast<Style>(4) << static_cast<Style>(-1);
    EXPECT_EQ(s.bytes[0], 0);
    EXPECT_FALSE(s.Contains(static_cast<Style>(5)));
    s << Underline;
    EXPECT_EQ(s.bytes[0], 4);
    EXPECT_TRUE(s.Contains(Underline));
    s >> Underline >> static_cast<Style>(-1);
    EXPECT_EQ(s.bytes[0], 0);
}

TEST(VSet, MembersPastEightUseTheSecondByte) {
    vSet<Border, 0, 11> s;
    ASSERT_EQ(sizeof(s.bytes), 2u);
    // B9 goes to byte 9 / 8 = 1, bit 9 % 8 = 1, which has the value 2; B0 is bit 0 of byte 0.
    s << B9 << B0;
    EXPECT_EQ(s.bytes[0], 1);
    EXPECT_EQ(s.bytes[1], 2);
    vSet<Border, 0, 11> copy;
    copy = s;
    copy = copy;
    EXPECT_TRUE(copy.Contains(B9));
    EXPECT_FALSE(copy.Contains(B8));
}

TEST(ValueHelpers, RangeTests) {
    EXPECT_TRUE(IsBetween(5, 7, 3));
    EXPECT_TRUE(IsBetween(5, 3, 7));
    EXPECT_TRUE(IsBetween(3, 7, 3));
    EXPECT_FALSE(IsBetween(8, 7, 3));
    EXPECT_FALSE(IsInRange(5, 7, 3));
    EXPECT_TRUE(IsInRange('b', 'a', 'c'));
    EXPECT_TRUE(IsBetween(0.5, 1.0, 0.0));
    // Comparisons with NaN are false, so a check that only looked for values outside the bounds
    // would let NaN in.
    EXPECT_FALSE(IsBetween(std::nan(""), 1.0, 0.0));
    EXPECT_FALSE(IsBetween(std::nan(""), 0.0, 1.0));
}

TEST(ValueHelpers, TiesGoToTheSecondArgument) {
    int a = 2, b = 2, c = 3;
    // Addresses are compared because equal values cannot show which argument was returned.
    EXPECT_EQ(&MaxRef(a, b), &b);
    EXPECT_EQ(&MinRef(a, b), &b);
    EXPECT_EQ(&MaxRef(c, a), &c);
    EXPECT_EQ(&MinRef(a, c), &a);
    EXPECT_EQ(MinValue(-1, 1), -1);
    // Compared as signed 32-bit numbers, 4294967295 would be -1 and win.
    EXPECT_EQ(MinValue(4294967295u, 1u), 1u);
    EXPECT_EQ(VAbs(-7), 7);
    EXPECT_EQ(VAbs(-2.5), 2.5);
}

TEST(ValueHelpers, DigitTestReadsTheLowByte) {
    for (int c = 0; c < 256; ++c) EXPECT_EQ(VIsDigit(c), c >= 48 && c <= 57) << c;
    // 304 is 256 + 48, so its low byte is the code of '0'.
    EXPECT_TRUE(VIsDigit(304));
    EXPECT_TRUE(VIsDigit(-200));  // low byte 56
    EXPECT_FALSE(VIsDigit(48 + 128));
}

TEST(ValueHelpers, SwapExchangesObjects) {
    std::string a = "left", b = "right";
    VSwap(a, b);
    EXPECT_EQ(a, "right");
    EXPECT_EQ(b, "left");
    int x = 1, y = 2;
    VSwap(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

}  // namespace
