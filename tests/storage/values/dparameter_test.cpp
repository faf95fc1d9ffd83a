/*
 * Checks a parameter's description in three roles: read from a text block, used to convert numbers
 * to and from raw memory, and written back as text. The type field drives the conversion, deciding
 * how many bytes are touched and how they are read. Text and fields must agree in both directions,
 * so defaults are left out when writing and filled in when reading.
 */
#include "storage/values/dparameter.h"

#include "storage/texts/struct_txt_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

DParameter Defined(const char* text) {
    StructTXTReader reader;
    reader.ParseText(text, true, false, true);
    DParameter p;
    // Only the first block of the text is used; a text without blocks gives a parameter with its
    // defaults.
    if (reader.children.GetCount() > 0) p.Define(*reader.children[0]);
    return p;
}

TEST(DParameter, DefinesFromABlock) {
    const DParameter p = Defined(
        "PARAMETER{type='INT32';size=4;unit='V';visUnit='mV';visMask='0.0';info='i';visual='v';attrib='a';"
        "valid='ok';canbeInterpolated='False';} U;");
    EXPECT_EQ(p.name, "U");
    EXPECT_EQ(p.type, QX::INT32);
    EXPECT_EQ(p.size, 4);
    EXPECT_EQ(p.unit, "V");
    EXPECT_EQ(p.visUnit, "mV");
    EXPECT_EQ(p.visMask, "0.0");
    EXPECT_EQ(p.info, "i");
    EXPECT_EQ(p.visual, "v");
    EXPECT_EQ(p.attrib, "a");
    EXPECT_EQ(p.valid, "ok");
    EXPECT_FALSE(p.canbeInterpolated);

    const DParameter bare = Defined("PARAMETER{x=1;} P;");
    // -1 is the code of DEFAULTTYPE, so a block that names no type differs from INT8, whose code
    // is 0.
    EXPECT_EQ(bare.type, -1);
    EXPECT_EQ(bare.size, 0);
    EXPECT_EQ(bare.unit, "");
    EXPECT_TRUE(bare.canbeInterpolated);

    // The flag is true when absent, but a value that is present has to spell it out: '1' counts as
    // false.
    EXPECT_FALSE(Defined("P{canbeInterpolated='1';} p;").canbeInterpolated);
    EXPECT_TRUE(Defined("P{canbeInterpolated='True';} p;").canbeInterpolated);
    EXPECT_EQ(Defined("P{type=DOUBLE;} p;").type, QX::DOUBLE);
}

TEST(DParameter, ConvertsValuesByKind) {
    struct Case {
        QX::vTYPES type;
        long double x;
        long double back;
        uint64_t bits;  // the low bytes written, little-endian
        int width;
    };
    // Fractions are cut toward zero (-2.7 gives -2) and numbers too large for UINT8 wrap (300 -
    // 256 = 44). UINT64 is read back through a signed type, so 2^63 returns negative. The
    // fixed-point kinds store the number times 65536: 1.5 becomes 98304.
    const Case cases[] = {
        {QX::INT8, -5, -5, 0xFB, 1},
        {QX::UINT8, 300, 44, 44, 1},
        {QX::INT16, -2.7L, -2, 0xFFFE, 2},
        {QX::UINT16, 65535, 65535, 0xFFFF, 2},
        {QX::INT32, -100000, -100000, 0xFFFE7960, 4},
        {QX::UINT32, 4000000000.0L, 4000000000.0L, 4000000000u, 4},
        {QX::INT64, -1, -1, UINT64_MAX, 8},
        {QX::UINT64, 9223372036854775808.0L, -9223372036854775808.0L, 0x8000000000000000u, 8},
        {QX::FIXFLOAT, 1.5L, 1.5L, 98304, 4},
        {QX::SFIXFLOAT, -0.5L, -0.5L, 0xFFFF8000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QX::GetNameOfType(c.type).str());
        DParameter p;
        p.type = c.type;
        uint8_t mem[16] = {};
        p.SetAsFloat(mem, c.x);
        uint64_t bits = 0;
        for (int i = 0; i < c.width; ++i) bits |= static_cast<uint64_t>(mem[i]) << (8 * i);
        EXPECT_EQ(bits, c.bits);
        // The byte just past the type's width must stay zero, since in a packed record it would
        // belong to the next value.
        EXPECT_EQ(mem[c.width], 0);
        EXPECT_EQ(p.GetAsFloat(mem), c.back);
    }

    DParameter p;
    for (QX::vTYPES type : {QX::FLOAT, QX::DOUBLE, QX::LDOUBLE}) {
        p.type = type;
        uint8_t mem[16] = {};
        // 0.375 is 3/8, exact in each binary format, so the comparison needs no tolerance.
        p.SetAsFloat(mem, 0.375L);
        EXPECT_EQ(p.GetAsFloat(mem), 0.375L);
    }
    p.type = QX::STRING;
    uint8_t untouched[4] = {1, 2, 3, 4};
    // A type without a numeric form ignores the write and leaves the memory as it was.
    p.SetAsFloat(untouched, 7);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(p.GetAsFloat(nullptr), 0);
    p.type = QX::INT32;
    uint8_t huge[8] = {};
    p.SetAsFloat(huge, 1e30L);
    // The lowest byte of the largest INT32, 0x7FFFFFFF, is 0xFF; that of the smallest, 0x80000000,
    // would be 0.
    EXPECT_EQ(huge[0], 0xFF);
}

TEST(DParameter, WritesItsDefinitionBackAsText) {
    DParameter p;
    p.name = "U";
    p.type = QX::DOUBLE;
    p.size = 8;
    EXPECT_EQ(p.GetBodyDef(";"), "type=DOUBLE;size=8;");
    p.canbeInterpolated = false;
    // The flag is written only when false, because true is what reading assumes when it is absent.
    EXPECT_EQ(p.GetBodyDef(";"), "type=DOUBLE;size=8;canbeInterpolated=false;");
    p.canbeInterpolated = true;
    p.unit = "V";
    p.valid = "x>0";
    const AnsiString text = p.GetBodyAsTextStruct(";");
    EXPECT_EQ(text, "PARAMETER{type=DOUBLE;size=8;unit='V';valid='x>0';}U");

    // The written block ends at its name without a separator, so one is added before it is parsed.
    const DParameter back = Defined((text + ";").c_str());
    EXPECT_EQ(back.GetBodyAsTextStruct(";"), text);

    p.info = "it's";
    EXPECT_NE(Defined((p.GetBodyAsTextStruct(";") + ";").c_str()).info, "it's");

    DParameter copy;
    p.id = 7;
    p.reserved[3] = 9;
    EXPECT_TRUE(copy.Assign(p));
    EXPECT_EQ(copy.GetBodyAsTextStruct(";"), p.GetBodyAsTextStruct(";"));
    EXPECT_EQ(copy.reserved[3], 9);
    // Assign copies the description and the reserved bytes, but each object keeps its own id.
    EXPECT_EQ(copy.id, 0);
}

}  // namespace
