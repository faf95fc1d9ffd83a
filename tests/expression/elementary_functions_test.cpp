/*
 * Checks the six functions that FillFunctionLibByElementary registers. One test runs them as
 * parsed expressions and compares the kind, number and text of each result. The other calls them
 * directly with a wrong argument count and compares the messages. In both, the library must be
 * filled before a name is looked up.
 */
#include "expression/elementary_functions.h"
#include "expression/fast_math_parser.h"
#include "platform/vcl/core/exception.h"

#include <gtest/gtest.h>

namespace {

TEST(ElementaryFunctions, Results) {
    SFastMathParser parser;
    FillFunctionLibByElementary(&parser.localFunctions);
    // The text '1' equals the number 1, while 'a' and 'A' differ. IFINRANGE takes its bounds in
    // either order and includes both. IFSMALLER and IFGREATER are strict, so 2 against 2 picks the
    // last argument.
    struct Case {
        const char* text;
        uint8_t kind;
        long double value;
        const char* resultText;
    } cases[] = {
        {"IFEQUAL(1,1.0,'yes','no')", meText, 0, "yes"},
        {"IFEQUAL('1',1,2,3)", meNumber, 2, ""},
        {"IFEQUAL('a','A',2,3)", meNumber, 3, ""},
        {"IFINRANGE(5,10,1,7,8)", meNumber, 7, ""},
        {"IFINRANGE(10,1,10,7,8)", meNumber, 7, ""},
        {"IFINRANGE(11,1,10,7,8)", meNumber, 8, ""},
        {"IFSMALLER(2,2,7,8)", meNumber, 8, ""},
        {"IFSMALLER(1,2,7,8)", meNumber, 7, ""},
        {"IFGREATER(3,2,7,8)", meNumber, 7, ""},
        {"IFGREATER(2,2,7,8)", meNumber, 8, ""},
        {"Max(2,3)", meNumber, 3, ""},
        {"Min('5',3)", meNumber, 3, ""},
    };
    for (const Case& c : cases) {
        const VARCONTAINER r = parser.Exec(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.text, AnsiString(c.resultText)) << c.text;
    }
    EXPECT_THROW(parser.Exec("max(2,3)"), Exception);  // names are case-sensitive
}

TEST(ElementaryFunctions, CountMessages) {
    UserFuncContainer library;
    FillFunctionLibByElementary(&library);
    FillFunctionLibByElementary(&library);  // replaces, never duplicates
    // highest is the last index, so 5 means six functions after two fills.
    EXPECT_EQ(library.container->highest, 5);
    const char* messages[][2] = {
        {"IFEQUAL", "IFEQUAL, param count must be 4"},   {"IFINRANGE", "IFINRANGE,param count must be 5"},
        {"IFSMALLER", "IFSMALLER,param count must be 4"}, {"IFGREATER", "IFGREATER, param count must be 4"},
        {"Max", "Max,param count must be 2"},             {"Min", "Min,param count must be 2"},
    };
    for (const auto& m : messages) {
        SMathFunction* f = library.FindByName(m[0]);
        ASSERT_NE(f, nullptr);
        // None of the six takes three arguments, so each count check fails. The argument pointer
        // is null, so the check has to come before an argument is read. Calc still returns true
        // and leaves the message as its result.
        f->argCount = 3;
        VARCONTAINER r;
        EXPECT_TRUE(f->Calc(r, nullptr));
        EXPECT_EQ(r.kind, meText);
        EXPECT_EQ(r.text, AnsiString(m[1]));
    }
}

}  // namespace
