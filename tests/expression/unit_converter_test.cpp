/*
 * Checks how unit expressions become conversion factors. Definition text is parsed into groups of
 * units and a list of prefixes, operands are rewritten over the fundamental units, and the
 * quotient of the two rewritten expressions is evaluated as one statement. The fixture gives its
 * tests the same freshly parsed definitions, while the bare tests set up their own converter.
 * Lookups and factor calls leave traces in lastGroup, lastStatement and errorFlag, so the order of
 * calls within a test matters.
 */
#include "expression/unit_converter.h"

#include "platform/text/codepage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Windows-1251 bytes of a UTF-8 literal.
qx W(const char* utf8) { return qx(cp1251::FromUtf8(utf8).c_str()); }

std::string S(const qx& text) { return text.ToAnsiString().str(); }

// A unit whose f is its own name, such as m, s or kg, is fundamental, and the other formulas are
// written over these. Tests rely on the order of the entries, on the total of 11 units and on nm
// having no rus. The first line of the literal is a comment that the parser has to skip.
constexpr const char* kDefinitions = R"(
// Length, time and force, with the prefixes kilo and milli.
GROUP{ name='Length';
  UNIT{ rus='м'; f='m'; info='metre'; } m;
  UNIT{ rus='км'; f='1000*m'; } km;
  UNIT{ rus='см'; f='0.01*m'; } cm;
  UNIT{ rus='дюйм'; f='0.0254*m'; } in;
  UNIT{ f='1E-9*m'; } nm;
} length;
GROUP{ name='Time';
  UNIT{ rus='с'; f='s'; } s;
  UNIT{ rus='ч'; f='3600*s'; } h;
  UNIT{ rus='мин'; f='60*s'; } min;
} time;
GROUP{ name='Force';
  UNIT{ f='kg'; } kg;
  UNIT{ rus='кгс'; f='9.80665*kg'; } kgf;
  UNIT{ f='kg/(m*s*s)'; } Pa;
} force;
PREFIX{ e=3; rus='к'; } k;
PREFIX{ e=-3; rus='м'; } m;
)";

struct UnitConverter : testing::Test {
    UnitConverter() { converter.ParseText(W(kDefinitions)); }
    vUnitConverter converter;
};

TEST(UnitConverterBare, CelsiusAndFahrenheitNeedNoDefinitions) {
    vUnitConverter converter;
    converter.errorFlag = true;
    converter.lastStatement = "kept";
    // This pair is answered without touching the converter's state: the flag and the statement set
    // beforehand survive, and 9/5 and 5/9 come back with no definitions loaded.
    EXPECT_EQ(converter.GenerateCoeff("C", "F"), 1.8);
    EXPECT_EQ(converter.GenerateCoeff("F", "C"), 0.5555555555555556);
    EXPECT_TRUE(converter.errorFlag);
    EXPECT_EQ(S(converter.lastStatement), "kept");
}

TEST(UnitConverterBare, EmptyExpressionsGiveOne) {
    vUnitConverter converter;
    // Each empty side turns into 1, so the statement divides 1 by 1.
    EXPECT_EQ(converter.GenerateCoeff("", ""), 1);
    EXPECT_EQ(S(converter.lastStatement), "__coefficient=(1)/(1);");
    EXPECT_FALSE(converter.errorFlag);
}

TEST_F(UnitConverter, DefinitionsAreReadInOrder) {
    ASSERT_EQ(converter.groups.GetCount(), 3);
    EXPECT_EQ(converter.groups[0]->name, AnsiString("Length"));
    vUnitConverter::vUnit* m = converter.groups[0]->units[0];
    EXPECT_EQ(m->name, AnsiString("m"));
    EXPECT_EQ(m->rus, W("м"));
    EXPECT_EQ(S(m->info), "metre");
    EXPECT_EQ(S(converter.groups[0]->units[4]->rus), "");
    ASSERT_EQ(converter.prefixes.GetCount(), 2);
    EXPECT_EQ(converter.prefixes[1]->e, -3);

    FOBJLIST<qx> list;
    list.AddCopy(qx("first"));
    converter.CreateListOfUnits(list);
    // The entry already in the list stays, and each of the 11 units adds two more, rus before
    // name, even where rus is empty.
    ASSERT_EQ(list.GetCount(), 1 + 2 * 11);
    EXPECT_EQ(S(*list[1]), S(W("м")));
    EXPECT_EQ(S(*list[2]), "m");
}

