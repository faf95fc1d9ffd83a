/*
 * Evaluates the numeric library functions and installs them in a parser. Each Calc hands Evaluate
 * a formula without captures; Evaluate reads the argument slots as extended reals, runs the
 * formula between clearing and testing the floating-point flags, and stores the number. Formulas
 * can therefore leave domain errors to the hardware flags, and branch mainly where a limit value
 * is wanted or an intermediate would overflow. FillFuncsFor creates the objects and hands them to
 * the parser's containers, which own them from then on.
 */
#include "math_functions.h"

#include <cfenv>
#include <cmath>

namespace {

// ln 2, used where ln(2x) is split into ln 2 + ln x for large arguments.
constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
// Beyond this, e^2x overflows while tanh is 1 to the last bit.
constexpr long double kTanhLimit = 5678.22249441322L;
// Underflow and inexact are left out: ordinary rounding raises inexact, so testing it would turn
// results such as 1/3 into 0.
constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Zero gives 0, which makes the odd functions built on it return exactly 0 at 0.
long double Sign(long double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// Repeated squaring for integral exponents up to the 32-bit bound, else e^(y ln x).
long double Power(long double x, long double y) {
    // Tested before the zero base, so 0^0 is 1.
    if (y == 0) return 1;
    // Spares a fractional exponent such as 0^0.5 from logl(0), which would raise a fault.
    if (x == 0 && y > 0) return 0;
    // Integral exponents avoid the logarithm, so negative bases work here: (-2)^3 is -8. The bound
    // is checked before the cast to an integer.
    if (y == truncl(y) && fabsl(y) <= 2147483647.0L) {
        auto n = static_cast<int64_t>(fabsl(y));
        // result takes in base for each set bit of n. For 3^5, n is binary 101: result becomes 3,
        // base goes through 9 to 81, and result ends as 243.
        long double result = 1, base = x;
        for (; n; n >>= 1, base *= base)
            if (n & 1) result *= base;
        // A negative exponent inverts the power of its magnitude: 2^-3 is 1/8. With a zero base
        // this divides by zero, and Evaluate turns the fault into 0.
        return y < 0 ? 1 / result : result;
    }
    // Needs a positive base; a negative one makes logl raise the invalid flag, so (-8)^0.5 ends as
    // 0.
    return expl(y * logl(x));
}

}  // namespace

// SetName also computes the hash that containers compare first, so the name must not be assigned
// directly. argCount is the arity that Evaluate later checks.
VCustomFunc::VCustomFunc(const char* name, int count, const char* help) : description(help) {
    SetName(name);
    argCount = count;
}

// The arity check comes first: when argCount differs from count, result is left as it came in.
// Both that case and a fault answer true, so a caller cannot tell them from success by the return
// value.
bool VCustomFunc::Evaluate(VARCONTAINER& result, int count, Formula formula) const {
    if (argCount != count) return true;
    // volatile keeps the computation between the clearing and the reading of the flags.
    volatile long double x = args[0].GetAsExtended();
    // One-argument formulas ignore y, so the second slot is not read for them.
    volatile long double y = count > 1 ? args[1].GetAsExtended() : 0.0L;
    // Cleared after the arguments are read, so that flags raised while converting a text argument
    // are not blamed on the formula.
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile long double value = formula(x, y);
    if (std::fetestexcept(kFaults)) {
        // Leaves no raised flag behind for later floating-point code.
        std::feclearexcept(FE_ALL_EXCEPT);
        result.value = 0;
        return true;
    }
    // Assignment replaces kind, text and value but keeps the name of result.
    result = VARCONTAINER(static_cast<long double>(value));
    return true;
}

VArcCos::VArcCos(const char* help) : VCustomFunc("arccos", 1, help) {}
bool VArcCos::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        // atan2l picks the quadrant from the sign of x, giving 0 to pi: x = -1 gives atan2(0, -1)
        // = pi. Beyond 1 in magnitude the root is invalid, and Evaluate yields 0.
        return atan2l(sqrtl(1 - x * x), x);
    });
}

VArcCosh::VArcCosh(const char* help) : VCustomFunc("arccosh", 1, help) {}
bool VArcCosh::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        // Arguments below the domain are treated like 1 and give 0 without a fault.
        if (x <= 1) return 0;
        // Here the root equals x for practical purposes, so the result is ln(2x); skipping the
        // product also keeps huge x from overflowing.
        if (x > 1e10L) return kLn2 + logl(x);
        // The factored form keeps digits near 1 that x * x - 1 would lose.
        return logl(x + sqrtl((x - 1) * (x + 1)));
    });
}

