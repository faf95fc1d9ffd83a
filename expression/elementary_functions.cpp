/*
 * Supplies functions that pick or compare values already computed by the parser. Each constructor
 * sets a name and an argument count; the parser fills args and then runs Calc, which puts its
 * answer in result. Both alternatives of an IF function are evaluated before Calc chooses, so an
 * error in the unused one still counts.
 */
#include "elementary_functions.h"

namespace {

void Define(SMathFunction& f, const char* name, int count) {
    f.SetName(name);
    f.argCount = count;
}

// False, with the message in result, when the host changed the argument count.
bool CountFits(const SMathFunction& f, int count, const char* message, VARCONTAINER& result) {
    // Calc still returns true after a mismatch, since the message itself is the answer.
    if (f.argCount == count) return true;
    result = VARCONTAINER(message);
    return false;
}

}  // namespace

FIFEQUAL::FIFEQUAL() { Define(*this, "IFEQUAL", 4); }
FIFINRANGE::FIFINRANGE() { Define(*this, "IFINRANGE", 5); }
FIFSMALLER::FIFSMALLER() { Define(*this, "IFSMALLER", 4); }
FIFGREATER::FIFGREATER() { Define(*this, "IFGREATER", 4); }
FMax::FMax() { Define(*this, "Max", 2); }
FMin::FMin() { Define(*this, "Min", 2); }

bool FIFEQUAL::Calc(VARCONTAINER& result, SFastMathParser*) {
    if (!CountFits(*this, 4, "IFEQUAL, param count must be 4", result)) return true;
    // Compares the text forms of both arguments, whatever their kinds.
    result = args[0].GetAsText("") == args[1].GetAsText("") ? args[2] : args[3];
    return true;
}

bool FIFINRANGE::Calc(VARCONTAINER& result, SFastMathParser*) {
    if (!CountFits(*this, 5, "IFINRANGE,param count must be 5", result)) return true;
    const long double x = args[0].GetAsExtended(), a = args[1].GetAsExtended(), b = args[2].GetAsExtended();
    // The bounds may come in either order: with x 5, a 10 and b 1, low is 1 and high is 10, and
    // both ends belong to the range.
    const long double low = a < b ? a : b, high = a < b ? b : a;
    result = low <= x && x <= high ? args[3] : args[4];
    return true;
}

bool FIFSMALLER::Calc(VARCONTAINER& result, SFastMathParser*) {
    if (!CountFits(*this, 4, "IFSMALLER,param count must be 4", result)) return true;
    result = args[0].GetAsExtended() < args[1].GetAsExtended() ? args[2] : args[3];
    return true;
}

bool FIFGREATER::Calc(VARCONTAINER& result, SFastMathParser*) {
    if (!CountFits(*this, 4, "IFGREATER, param count must be 4", result)) return true;
    result = args[0].GetAsExtended() > args[1].GetAsExtended() ? args[2] : args[3];
    return true;
}

bool FMax::Calc(VARCONTAINER& result, SFastMathParser*) {
    if (!CountFits(*this, 2, "Max,param count must be 2", result)) return true;
    const long double a = args[0].GetAsExtended(), b = args[1].GetAsExtended();
    result = VARCONTAINER(a > b ? a : b);
    return true;
}

bool FMin::Calc(VARCONTAINER& result, SFastMathParser*) {
    if (!CountFits(*this, 2, "Min,param count must be 2", result)) return true;
    const long double a = args[0].GetAsExtended(), b = args[1].GetAsExtended();
    result = VARCONTAINER(a < b ? a : b);
    return true;
}

void FillFunctionLibByElementary(UserFuncContainer* library) {
    SMathFunction* functions[] = {new FIFEQUAL, new FIFINRANGE, new FIFSMALLER, new FIFGREATER, new FMax, new FMin};
    // A negative index means the library did not take the function, so it is still owned here and
    // must be deleted.
    for (SMathFunction* f : functions)
        if (library->AddFunction(f) < 0) delete f;
}
