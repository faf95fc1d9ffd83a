/*
 * Expressions go in as text, and what comes back is a number, a text value or an exception
 * carrying a message. Most tests go through a helper that builds a new parser for one expression,
 * while those needing functions or variables keep their own parser, add to its library or override
 * its variable lookup. DecimalSeparator, GlobalParseCurrentError and GlobalFunctionLibrary are
 * shared by the whole process, so a test that depends on one sets it first, and a changed
 * separator or an added global function is undone before the test ends.
 */
#include "platform/vcl/core/sys_utils.h"
#include "expression/fast_math_parser.h"
#include "platform/vcl/core/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The sign and exponent field and the mantissa of an extended real.
struct Bits {
    uint16_t exponent;
    uint64_t mantissa;
};

// Relies on the x87 extended layout: eight mantissa bytes, then two bytes of sign and exponent.
// The padding that fills up a long double is not copied, so its contents cannot disturb a
// comparison.
Bits BitsOf(long double x) {
    Bits b{};
    std::memcpy(&b.mantissa, &x, 8);
    std::memcpy(&b.exponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return b;
}

// Builds a new parser for the call, so no local function or variable carries over from one
// expression to the next. A parse error leaves as an exception for the test to catch.
long double Eval(const char* text) {
    SFastMathParser parser;
    return parser.Exec(text).GetAsExtended();
}

// The table fixes how operators group. Powers run left to right, so 2^3^2 is (2^3)^2 = 64 and not
// 2^9 = 512. 3>2+1 is (3>2)+1 = 2. A lower-case e is no exponent mark, so 1e-5 comes out as 1-5 =
// -4, while 1E-5 is 0.00001. Halves round upwards: 2.5 gives 3 and -2.5 gives -2. $FFFFFFFF is
// read as a signed 32-bit number, hence -1.
TEST(FastMathParser, Numbers) {
    struct Case {
        const char* text;
        long double result;
    } cases[] = {
        {"2+3*4", 14}, {"2*3^2", 36}, {"2^3^2", 64}, {"2^3*2", 16}, {"-2^2", -4}, {"(-2)^2", 4}, {"2*-3", -6},
        {"1<2", 1}, {"1+2>2", 1}, {"3>2+1", 2}, {"5!3", 0}, {"5!0", 1}, {"2<=2", 1}, {"3>=4", 0}, {"1!=2", 1},
        {"'ab'='ab'", 1}, {"'ab'!='ab'", 0}, {"'ab'<'cd'", 0}, {"s i n ( 0 )", 0},
        {"$1F", 31}, {"0x1F", 31}, {"$F", 15}, {"$FFFFFFFF", -1}, {"1.E+5", 100000}, {"1E-5", 0.00001L},
        {"1e-5", -4}, {".5", 0.5}, {"1.", 1},
        {"int(-2.7)", -2}, {"round(2.5)", 3}, {"round(-2.5)", -2}, {"trunc(-2.7)", -2}, {"frac(-2.75)", -0.75},
        {"trunc(3E9)", 3000000000.0L}, {"int(3E9)", 3000000000.0L}, {"not(3E9)", 0},
        {"sign(0)", 0}, {"sign(-3)", -1}, {"not(0.5)", 1}, {"not(2)", 0}, {"acos(2)", 0}, {"acos(1)", 0},
        {"abs(-2)", 2}, {"sqrt(16)", 4}, {"sqr(3)", 9}, {"ln(1)", 0}, {"log10(100)", 2}, {"exp(0)", 1},
        {"E", std::exp(1.0L)},
    };
    for (const Case& c : cases) {
        try {
            // The comparison is exact, with no tolerance, so a change in how a result is rounded
            // shows up here.
            EXPECT_EQ(Eval(c.text), c.result) << c.text;
        } catch (const Exception& e) {
            // An exception becomes a failure of its own row, and the remaining rows still run.
            ADD_FAILURE() << c.text << ": " << e.Message.c_str();
        }
    }
}

// Pi is expected with the precision of a double: the low bits of the 64-bit mantissa are zero.
// Exponent 0x4000 stands for a factor of 2, and 0x3FFF for 1, so pi and half pi share one mantissa
// and differ just in the exponent.
TEST(FastMathParser, ConstantsBitExact) {
    const Bits pi = BitsOf(Eval("PI"));
    EXPECT_EQ(pi.exponent, 0x4000);
    EXPECT_EQ(pi.mantissa, 0xC90FDAA22168C000u);
    // An argument above 1 gives the same half pi as 1 itself, without an error.
    for (const char* text : {"asin(2)", "asin(1)"}) {
        const Bits half = BitsOf(Eval(text));
        EXPECT_EQ(half.exponent, 0x3FFF) << text;
        EXPECT_EQ(half.mantissa, 0xC90FDAA22168C000u) << text;
    }
    EXPECT_EQ(Eval("asin(-1)"), -Eval("asin(1)"));
    EXPECT_NEAR(static_cast<double>(Eval("acos(-1)")), 3.141592653589793, 1e-15);
    EXPECT_NEAR(static_cast<double>(Eval("asin(0.5)")), std::asin(0.5), 1e-15);
}

TEST(FastMathParser, Texts) {
    SFastMathParser parser;
    VARCONTAINER r = parser.Exec("'ab'+'cd'");
    EXPECT_EQ(r.kind, meText);
    EXPECT_EQ(r.text, AnsiString("abcd"));
    // Blanks inside quotes survive, whereas those outside are dropped, as in the "s i n ( 0 )" row
    // of Numbers.
    r = parser.Exec("'a b'");
    EXPECT_EQ(r.text, AnsiString("a b"));
    // Dividing by a plain zero throws nothing: the message comes back as the text result. A
    // divisor that itself fails, such as foo in 1/foo, does throw, as the Errors table shows.
    r = parser.Exec("1/0");
    EXPECT_EQ(r.kind, meText);
    EXPECT_EQ(r.text, AnsiString("Division by zerro"));
}

// An unknown identifier is quoted from where reading stopped, cut to 20 characters: the alphabet
// ends at t. Names are case-sensitive, so SIN is unknown. An error inside a divisor is reported as
// the division error, which hides the sqrt or identifier message beneath it.
TEST(FastMathParser, Errors) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"SIN(0)", "#Unknown identifier: SIN(0)..."},
        {"", "#Unknown identifier: ..."},
        {"2*-x", "#Unknown identifier: -x..."},
        {"PI>3", "#Unknown identifier: PI>3..."},
        {"2(3)", "#Unknown identifier: 2(3)..."},
        {"$", "#Unknown identifier: $..."},
        {"abcdefghijklmnopqrstuvwxyz", "#Unknown identifier: abcdefghijklmnopqrst..."},
        {"(1+2", "#Missed )."},
        {"1+2)", "#Missed )."},
        {"sin(1", "#Missed )."},
        {"(1)2", "#Syntax error."},
        {"1/foo", "#Divide by zerro."},
        {"1/sqrt(-1)", "#Divide by zerro."},
        {"sqrt(-1)", "#Error sqrt."},
        {"ln(0)", "#Error log ."},
        {"log10(-1)", "#Error log ."},
    };
    for (const Case& c : cases) {
        // The global message outlives a parser, so it is emptied first. Otherwise a message left
        // by the preceding row could satisfy the check below.
        GlobalParseCurrentError = "";
        try {
            Eval(c.text);
            // Reached just when no exception came, which is a failure for these texts.
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, AnsiString(c.message)) << c.text;
            EXPECT_EQ(GlobalParseCurrentError, AnsiString(c.message)) << c.text;
        }
    }
}