TEST_F(UnitConverter, LaterDefinitionsReplaceAndMoveToTheEnd) {
    ASSERT_NE(converter.FindUnit("h"), nullptr);
    // A successful lookup also records the group that holds the unit; h is in the second one.
    EXPECT_EQ(converter.lastGroup, converter.groups[1]);
    // The new Time group replaces the old one and goes last, so Force moves up to index 1 and Time
    // sits at 2. Inside it the second s displaces the first, leaving x and then s. Prefix k
    // likewise moves behind m, and the unknown keyword OTHER adds no group.
    converter.ParseText("GROUP{ name='Time'; U{f='s';}s; U{f='2*s';}x; U{f='60*s';}s; } t; "
                        "PREFIX{e=6;}k; OTHER{name='Length';}skipped;");
    EXPECT_EQ(converter.lastGroup, nullptr) << "its group was destroyed";
    ASSERT_EQ(converter.groups.GetCount(), 3);
    const vUnitConverter::vGroup* time = converter.groups[2];
    EXPECT_EQ(time->name, AnsiString("Time"));
    ASSERT_EQ(const_cast<vUnitConverter::vGroup*>(time)->units.GetCount(), 2);
    EXPECT_EQ(const_cast<vUnitConverter::vGroup*>(time)->units[1]->f, qx("60*s"));
    EXPECT_EQ(converter.FindUnit("h"), nullptr);
    ASSERT_EQ(converter.prefixes.GetCount(), 2);
    EXPECT_EQ(converter.prefixes[1]->name, AnsiString("k"));
    EXPECT_EQ(converter.prefixes[1]->e, 6);
}

TEST_F(UnitConverter, LookupByNameOrRussianName) {
    vUnitConverter::vUnit* kgf = converter.FindUnit(W("кгс"));
    ASSERT_NE(kgf, nullptr);
    EXPECT_EQ(kgf->name, AnsiString("kgf"));
    EXPECT_EQ(converter.lastGroup, converter.groups[2]);
    EXPECT_EQ(converter.FindUnit("kgf"), kgf);
    EXPECT_EQ(converter.FindUnit("KGF"), nullptr);
    EXPECT_EQ(converter.FindUnit(""), nullptr) << "the empty Russian name of nm";
}

