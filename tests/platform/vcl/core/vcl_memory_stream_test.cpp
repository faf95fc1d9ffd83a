/*
 * Checks the position and size rules of the in-memory stream. A position may lie past the end,
 * reads stop at the end, and refused calls leave size and position as they were.
 */
#include "platform/vcl/core/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

TEST(TMemoryStream, WritesPastTheEndAndReadsUpToIt) {
    TMemoryStream stream;
    ASSERT_EQ(stream.Seek(3, soFromBeginning), 3);
    // Writing at 3 in an empty stream fills bytes 0 to 2 with zeros, so the size becomes 3 + 2 =
    // 5.
    EXPECT_EQ(stream.Write("ab", 2), 2);
    EXPECT_EQ(stream.GetSize(), 5);
    EXPECT_EQ(std::memcmp(stream.Memory(), "\0\0\0ab", 5), 0);

    char buffer[8] = {};
    stream.Seek(-3, soFromEnd);
    EXPECT_EQ(stream.Read(buffer, 8), 3);
    EXPECT_EQ(std::memcmp(buffer, "\0ab", 3), 0);
    EXPECT_EQ(stream.GetPosition(), 5);
    EXPECT_EQ(stream.Read(buffer, 1), 0);
}

TEST(TMemoryStream, SizingMovesOnlyAPositionPastTheEnd) {
    TMemoryStream stream;
    stream.Write("abcdef", 6);
    stream.Seek(2, soFromBeginning);
    stream.SetSize(4);
    EXPECT_EQ(stream.GetPosition(), 2);
    stream.Seek(0, soFromEnd);
    // Position 4 lies past the new end and is pulled back to 1, whereas position 2 was within the
    // earlier size of 4 and stayed.
    stream.SetSize(1);
    EXPECT_EQ(stream.GetPosition(), 1);
    stream.SetSize(-1);
    EXPECT_EQ(stream.GetSize(), 1);
}

TEST(TMemoryStream, RefusesPositionsOutsideItsRange) {
    TMemoryStream stream;
    stream.Write("abc", 3);
    EXPECT_EQ(stream.Seek(-4, soFromCurrent), -1);
    EXPECT_EQ(stream.Seek(0, 7), -1);
    EXPECT_EQ(stream.GetPosition(), 3);
    ASSERT_EQ(stream.Seek(std::numeric_limits<int32_t>::max(), soFromBeginning), std::numeric_limits<int32_t>::max());
    // The largest int32 is a valid position, but one more byte would push the end out of range, so
    // nothing is stored.
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_EQ(stream.GetSize(), 3);
}

}  // namespace
