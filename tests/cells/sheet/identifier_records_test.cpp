/*
 * Checks the record that pairs a floating-point identifier with two integers, and how its parts
 * are joined into one text.
 */
#include "cells/sheet/identifier_records.h"

#include "platform/vcl/core/sys_utils.h"

#include <gtest/gtest.h>

namespace {

vCustomHolder Holder(double id, int32_t first, int32_t second) {
    vCustomHolder holder;
    holder.id = id;
    holder.first = first;
    holder.second = second;
    return holder;
}

TEST(IdentifierRecords, HolderTextJoinsIdentifierAndIntegers) {
    EXPECT_EQ(Holder(2.5, 7, 12).GetIDAsString(";"), AnsiString("2.5;7;12"));
    EXPECT_EQ(Holder(0, 0, 0).GetIDAsString(";"), AnsiString("0;0;0"));
    // A fraction below one loses its leading zero, so 0.5 is written as ".5".
    EXPECT_EQ(Holder(0.5, -3, 2147483647).GetIDAsString(", "), AnsiString(".5, -3, 2147483647"));
}

TEST(IdentifierRecords, DecimalPointFollowsTheProcessSeparator) {
    DecimalSeparator = ',';
    const AnsiString text = Holder(2.5, 7, 12).GetIDAsString(";");
    // The separator is shared by the whole process, so it is put back before the check for the
    // sake of later tests.
    DecimalSeparator = '.';
    EXPECT_EQ(text, AnsiString("2,5;7;12"));
}

TEST(IdentifierRecords, NewRecordHasBothIntegersZero) {
    const IDSTR record(4.25);
    EXPECT_EQ(record.id, 4.25);
    EXPECT_EQ(record.first, 0);
    EXPECT_EQ(record.second, 0);
}

}  // namespace
