/*
 * Checks integer reads and writes of a chosen byte width and order on raw char buffers, together
 * with fixed big-endian accessors and an in-place reversal. Reads start from hand-written bytes,
 * while writes are compared with expected bytes or read back through the matching getter.
 */
#include "storage/memory/sized_ints.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SizedInts, ReadsSignedAndUnsignedInEitherOrder) {
    const char ffFe[] = {'\xFF', '\xFE'};
    // True takes the low byte first: FF FE becomes 0xFEFF, which is 65279 unsigned and 65279 -
    // 65536 = -257 signed.
    EXPECT_EQ(GetSizedINT(ffFe, 2, true), -257);
    EXPECT_EQ(GetSizedINT(ffFe, 2, false), -2);
    EXPECT_EQ(GetSizedUINT(ffFe, 2, true), 65279u);
    EXPECT_EQ(GetSizedUINT(ffFe, 2, false), 65534u);
    const char eight[] = {'\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x07', '\x80'};
    EXPECT_EQ(GetSizedUINT(eight, 8, true), 0x8007060504030201ull);
    EXPECT_EQ(GetSizedINT(eight, 8, false), 0x0102030405060780ll);
    EXPECT_EQ(GetSizedINT(eight + 7, 1, true), -128);
    EXPECT_EQ(GetSizedUINT(eight, 4, false), 0x01020304u);
    // An unsupported width yields 0, which a caller cannot tell from a stored zero.
    for (int size : {0, 3, 5, 16}) EXPECT_EQ(GetSizedINT(eight, size, true), 0) << size;
}

TEST(SizedInts, WritesTheLowBytesInEitherOrder) {
    char out[8] = {};
    PutSizedINT(out, 0x0102, 2, false);
    EXPECT_EQ(std::string(out, 2), std::string("\x01\x02", 2));
    PutSizedINT(out, 0x0102, 2, true);
    EXPECT_EQ(std::string(out, 2), std::string("\x02\x01", 2));
    PutSizedINT(out, -2, 4, true);
    EXPECT_EQ(GetSizedINT(out, 4, true), -2);
    PutSizedUINT(out, 0x1122334455667788ull, 8, false);
    EXPECT_EQ(GetSizedUINT(out, 8, false), 0x1122334455667788ull);
    char untouched[4] = {'a', 'b', 'c', 'd'};
    // Width 3 is refused as a whole: not even the first bytes are written.
    PutSizedINT(untouched, 7, 3, false);
    EXPECT_EQ(std::string(untouched, 4), "abcd");
}

TEST(SizedInts, BigEndianAccessorsAndReversal) {
    char out[4];
    EXPECT_EQ(PutNotIntel32(out, 0x11223344u), 4);
    EXPECT_EQ(std::string(out, 4), "\x11\x22\x33\x44");
    EXPECT_EQ(GetNotIntel32(out), 0x11223344);
    EXPECT_EQ(PutNotIntel16(out, 0xFFFE), 2);
    EXPECT_EQ(GetNotIntel16(out), -2);

    char bytes[] = {1, 2, 3, 4, 5};
    // The result counts swaps, not elements: five bytes need two, since the middle one stays in
    // place.
    EXPECT_EQ(SwapNumberOrder(bytes, 5), 2u);
    EXPECT_EQ(std::string(bytes, 5), std::string("\x05\x04\x03\x02\x01", 5));
    unsigned long words[] = {10, 20, 30, 40};
    EXPECT_EQ(SwapNumberOrder(words, 4), 2u);
    EXPECT_EQ(words[0], 40u);
    EXPECT_EQ(words[3], 10u);
}

}  // namespace
