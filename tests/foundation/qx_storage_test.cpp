#include "foundation/qx.h"

#include "qx_text_of.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

TEST(QxStorage, NoTextDiffersFromTheEmptyText) {
    qx none;
    // Length is count - 1 and so tells no text (-1) from the empty text (0); GetLength gives 0
    // here.
    EXPECT_EQ(none.Length(), -1);
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.c_str(), nullptr);
    EXPECT_EQ(none.growStep, 6);
    EXPECT_EQ(none.flags, 10);
    EXPECT_EQ(none.searchPos, 0);
    EXPECT_TRUE(none.ToAnsiString().IsEmpty());

    qx empty("");
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.count, 1);
    EXPECT_TRUE(empty.IsEmpty());
    ASSERT_NE(empty.c_str(), nullptr);
    EXPECT_EQ(empty.c_str()[0], 0);

    qx text("ab");
    EXPECT_EQ(text.Length(), 2);
    EXPECT_EQ(text.count, 3);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_STREQ(text.c_str(), "ab");
    text.Clear();
    EXPECT_EQ(text.Length(), -1);
}

TEST(QxStorage, EqualityOfNoTextAndEmptyText) {
    const qx none, otherNone, empty(""), ab("ab");
    EXPECT_TRUE(none == otherNone);
    EXPECT_FALSE(none == empty);
    EXPECT_TRUE(none != empty);
    // Against a C string, no text equals "", although the qx comparison above keeps no text and
    // the empty text apart.
    EXPECT_TRUE(none == "");
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(none == "ab");
    EXPECT_TRUE(ab == "ab");
    EXPECT_FALSE(ab == "abc");
    EXPECT_FALSE(ab == "a");
    EXPECT_TRUE(ab == qx("ab"));
    EXPECT_TRUE(ab != qx("ac"));
}

TEST(QxStorage, AssignmentKeepsTheBufferOnlyWhenTheTextShrinksLittle) {
    qx target("abcdefg");
    target.growStep = 6;
    char* buffer = target.data;
    target = qx("ab");  // count 8 < 3 + 6: stays
    EXPECT_EQ(target.data, buffer);
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(target.capacity, 8);
    EXPECT_EQ(Text(target), "ab");

    qx longer("abcdefghij");
    longer.growStep = 6;
    longer = qx("ab");  // count 11 >= 3 + 6: rebuilt to fit
    EXPECT_EQ(longer.count, 3);
    EXPECT_EQ(longer.capacity, 3);
    EXPECT_EQ(Text(longer), "ab");

    qx fromAnsi("abcdefg");
    fromAnsi.growStep = 6;
    buffer = fromAnsi.data;
    // The same rule for an AnsiString source: count 8 is below 4 + 6, so the buffer stays.
    fromAnsi = AnsiString("xyz");
    EXPECT_EQ(fromAnsi.data, buffer);
    EXPECT_EQ(Text(fromAnsi), "xyz");

    qx growing("ab");
    growing = qx("abcdef");
    EXPECT_EQ(Text(growing), "abcdef");

    qx freed("abc");
    // Assigning no text releases the buffer instead of leaving an empty text.
    freed = qx();
    EXPECT_EQ(freed.count, 0);
    EXPECT_EQ(freed.data, nullptr);
}

TEST(QxStorage, AssignmentCopiesRawBytesWhole) {
    // Raw bytes, as a file load leaves them: three elements, no terminator.
    qx raw;
    raw.Resize(3);
    std::memcpy(raw.data, "abc", 3);
    for (const char* before : {"wxyz", "a much longer text than the raw bytes"}) {  // in place, rebuilt
        qx target(before);
        target = raw;
        ASSERT_EQ(target.count, 3) << before;
        EXPECT_EQ(std::string(target.data, 3), "abc") << before;
    }
}

TEST(QxStorage, LengthsPastWhatAStringHoldsAreRefused) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    qx s("ab");
    // The length itself fits an int32_t, but the count with its terminator would be one more than
    // the maximum.
    EXPECT_THROW(s.SetLength(kMax, '*'), const char*);
    EXPECT_THROW(s.InsertChars(kMax - 1, 5, '*'), const char*);
    EXPECT_THROW(s.InsertChars(2, kMax, '*'), const char*);
    // Position and number are each in range here; the sum with the existing elements is what
    // overflows. The string must stay unchanged after each refusal.
    EXPECT_THROW(s.InsertChars(1, kMax - 1, '*'), const char*);
    EXPECT_EQ(Text(s), "ab");
}

TEST(QxStorage, AssignmentFromItsOwnText) {
    qx s("abcdef");
    s = s;
    EXPECT_EQ(Text(s), "abcdef");
    // The source points into the target's own buffer, so it must be read before that buffer is
    // overwritten or freed.
    s = s.c_str() + 2;
    EXPECT_EQ(Text(s), "cdef");
    s += s;
    EXPECT_EQ(Text(s), "cdefcdef");
    // Offset 6 of "cdefcdef" is "ef". The source must survive the buffer growing during the
    // append.
    s += s.c_str() + 6;
    EXPECT_EQ(Text(s), "cdefcdefef");
}

