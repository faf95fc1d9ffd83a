/*
 * Pins down the conventions of the low-level memory, hash and arithmetic helpers where they are
 * easy to mix up. Tables of cases cover argument order, the unit of each size argument, and
 * results at the limits. The copy functions do not agree on which argument is the source, and the
 * compare functions return 1 for equal, unlike memcmp.
 */
#include "foundation/optimum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

TEST(Optimum, CopiesRunFromSourceToDestinationExceptOmemcpy8) {
    using CopyFn = void (*)(char* first, char* second);
    struct Case {
        const char* name;
        CopyFn copy;
        bool firstIsSource;
    };
    const Case cases[] = {
        {"VCopyMemFromTo", [](char* a, char* b) { VCopyMemFromTo(a, b, 4); }, true},
        {"VTinyCopy", [](char* a, char* b) { VTinyCopy(a, b, 4); }, true},
        {"VCopyLongs", [](char* a, char* b) { VCopyLongs(a, b, 1); }, true},
        {"omemcpy8", [](char* a, char* b) { omemcpy8(a, b, 4); }, false},
    };
    for (const Case& c : cases) {
        char first[5] = "aaaa";
        char second[5] = "bbbb";
        c.copy(first, second);
        // The first check looks at the buffer written to, the second at the source, which must
        // stay unchanged.
        EXPECT_STREQ(c.firstIsSource ? second : first, c.firstIsSource ? "aaaa" : "bbbb") << c.name;
        EXPECT_STREQ(c.firstIsSource ? first : second, c.firstIsSource ? "aaaa" : "bbbb") << c.name;
    }
}

TEST(Optimum, FillsUseTheirOwnUnits) {
    unsigned char bytes[8];
    std::memset(bytes, 0xAA, sizeof bytes);
    // Only the low byte of the value is used, so 0x1234 fills with 0x34, and the size counts
    // bytes.
    VTinyFill(bytes, 3, 0x1234);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[2], 0x34);
    EXPECT_EQ(bytes[3], 0xAA);

    uint32_t words[3] = {7, 7, 7};
    VFillLong(0xDEADBEEF, words, 2);
    EXPECT_EQ(words[0], 0xDEADBEEFu);
    EXPECT_EQ(words[1], 0xDEADBEEFu);
    EXPECT_EQ(words[2], 7u);
    // A count of zero must write nothing.
    VFillLong(1, words, 0);
    EXPECT_EQ(words[0], 0xDEADBEEFu);
    VFillZLong(words, 3);
    EXPECT_EQ(words[2], 0u);

    VFFMem(bytes, 2);
    EXPECT_EQ(bytes[1], 0xFF);
    VZeroMem(bytes, 1);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0xFF);
    VFillChar(bytes, 8, 'z');
    EXPECT_EQ(bytes[7], 'z');
}

TEST(Optimum, CompareAnswersEqualityNotOrder) {
    struct Case {
        const char* a;
        const char* b;
        uint32_t bytes;
        int expected;
    };
    const Case cases[] = {
        {"abcd", "abcd", 4, 1},
        {"abcd", "abce", 4, 0},
        {"abcd", "bbcd", 4, 0},
        {"abcd", "xyzw", 0, 1},
        {"abcdXXXX", "abcdYYYY", 4, 1},  // VCompLongs counts bytes, not words
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VCompareMem(c.a, c.b, c.bytes), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(VCompLongs(c.a, c.b, c.bytes), c.expected) << c.a << " " << c.b;
    }
}

TEST(Optimum, HashesKnownTexts) {
    EXPECT_EQ(GetHashCode("a", 1), 0x61u);
    EXPECT_EQ(GetHashCode("abc", 3), 0x8822u);
    EXPECT_EQ(StrHash16("abc"), 43430u);
    EXPECT_EQ(StrHash16(""), 0u);
    // Characters count as signed: E0 is -32, which is 65504 in 16 bits.
    EXPECT_EQ(StrHash16("\xE0"), 65504u);
    // Long texts keep to 16 bits.
    EXPECT_LE(GetHashCode("a long text of many bytes", 25), 0xFFFFu);
    EXPECT_LE(StrHash16("a long text of many bytes"), 0xFFFFu);
}

TEST(Optimum, MulDivTruncatesAndSaturates) {
    struct Case {
        int32_t a, b, c, expected;
    };
    // 7 * 2 / -4 is -3.5 and truncates toward zero to -3. Division by zero gives the largest
    // magnitude with the sign of the product. 2000000000 * 3 needs a 64-bit intermediate value,
    // although the quotient fits in 32 bits.
    const Case cases[] = {
        {-6, 4, 3, -8},
        {7, 2, -4, -3},
        {1, 1, 0, 2147483647},
        {-1, 1, 0, -2147483647},
        {2000000000, 3, 4, 1500000000},
        {-2147483647 - 1, 1, 1, -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(_muldiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Optimum, PowerOfTwo) {
    EXPECT_FLOAT_EQ(vPow(2, 1), 2.0f);
    EXPECT_FLOAT_EQ(vPow(2, -1), 0.5f);
    EXPECT_FLOAT_EQ(vPow(2, 0), 1.0f);
    EXPECT_NEAR(vPow(2, 7.0f / 12), 1.4983071f, 1e-6f);
    // A result beyond the range of float becomes infinity.
    EXPECT_FLOAT_EQ(vPow(2, 1e6f), std::numeric_limits<float>::infinity());
}

TEST(Optimum, ScratchBlocksAndTicks) {
    auto* block = static_cast<char*>(VStackAlloc(16));
    std::memset(block, 1, 16);
    VStackFree(block);
    const uint64_t first = GetCPUTick();
    // Two readings may be equal, so the check asks only that the counter does not run backwards.
    EXPECT_GE(GetCPUTick(), first);
}

}  // namespace