// Eight hexadecimal digits are accepted in Numbers, but nine are refused here even where leading
// zeros keep the value small. These errors come from the number conversion and leave
// GlobalParseCurrentError as it was, unlike the messages in Errors.
TEST(FastMathParser, HexadecimalConversionErrorsKeepTheLastMessage) {
    for (const char* text : {"0x1x", "$123456789", "$000000001", "0x00000000F"}) {
        GlobalParseCurrentError = "earlier";
        try {
            Eval(text);
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            // The 0x form is reported without its leading zero: 0x1x appears as 'x1x'. The $ form
            // is reported whole.
            const std::string number = text[0] == '0' ? text + 1 : text;
            EXPECT_EQ(e.Message, AnsiString(("'" + number + "' is not a valid integer value").c_str()));
            EXPECT_EQ(GlobalParseCurrentError, AnsiString("earlier"));
        }
    }
}

// The two bytes lie above 0x7F, so they are negative where char is signed. They have to be taken
// as letters and reach the message unchanged.
TEST(FastMathParser, CyrillicLettersAreIdentifiers) {
    try {
        Eval("\xE0\xE1");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, AnsiString("#Unknown identifier: \xE0\xE1..."));
    }
}

// f(a, b) = a + b, recording the arguments of each call.
class Sum : public SMathFunction {
public:
    // A sign of 1 gives a + b and -1 gives a - b. The subtracting form depends on the order of its
    // arguments, so swapped or overwritten ones show in the result.
    Sum(const char* name, int sign) : sign(sign) {
        SetName(name);
        argCount = 2;
    }
    bool Calc(VARCONTAINER& result, SFastMathParser*) override {
        result = VARCONTAINER(args[0].GetAsExtended() + sign * args[1].GetAsExtended());
        return true;
    }
    int sign;
};

