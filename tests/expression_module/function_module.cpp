// A function-library module for the project tests: "twice" (x * 2) and "modsum" (a + b).
#include "expression/math_objects.h"

namespace {

class Twice : public SMathFunction {
public:
    Twice() {
        SetName("twice");
        // Calc reads args[0] alone, so this count and that access have to change together.
        argCount = 1;
    }
    bool Calc(VARCONTAINER& result, SFastMathParser*) override {
        result = VARCONTAINER(args[0].GetAsExtended() * 2);
        return true;
    }
};

class ModSum : public SMathFunction {
public:
    ModSum() {
        SetName("modsum");
        argCount = 2;
    }
    bool Calc(VARCONTAINER& result, SFastMathParser*) override {
        result = VARCONTAINER(args[0].GetAsExtended() + args[1].GetAsExtended());
        return true;
    }
};

}  // namespace

// The count has to agree with the indexes handled below: 2 stands for 0 and 1.
extern "C" __attribute__((visibility("default"))) int32_t DLLLibGetNumFunctionsContains() { return 2; }

// A valid index creates a new object and no pointer to it is kept here, so releasing it falls to
// the caller.
extern "C" __attribute__((visibility("default"))) SMathFunction* DLLLibAllocateAndGetFuncByNum(int32_t index) {
    if (index == 0) return new Twice();
    if (index == 1) return new ModSum();
    return nullptr;
}
