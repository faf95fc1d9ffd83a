/*
 * Gives each query and event a neutral default and builds the two numeric readers on the virtual
 * GetVarValue, so a derived class needs to override only that one to serve both.
 */
#include "variable_value_sourcer.h"

#include "storage/texts/vformat.h"

AnsiString vVariableValueSourcer::GetVarValue(const AnsiString&, bool*, bool) { return AnsiString(); }

bool vVariableValueSourcer::SendCommand(const AnsiString&, const AnsiString&, const AnsiString&, TMEM*) {
    return true;
}

bool vVariableValueSourcer::SendCommandArg(int, void*) { return true; }

bool vVariableValueSourcer::GetAnswer(AnsiString&) { return true; }

FPACK* vVariableValueSourcer::GetPacket(const AnsiString&) { return nullptr; }

long double vVariableValueSourcer::GetVarAsFloat(const AnsiString& varName, bool* found) {
    const AnsiString value = GetVarValue(varName, found, false);
    if (found && !*found) return 0;
    return StrToLDouble(value);
}

int vVariableValueSourcer::GetVarAsInt(const AnsiString& varName, bool* found) {
    const AnsiString value = GetVarValue(varName, found, false);
    if (found && !*found) return 0;
    const long double number = atoN(value);
    if (number != number) return 0;
    // Tested before the cast, since casting an out-of-range value to int is undefined: 3000000000
    // gives INT32_MAX, while -2147483648.5 passes and is cut to -2147483648.
    if (!(number > -2147483649.0L && number < 2147483648.0L)) return number > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int>(number);
}