VArcSin::VArcSin(const char* help) : VCustomFunc("arcsin", 1, help) {}
bool VArcSin::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        // At x = 1 this is atan2(1, 0) = pi/2, with no division by the zero root.
        return atan2l(x, sqrtl(1 - x * x));
    });
}

VArcSinh::VArcSinh(const char* help) : VCustomFunc("arcsinh", 1, help) {}
bool VArcSinh::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        // Works on the magnitude and restores the sign, since for negative x the sum x + sqrt(x^2
        // + 1) would cancel.
        const long double a = fabsl(x), s = Sign(x);
        if (a > 1e10L) return s * (kLn2 + logl(a));
        // The quotient equals sqrt(a^2 + 1) - 1 without cancellation, which keeps tiny a accurate.
        // For a = 0.75 it is 0.5625 / 2.25 = 0.25, and log1p(1) is ln 2.
        return s * log1pl(a + a * a / (sqrtl(a * a + 1) + 1));
    });
}

VArcTanh::VArcTanh(const char* help) : VCustomFunc("arctanh", 1, help) {}
bool VArcTanh::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        const long double a = fabsl(x), s = Sign(x);
        // From 1 upwards a huge finite number stands for infinity, so no fault is raised and the
        // result is not zeroed.
        if (a >= 1) return s * 1.1e4932L;
        // Equals half of ln((1 + a) / (1 - a)). For a = 0.5 the argument is 2, giving 0.5 ln 3,
        // about 0.549.
        return s * 0.5L * log1pl(2 * a / (1 - a));
    });
}

VCosh::VCosh(const char* help) : VCustomFunc("cosh", 1, help) {}
bool VCosh::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        const long double c = expl(x) / 2;
        // With c = e^x / 2, the other half e^-x / 2 is 0.25 / c, so one exponential is enough. At
        // x = 0 this is 0.5 + 0.5 = 1.
        return c + 0.25L / c;
    });
}

VCotan::VCotan(const char* help) : VCustomFunc("cotan", 1, help) {}
bool VCotan::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        // At x = 0 the division raises a fault, so the result is 0.
        return 1 / tanl(x);
    });
}

VCycleToRad::VCycleToRad(const char* help) : VCustomFunc("cycletorad", 1, help) {}
bool VCycleToRad::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        return x * 6.283185307179586477L;
    });
}

VDegToRad::VDegToRad(const char* help) : VCustomFunc("degtorad", 1, help) {}
bool VDegToRad::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        // The factor is pi/180: 90 degrees give about 1.5708.
        return x * 0.017453292519943295769L;
    });
}

VGradToRad::VGradToRad(const char* help) : VCustomFunc("gradtorad", 1, help) {}
bool VGradToRad::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        // The factor is pi/200: 100 grads give about 1.5708.
        return x * 0.015707963267948966192L;
    });
}

VHypot::VHypot(const char* help) : VCustomFunc("hypot", 2, help) {}
bool VHypot::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 2, [](long double x, long double y) -> long double {
        const long double a = fmaxl(fabsl(x), fabsl(y)), b = fminl(fabsl(x), fabsl(y));
        // Also covers two zero sides, where b / a would be 0/0.
        if (b == 0) return a;
        const long double q = b / a;
        // Factoring out the larger side keeps the squares from overflowing. Sides 3 and 4 give q =
        // 0.75, a root of 1.25 and the result 5.
        return a * sqrtl(q * q + 1);
    });
}

VLogN::VLogN(const char* help) : VCustomFunc("logn", 2, help) {}
bool VLogN::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 2, [](long double x, long double y) -> long double {
        // The base comes first: logn(2, 8) is 3. Base 1 divides by zero and so gives 0.
        return log2l(y) / log2l(x);
    });
}

VPower::VPower(const char* help) : VCustomFunc("power", 2, help) {}
bool VPower::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 2, [](long double x, long double y) -> long double {
        return Power(x, y);
    });
}

VRadToCycle::VRadToCycle(const char* help) : VCustomFunc("radtocycle", 1, help) {}
bool VRadToCycle::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        return x / 6.283185307179586477L;
    });
}

VRadToDeg::VRadToDeg(const char* help) : VCustomFunc("radtodeg", 1, help) {}
bool VRadToDeg::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        return x * 57.295779513082320877L;
    });
}