TEST_F(UnitConverter, OperandsAreRewrittenOverFundamentals) {
    vUnitConverter::vUnit* found = nullptr;
    struct Case {
        qx operand;
        std::string expected;
        const char* unit;
    };
    // In "min" the prefix m is split off first and the rest is found as the unit in, giving 10^-3
    // * 0.0254 instead of the 60*s of the whole unit. "h" has no prefix to split and is found
    // whole. Operands that resolve to no unit come back unchanged.
    const Case cases[] = {
        {"km", "((10^3)*m)", "m"},            // prefixes come before whole names
        {"min", "((10^-3)*0.0254*m)", "in"},
        {W("кс"), "((10^3)*s)", "s"},        // Russian prefix form
        {"ks", "((10^3)*s)", "s"},
        {"h", "(3600*s)", "h"},
        {"k", "k", nullptr},  // a prefix alone
        {"12", "12", nullptr},
        {"x", "x", nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a unit left from the previous one cannot decide the
        // check.
        found = nullptr;
        EXPECT_EQ(S(converter.ReplaceToFundamentals(c.operand, &found)), c.expected) << S(c.operand);
        if (c.unit) {
            ASSERT_NE(found, nullptr) << S(c.operand);
            EXPECT_EQ(found->name, AnsiString(c.unit));
        } else {
            EXPECT_EQ(found, nullptr) << S(c.operand);
        }
    }
}

TEST_F(UnitConverter, ExpressionsKeepOperatorsAndEmptyOperands) {
    EXPECT_EQ(S(converter.ConvertUnitSeqToFundamental("")), "");
    EXPECT_EQ(S(converter.ConvertUnitSeqToFundamental("h/(s)")), "(3600*s)/((s))");
    EXPECT_EQ(S(converter.ConvertUnitSeqToFundamental("-h*2+")), "-(3600*s)*2+");
    // The replacement keeps its own brackets, so the exponent applies to the whole of 3600*s, and
    // a further pair around the power makes it a single divisor.
    EXPECT_EQ(S(converter.ConvertUnitSeqToFundamental("m/h^2")), "(m)/((3600*s)^2)");
    EXPECT_EQ(S(converter.ConvertUnitSeqToFundamental("m*s^-2")), "(m)*((s)^-2)");
}

TEST_F(UnitConverter, FactorsBetweenExpressions) {
    struct Case {
        qx from, to;
        double expected;
    };
    const Case cases[] = {
        {"km", "m", 1000},
        {"m", "km", 0.001},
        {"h", "s", 3600},
        {"h", W("мин"), 60},
        {"km/h^2", "m/s^2", 1000.0 / (3600.0 * 3600.0)},
        {W("кгс/см^2"), "Pa", 98066.5},
        {W("км/ч"), "m/s", 1000.0 / 3600.0},
        {"nm", "km", 1e-12},
        {"s", "h", 1.0 / 3600.0},
    };
    for (const Case& c : cases) {
        const double k = converter.GenerateCoeff(c.from, c.to);
        // Allows an error no larger than the gap to the next larger double. This form of the bound
        // needs a positive expected value.
        EXPECT_LE(std::fabs(k - c.expected), std::nextafter(c.expected, 2 * c.expected) - c.expected)
            << S(c.from) << " -> " << S(c.to) << " = " << k;
        EXPECT_FALSE(converter.errorFlag) << S(c.from);
    }
    converter.GenerateCoeff("km", "m");
    EXPECT_EQ(S(converter.lastStatement), "__coefficient=(((10^3)*m))/((m));");
}

TEST(UnitConverterBare, AUnitAndAPrefixedUnitGiveTheSameFactors) {
    struct Case {
        const char* definitions;
        const char* rewritten;
    };
    // With no prefix k, km is found whole; with no unit km, it is split into k and m. The
    // rewritten texts differ, yet both give 1000.
    const Case cases[] = {
        {"GROUP{name='L'; U{f='m';}m; U{f='1000*m';}km;}g;", "(1000*m)"},
        {"GROUP{name='L'; U{f='m';}m;}g; PREFIX{e=3;}k;", "((10^3)*m)"},
    };
    for (const Case& c : cases) {
        vUnitConverter converter;
        converter.ParseText(c.definitions);
        EXPECT_EQ(S(converter.ConvertUnitSeqToFundamental("km")), c.rewritten);
        EXPECT_EQ(converter.GenerateCoeff("km", "m"), 1000);
        EXPECT_EQ(converter.GenerateCoeff("m", "km"), 0.001);
    }
}

TEST_F(UnitConverter, UnknownOperandsMakeExpressionsInvalid) {
    EXPECT_TRUE(converter.IsUnitExprValid("m/s"));
    EXPECT_TRUE(converter.IsUnitExprValid(W("кгс/см^2")));
    // An unknown operand gives the factor 0 together with a raised errorFlag.
    EXPECT_EQ(converter.GenerateCoeff("m/parsec", "m"), 0);
    EXPECT_TRUE(converter.errorFlag);
    EXPECT_FALSE(converter.IsUnitExprValid("m/parsec"));
    EXPECT_FALSE(converter.IsUnitExprValid("m/(s"));
    EXPECT_EQ(converter.GenerateCoeff("m", "m"), 1);
    EXPECT_FALSE(converter.errorFlag) << "each factor starts clean";
}

TEST(UnitConverterBare, UnitsBeyondTheEngineTableGiveNoFactor) {
    // Two variable slots per unit; the table holds 500 and the result needs one of them.
    auto definitions = [](int units) {
        std::string text = "GROUP{name='many';";
        for (int i = 0; i < units; ++i) text += "U{rus='r" + std::to_string(i) + "';f='1';}u" + std::to_string(i) + ";";
        return qx((text + "}g;").c_str());
    };
    vUnitConverter fits;
    // 249 units take 498 slots and the result one more, 499 of 500. The 251 units below would need
    // 502 even before the result.
    fits.ParseText(definitions(249));
    EXPECT_EQ(fits.GenerateCoeff("u0", "u248"), 1);
    EXPECT_FALSE(fits.errorFlag);

    vUnitConverter full;
    full.ParseText(definitions(251));
    EXPECT_EQ(full.GenerateCoeff("u0", "u1"), 0);
    EXPECT_TRUE(full.errorFlag);
}

}  // namespace
