/*
 * The extended function library is loaded into a parser before each test, and its functions are
 * then mostly evaluated as expressions. What matters is how they behave at the edges: a fault
 * gives the number 0, and the rest of the expression carries on with it instead of stopping at an
 * exception. Two tests reach past the parser to a function object, to look at its raw result and
 * its help text.
 */
#include "expression/math_functions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// A parser that reads its own variables, as the statement engine does.
class WithLocals : public SFastMathParser {
public:
    bool GetVar(const AnsiString& name, VARCONTAINER& value) override {
        // Reads the parser's own variable list, where a missing name gives null and is answered
        // with false. The cast holds as long as that list contains nothing but VARCONTAINER
        // objects.
        SMathObject* v = localVars.FindByName(name.c_str());
        if (!v) return false;
        value << *static_cast<VARCONTAINER*>(v);
        return true;
    }
};

class MathLibrary : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so changing a function's argument count in
    // one test does not affect the next.
    void SetUp() override { FillFuncsFor(parser); }
    long double Eval(const char* text) { return parser.Exec(text).GetAsExtended(); }
    WithLocals parser;
};

// logn takes the base first: logn(10,1000) is 3, and base 1 is a fault because its logarithm is 0.
// A negative base is accepted by power with a whole exponent, so power(-2,3) is -8, but not with
// 1/3. arctanh at 1 and -1 gives a huge finite number instead of infinity. cosh(20000) exceeds the
// range of an extended real and counts as a fault.
TEST_F(MathLibrary, Values) {
    struct Case {
        const char* text;
        long double result;
    } cases[] = {
        // Faults give 0.
        {"arccos(2)", 0}, {"arcsin(-1.5)", 0}, {"logn(2,0)", 0}, {"logn(1,5)", 0}, {"cotan(0)", 0},
        {"power(-8,1/3)", 0}, {"power(0,-2)", 0}, {"cosh(20000)", 0}, {"sinh(20000)", 0},
        // ... as a number the rest of the expression goes on with.
        {"arccos(2)+1", 1}, {"cotan(0)+1", 1}, {"power(-8,1/3)+1", 1}, {"2*arcsin(-1.5)+3", 3},
        // Edges without a fault.
        {"arccosh(0.5)", 0}, {"arctanh(1)", 1.1e4932L}, {"arctanh(-1)", -1.1e4932L}, {"arctanh(0)", 0},
        {"arcsinh(0)", 0}, {"power(0,0)", 1}, {"power(0,3)", 0}, {"power(-2,3)", -8}, {"power(2,-2)", 0.25},
        {"hypot(3,4)", 5}, {"hypot(0,0)", 0}, {"hypot(-7,0)", 7}, {"tanh(6000)", 1}, {"tanh(-6000)", -1},
        {"tanh(0)", 0}, {"max(2,3)", 3}, {"min(2,3)", 2}, {"max(4,4)", 4}, {"sinh(0)", 0}, {"cosh(0)", 1},
        {"arccos(1)", 0}, {"radtodeg(0)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.result) << c.text;
    // These expected values are doubles, so a small tolerance is allowed. arcsinh(-1e12) covers
    // large negative input, where ln(x + sqrt(x*x + 1)) taken literally loses its digits through
    // cancellation.
    const struct {
        const char* text;
        double result;
    } near[] = {
        {"logn(10,1000)", 3},    {"arccos(-1)", M_PI},     {"arcsin(1)", M_PI / 2},  {"arcsinh(1)", std::asinh(1.0)},
        {"arccosh(2)", std::acosh(2.0)}, {"arctanh(0.5)", std::atanh(0.5)}, {"degtorad(180)", M_PI},
        {"radtodeg(pi)", 180},   {"radtograd(pi)", 200},   {"gradtorad(200)", M_PI}, {"cycletorad(1)", 2 * M_PI},
        {"radtocycle(pi)", 0.5}, {"tan(1)", std::tan(1.0)}, {"power(2,0.5)", M_SQRT2}, {"arcsinh(-1e12)", std::asinh(-1e12)},
    };
    for (const auto& c : near) EXPECT_NEAR(static_cast<double>(Eval(c.text)), c.result, 1e-12) << c.text;
    // The constant has the precision of a double, widened without further digits.
    EXPECT_EQ(Eval("pi"), static_cast<long double>(3.141592653589793));
}

// Calls the function object directly, so that the untouched parts of the result can be seen. The
// argument 2 lies outside the domain of arccos: value becomes 0, while kind and text stay as the
// caller left them, and the answer is still true.
TEST_F(MathLibrary, FaultKeepsKindAndAnswersTrue) {
    SMathFunction* arccos = parser.localFunctions.FindByName("arccos");
    ASSERT_NE(arccos, nullptr);
    // With no parser involved, the argument has to be placed by hand before Calc reads it.
    arccos->SetArg(0, VARCONTAINER(2.0L));
    VARCONTAINER result("before");
    EXPECT_TRUE(arccos->Calc(result, nullptr));
    EXPECT_EQ(result.kind, meText);
    EXPECT_EQ(result.value, 0);
    EXPECT_EQ(result.text, AnsiString("before"));
    // A changed argument count leaves the result alone.
    arccos->argCount = 2;
    VARCONTAINER untouched(5.0L);
    EXPECT_TRUE(arccos->Calc(untouched, nullptr));
    EXPECT_EQ(untouched.value, 5);
}

TEST_F(MathLibrary, HelpTextsAndNames) {
    // The highest used slot counts from 0, so 20 means 21 functions. Adding one to the library
    // changes this number.
    EXPECT_EQ(parser.localFunctions.container->highest, 20);
    // The name has to exist in the library, because the lookup result is used without a null
    // check. The cast is right for functions that FillFuncsFor created.
    auto help = [&](const char* name) {
        return static_cast<VCustomFunc*>(parser.localFunctions.FindByName(name))->description;
    };
    EXPECT_EQ(help("max"), AnsiString("Maximum"));
    EXPECT_EQ(help("min"), AnsiString("Minimum"));
    EXPECT_EQ(help("cotan"), AnsiString("Call Cotan to obtain the cotangent of X. The cotangent is calculated using the "
                                        "formula 1 / Tan(X). Do not call Cotan with X = 0 "));
    EXPECT_EQ(help("arccosh"), AnsiString("Returns the inverse hyperbolic cosine of X.  The value of X must be greater "
                                          "than or equal to 1"));
    AnsiString text("x");
    // True is returned and the text is emptied, so the x passed in does not survive.
    EXPECT_TRUE(parser.localFunctions.FindByName("tan")->CalcTextual(text));
    EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