TEST(QxStorage, AssignmentLeavesTheSearchPosition) {
    qx s("abcdef");
    s.searchPos = 4;
    s = "xy";
    s += "z";
    EXPECT_EQ(s.searchPos, 4);
}

TEST(QxStorage, SetLengthCutsAndFills) {
    struct Case {
        const char* text;
        int len;
        std::string expected;
    };
    const Case cases[] = {
        {"ab", 5, "ab***"}, {"ab", 1, "a"}, {"ab", 0, ""}, {"ab", 2, "ab"}, {nullptr, 3, "***"}, {nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        qx s;
        // A null text leaves s without a buffer, so SetLength has to create one, even for length
        // 0, where the terminator alone gives count 1.
        if (c.text) s = c.text;
        s.SetLength(c.len, '*');
        EXPECT_EQ(Text(s), c.expected) << c.len;
        EXPECT_EQ(s.count, c.len + 1);
    }
}

TEST(QxStorage, InsertCharsInsideAndPastTheEnd) {
    qx s("ab");
    // Position 5 lies three past the end of "ab": the gap is filled too, so 3 + 2 dashes appear.
    s.InsertChars(5, 2, '-');
    EXPECT_EQ(Text(s), "ab-----");
    qx t("abc");
    t.InsertChars(1, 2, '+');
    EXPECT_EQ(Text(t), "a++bc");
    t.InsertChars(0, 0, '+');
    EXPECT_EQ(Text(t), "a++bc");
}

TEST(QxStorage, DeleteNeverRemovesTheTerminator) {
    struct Case {
        int pos, n;
        std::string expected;
    };
    // A count of -1 deletes to the end. Position -1 with count 2 covers -1 and 0, so only "a"
    // goes, and position 3 is the terminator, which stays.
    const Case cases[] = {{1, 100, "a"}, {3, 1, "abc"}, {0, 1, "bc"}, {1, -1, "a"}, {-1, 2, "bc"}, {0, 3, ""}};
    for (const Case& c : cases) {
        qx s("abc");
        s.Delete(c.pos, c.n);
        EXPECT_EQ(Text(s), c.expected) << c.pos << "," << c.n;
    }
    qx none;
    none.Delete(0, 1);
    EXPECT_EQ(none.count, 0);
}

TEST(QxStorage, AppendAndConcatenate) {
    qx none;
    none += qx("xy");
    EXPECT_EQ(Text(none), "xy");

    qx s("a");
    s.AppendChar('b').AppendChar('c');
    EXPECT_EQ(Text(s), "abc");
    s += "";
    // Appending the empty text or no text changes nothing.
    s += qx();
    EXPECT_EQ(Text(s), "abc");
    s += "de";
    EXPECT_EQ(Text(s), "abcde");
    EXPECT_EQ(Text(qx("ab") + qx("cd")), "abcd");
    EXPECT_EQ(Text("x" + qx("y")), "xy");

    qx fromNone;
    fromNone.AppendChar('z');
    EXPECT_EQ(Text(fromNone), "z");
}

// A string that counts how often its buffer is reallocated.
class CountingQx : public qx {
public:
    using qx::operator+=;
    // The count relies on the appends reaching SetCapacity through the virtual call; growth by
    // another route would go unseen.
    void SetCapacity(int32_t n) override {
        ++reallocations;
        qx::SetCapacity(n);
    }
    int reallocations = 0;
};

TEST(QxStorage, AppendsGrowTheBufferGeometrically) {
    for (const char* piece : {"x", "line of text\r\n"}) {
        CountingQx s;
        s += "start";
        std::string expected = "start";
        for (int i = 0; i < 100000; ++i) {
            s += piece;
            expected += piece;
        }
        EXPECT_EQ(Text(s), expected);
        // Growth by a fixed step would need thousands of reallocations for 100000 appends, while
        // doubling needs about twenty. The check on capacity below limits the opposite cost,
        // unused space.
        EXPECT_LT(s.reallocations, 60) << piece;
        EXPECT_LE(s.capacity, 2 * s.count) << piece;
    }
}

TEST(QxStorage, ContainsCharSeesTheTerminator) {
    // The terminator is searched like any other element, so the empty text contains it and no text
    // does not.
    EXPECT_TRUE(qx("").ContainsChar('\0'));
    EXPECT_FALSE(qx().ContainsChar('\0'));
    EXPECT_TRUE(qx("abc").ContainsChar('c'));
    EXPECT_FALSE(qx("abc").ContainsChar('d'));
}

TEST(QxStorage, AnsiStringRoundTripKeepsCyrillicBytes) {
    const AnsiString text("\xCF\xF0\xE8\xE2\xE5\xF2");  // "Привет" in Windows-1251
    const qx s(text);
    EXPECT_EQ(s.Length(), 6);
    EXPECT_EQ(s.ToAnsiString(), text);
}

}  // namespace
