#pragma once
// Functions that choose between values or compare them: IFEQUAL, IFINRANGE, IFSMALLER,
// IFGREATER, Max and Min. A function whose argCount differs from its own answers with
// the text of its count message.
#include "math_containers.h"

class FIFEQUAL : public SMathFunction {
public:
    FIFEQUAL();
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class FIFINRANGE : public SMathFunction {
public:
    FIFINRANGE();
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class FIFSMALLER : public SMathFunction {
public:
    FIFSMALLER();
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class FIFGREATER : public SMathFunction {
public:
    FIFGREATER();
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class FMax : public SMathFunction {
public:
    FMax();
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

class FMin : public SMathFunction {
public:
    FMin();
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;
};

// Adds one of each, replacing functions of the same names.
void FillFunctionLibByElementary(UserFuncContainer* library);
