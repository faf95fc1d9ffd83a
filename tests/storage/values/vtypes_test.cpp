/*
 * Holds the value types' codes, names, sizes and classes against one table, so a change to any of
 * them shows up here. Each row is checked in both directions, from code to name and from name to
 * code. A second test covers what lies outside the table, where the lookups answer with a fallback
 * instead of failing.
 */
#include "storage/values/vtypes.h"

#include <gtest/gtest.h>

namespace {

struct TypeRow {
    int code;
    const char* name;
    int size;
    bool integer, resource, isVirtual;
};

// The codes run from -2 to 28 without gaps. Size 0 marks the types without a fixed size, such as
// STRING, so code that multiplies by the size must treat them apart. Each virtual type is also a
// resource type, but not the reverse: INDEXTABLE is a resource only. The fixed-point types take 4
// bytes yet don't count as integers.
constexpr TypeRow kTable[] = {
    {-2, "NODETYPE", 1, false, false, false},
    {-1, "DEFAULTTYPE", 1, false, false, false},
    {0, "INT8", 1, true, false, false},
    {1, "INT16", 2, true, false, false},
    {2, "INT32", 4, true, false, false},
    {3, "INT64", 8, true, false, false},
    {4, "FLOAT", 4, false, false, false},
    {5, "DOUBLE", 8, false, false, false},
    {6, "LDOUBLE", 10, false, false, false},
    {7, "STRING", 0, false, false, false},
    {8, "RANGE", 1, false, false, false},
    {9, "LIST", 1, false, false, false},
    {10, "DATE", 1, false, false, false},
    {11, "TIME", 1, false, false, false},
    {12, "DFILEBODY", 0, false, false, false},
    {13, "DFILEINF", 1, false, false, false},
    {14, "ADDRESS", 1, false, true, true},
    {15, "RESDESCRIPTION", 1, false, true, false},
    {16, "RESJUMP", 1, false, true, true},
    {17, "RESSTOP", 1, false, true, true},
    {18, "DFILEBODYCOMPRESSED", 0, false, false, false},
    {19, "UINT8", 1, true, false, false},
    {20, "UINT16", 2, true, false, false},
    {21, "UINT32", 4, true, false, false},
    {22, "UINT64", 8, true, false, false},
    {23, "RESBACKJUMP", 1, false, true, true},
    {24, "INDEXTABLE", 1, false, true, false},
    {25, "FIXFLOAT", 4, false, false, false},
    {26, "SFIXFLOAT", 4, false, false, false},
    {27, "WELL", 4, false, false, false},
    {28, "VERSION", 2, false, false, false},
};

TEST(ValueTypes, EveryCodeHasItsNameSizeAndClasses) {
    for (const TypeRow& row : kTable) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QX::GetNameOfType(row.code), AnsiString(row.name));
        EXPECT_EQ(QX::GetTypeNum(row.name), row.code);
        EXPECT_EQ(QX::FixSizeOf(row.code), row.size);
        EXPECT_EQ(QX::IsIntegerType(row.code), row.integer);
        EXPECT_EQ(QX::IsResourceType(row.code), row.resource);
        EXPECT_EQ(QX::IsVirtualType(row.code), row.isVirtual);
        // STRING is the only textual type, so the table needs no column for it.
        EXPECT_EQ(QX::IsTextualType(row.code), row.code == QX::STRING);
    }
}

// Names must match exactly, in case and without blanks around them. An unknown name gives -1,
// which is also the code of DEFAULTTYPE, so the result can't tell the two apart.
TEST(ValueTypes, UnknownNamesAndCodes) {
    for (const char* name : {"", "int8", " INT8", "INT8 ", "BOGUS"})
        EXPECT_EQ(QX::GetTypeNum(name), -1) << '"' << name << '"';
    const AnsiString unknown("\xCD\xC5\xC8\xC7\xC2\xC5\xD1\xD2\xCD\xDB\xC9 \xD2\xC8\xCF (");
    // 29 and -3 are the nearest codes outside the table on either side; the text includes the
    // number in decimal.
    EXPECT_EQ(QX::GetNameOfType(29), unknown + "29)");
    EXPECT_EQ(QX::GetNameOfType(-3), unknown + "-3)");
    // An unknown code has size 1, not 0, so it isn't mistaken for a type without a fixed size.
    EXPECT_EQ(QX::FixSizeOf(100), 1);
    EXPECT_FALSE(QX::IsIntegerType(100));
}

}  // namespace