TEST(FastMathParser, UserFunctions) {
    SFastMathParser parser;
    parser.localFunctions.AddFunction(new Sum("f", 1));
    parser.localFunctions.AddFunction(new Sum("g", -1));
    EXPECT_EQ(parser.Exec("f(1)+5").GetAsExtended(), 6);  // the second argument is what follows ")"
    // The inner call leaves the outer call's first argument alone.
    EXPECT_EQ(parser.Exec("g(10,g(5,1))").GetAsExtended(), 6);
    // The inner calls give 7-2 = 5 and 1+1 = 2, so the outer one adds up to 7. Here f is entered
    // again while its own arguments are still being gathered.
    EXPECT_EQ(parser.Exec("f(g(7,2),f(1,1))").GetAsExtended(), 7);
    // Found in the global libraries after the parser's own.
    auto* global = new Sum("h", 1);
    GlobalFunctionLibrary.AddFunction(global);
    // GetFormulaValue is not given the local parser, so h can be found just through the global
    // library.
    EXPECT_EQ(GetFormulaValue("h(2,3)"), 5);
    // With both global libraries set to null the same parser no longer finds h, and the call ends
    // as an unknown identifier.
    parser.SetGlobalFunctionLibrary(nullptr, nullptr);
    EXPECT_THROW(parser.Exec("h(2,3)"), Exception);
    // The library lives as long as the process, so h is taken out before other tests run.
    GlobalFunctionLibrary.RemoveFunction("h");
}

// With a comma as separator, 1,5 is a single number even inside an argument list. In f(1,5)+0 the
// first argument is therefore 1.5, and the result is 1.5+0.
TEST(FastMathParser, DecimalSeparatorComma) {
    DecimalSeparator = ',';
    SFastMathParser parser;
    parser.localFunctions.AddFunction(new Sum("f", 1));
    long double plain = 0, call = 0;
    try {
        plain = parser.Exec("1,5").GetAsExtended();
        call = parser.Exec("f(1,5)+0").GetAsExtended();  // the second argument is +0
    } catch (const Exception&) {
    }
    // The separator is restored before anything is checked, and exceptions are swallowed above so
    // that this line is reached. After an exception the zeros set at the start make the checks
    // fail.
    DecimalSeparator = '.';
    EXPECT_EQ(plain, 1.5);
    EXPECT_EQ(call, 1.5);
}