VRadToGrad::VRadToGrad(const char* help) : VCustomFunc("radtograd", 1, help) {}
bool VRadToGrad::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        return x * 63.661977236758134305L;
    });
}

VSinh::VSinh(const char* help) : VCustomFunc("sinh", 1, help) {}
bool VSinh::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        const long double c = expl(x) / 2;
        // The same split as in cosh, with the halves subtracted: 0.5 - 0.5 = 0 at x = 0.
        return c - 0.25L / c;
    });
}

VTan::VTan(const char* help) : VCustomFunc("tan", 1, help) {}
bool VTan::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        return tanl(x);
    });
}

VTanh::VTanh(const char* help) : VCustomFunc("tanh", 1, help) {}
bool VTanh::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 1, [](long double x, long double) -> long double {
        if (x > kTanhLimit) return 1;
        if (x < -kTanhLimit) return -1;
        // tanh x is (e^2x - 1) / (e^2x + 1); the limits above keep this exponential finite.
        const long double e = expl(2 * x);
        return (e - 1) / (e + 1);
    });
}

VMax::VMax(const char* help) : VCustomFunc("max", 2, help) {}
bool VMax::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 2, [](long double x, long double y) -> long double {
        return x > y ? x : y;
    });
}

VMin::VMin(const char* help) : VCustomFunc("min", 2, help) {}
bool VMin::Calc(VARCONTAINER& result, SFastMathParser*) {
    return Evaluate(result, 2, [](long double x, long double y) -> long double {
        return x < y ? x : y;
    });
}

void FillFuncsFor(SFastMathParser& manager) {
    SMathFunction* functions[] = {
        new VArcCos("Returns the inverse cosine of X. X must be between -1 and 1. The return value will be in the range [0..Pi], in radians"),
        new VArcCosh("Returns the inverse hyperbolic cosine of X.  The value of X must be greater than or equal to 1"),
        new VArcSin("Returns the inverse sine of X. X must be between -1 and 1. The return value will be in the range [-Pi/2..Pi/2], in radians"),
        new VArcSinh("Returns the inverse hyperbolic sine of X"),
        new VArcTanh("Returns the inverse hyperbolic tangent of X.  The value of X must be between -1 and 1 (inclusive)"),
        new VCosh("Use the Cosh to calculate the hyperbolic cosine of X"),
        new VCotan("Call Cotan to obtain the cotangent of X. The cotangent is calculated using the formula 1 / Tan(X). Do not call Cotan with X = 0 "),
        new VCycleToRad("CycleToRad converts angles measured in cycles into radians, where radians = 2pi * cycles."),
        new VDegToRad("Use DegToRad to convert angles expressed in degrees to the corresponding value in radians, where radians = degrees(pi/180)."),
        new VGradToRad("GradToRad converts angles measured in grads into radians, where radians = grads(pi/200)"),
        new VHypot("Hypot returns the length of the hypotenuse of a triangle. Specify the lengths of the sides adjacent to the right angle in X and Y.  Hypot uses the formula Sqrt((X^2) + (Y^2))"),
        new VLogN("LogN returns the log base N of X."),
        new VPower("Power raises Base to any power. For fractional exponents or exponents greater than MaxInt, Base must be greater than 0."),
        new VRadToCycle("Use RadToCycle to convert angles measured in radians into cycles, where cycles = radians/(2pi)."),
        new VRadToDeg("Use RadToDeg to convert angles measured in radians to degrees, where degrees = radians(180/pi)"),
        new VRadToGrad("Use RadToGrad to convert angles measured in radians to grads, where grads = radians(200/pi)"),
        new VSinh("Sinh calculates the hyperbolic sine of X."),
        new VTan("Tan returns the tangent of X. Tan(X) = Sin(X) / Cos(X)"),
        new VTanh("Tanh calculates the hyperbolic tangent of X."),
        new VMax("Maximum"),
        new VMin("Minimum"),
    };
    // A negative answer means the container did not take the object, so it is still owned here and
    // must be deleted.
    for (SMathFunction* f : functions)
        if (manager.localFunctions.AddFunction(f) < 0) delete f;
    // A double widened to extended, so it differs in the last bits from the pi inside the
    // conversion factors: cycletorad(0.5) is not bit-equal to it.
    auto* pi = new VARCONTAINER(static_cast<long double>(3.141592653589793));
    pi->SetName("pi");
    if (manager.localVars.Add(pi) < 0) delete pi;
}
