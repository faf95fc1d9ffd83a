#pragma once
// The mathematical function library: 21 numeric functions with help texts, and the
// variable "pi", added to one engine by FillFuncsFor. A computation that meets a
// floating-point fault (invalid operation, division by zero, overflow) leaves the number
// 0 in the result and still answers true.
#include "fast_math_parser.h"

class VCustomFunc : public SMathFunction {
public:
    VCustomFunc(const char* name, int count, const char* help);

    AnsiString description;

protected:
    using Formula = long double (*)(long double x, long double y);
    // Runs formula over the arguments, guarded by the floating-point status flags.
    bool Evaluate(VARCONTAINER& result, int count, Formula formula) const;
};

class VArcCos : public VCustomFunc {
public:
    explicit VArcCos(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VArcCosh : public VCustomFunc {
public:
    explicit VArcCosh(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VArcSin : public VCustomFunc {
public:
    explicit VArcSin(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VArcSinh : public VCustomFunc {
public:
    explicit VArcSinh(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VArcTanh : public VCustomFunc {
public:
    explicit VArcTanh(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VCosh : public VCustomFunc {
public:
    explicit VCosh(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VCotan : public VCustomFunc {
public:
    explicit VCotan(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VCycleToRad : public VCustomFunc {
public:
    explicit VCycleToRad(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VDegToRad : public VCustomFunc {
public:
    explicit VDegToRad(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VGradToRad : public VCustomFunc {
public:
    explicit VGradToRad(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VHypot : public VCustomFunc {
public:
    explicit VHypot(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VLogN : public VCustomFunc {
public:
    explicit VLogN(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VPower : public VCustomFunc {
public:
    explicit VPower(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VRadToCycle : public VCustomFunc {
public:
    explicit VRadToCycle(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VRadToDeg : public VCustomFunc {
public:
    explicit VRadToDeg(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VRadToGrad : public VCustomFunc {
public:
    explicit VRadToGrad(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VSinh : public VCustomFunc {
public:
    explicit VSinh(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VTan : public VCustomFunc {
public:
    explicit VTan(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VTanh : public VCustomFunc {
public:
    explicit VTanh(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VMax : public VCustomFunc {
public:
    explicit VMax(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class VMin : public VCustomFunc {
public:
    explicit VMin(const char* help);
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

// Adds the 21 functions to the engine's own functions (replacing the same names) and the
// variable "pi", the double nearest to pi, to its own variables.
void FillFuncsFor(SFastMathParser& manager);