// A depth of 100000 has to end in an exception before the recursion uses up the stack, while
// ordinary nesting still evaluates.
TEST(FastMathParser, DeepNestingEndsWithAnError) {
    std::string deep(100000, '(');
    deep += "1";
    deep += std::string(100000, ')');
    EXPECT_THROW(Eval(deep.c_str()), Exception);
    EXPECT_EQ(Eval("((((1))))"), 1);
}

// A variable lookup of x = 5, for SetValue.
class WithX : public SFastMathParser {
public:
    bool GetVar(const AnsiString& name, VARCONTAINER& value) override {
        // False means the name is unknown here, which is how the y rows below come to their
        // identifier errors.
        if (!(name == AnsiString("x"))) return false;
        value = VARCONTAINER(5.0L);
        return true;
    }
};

// The entry's ending depends on what failed: a lone identifier gives "see identifier:", a longer
// expression "see :", and the name __lastReturnValue "error in function". The value's own text
// holds the message without that ending. An empty text yields "no expression" and no entry.
TEST(FastMathParser, SetValueCases) {
    WithX parser;
    struct Case {
        const char* name;
        const char* text;
        uint8_t kind;
        long double value;
        const char* resultText;
        const char* entry;
    } cases[] = {
        {"v", "", meText, 0, "no expression", nullptr},
        {"v", "x+1", meNumber, 6, "", nullptr},
        {"v", "0x10", meNumber, 16, "", nullptr},
        {"v", "12abc", meNumber, 12, "", nullptr},
        {"v", "x", meNumber, 5, "", nullptr},
        {"v", "'a+b'", meText, 0, "a+b", nullptr},
        {"v", "y+1", meText, 0, "#Unknown identifier: y+1...", "#Unknown identifier: y+1...(see :v)"},
        {"__lastReturnValue", "y(1)", meText, 0, "#Unknown identifier: y(1)...",
         "#Unknown identifier: y(1)...(error in function)"},
        {"v", "y", meText, 0, "#Unknown identifier: y...", "#Unknown identifier: y...(see identifier:v)"},
    };
    for (const Case& c : cases) {
        // One parser serves all rows, so its list is emptied to make the count of 0 or 1 belong to
        // the current row.
        parser.errorList.DeleteAll();
        VARCONTAINER v;
        // The name has to be set before the value, because an error entry quotes it.
        v.SetName(c.name);
        v.SetValue(c.text, &parser);
        EXPECT_EQ(v.kind, c.kind) << c.text;
        EXPECT_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.text, AnsiString(c.resultText)) << c.text;
        EXPECT_EQ(v.GetName(), AnsiString(c.name));
        // An assertion, so that Get(0) is not reached when the list is empty.
        ASSERT_EQ(parser.errorList.GetCount(), c.entry ? 1 : 0) << c.text;
        if (c.entry) {
            EXPECT_EQ(*parser.errorList.Get(0), AnsiString(c.entry));
        }
    }
}

}  // namespace

namespace {

// Evaluates its argument's text again through the calling parser.
class Again : public SMathFunction {
public:
    Again() {
        SetName("again");
        argCount = 1;
    }
    // Calls Exec on the parser that is still in the middle of the outer expression, so both runs
    // share one object.
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override {
        result = caller->Exec(args[0].text);
        return true;
    }
};

TEST(FastMathParser, NestedRunKeepsTheOuterPosition) {
    SFastMathParser parser;
    parser.localFunctions.AddFunction(new Again());
    // The inner run gives 2*7 = 14 and the outer one goes on to 1+14*10 = 141. If the inner run
    // left its own text or position behind, the *10 would be lost.
    EXPECT_EQ(parser.Exec("1+again('2*(3+4)')*10").GetAsExtended(), 141);
}

}  // namespace
