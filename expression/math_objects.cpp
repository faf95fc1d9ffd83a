/*
 * Implements the engine's named values: hashing of names, copying with or without the name,
 * arithmetic on numbers and texts, conversion to number or text, and the default behaviour of
 * functions. Operators never fail; operands they cannot combine give back the left value, and a
 * zero divisor gives a text. Results are nameless, so storing one in a variable leaves the
 * variable's identity alone.
 */
#include "math_objects.h"

#include "script_text.h"
#include "foundation/optimum.h"
#include "platform/text/printf_format.h"
#include "storage/texts/vformat.h"

#include <string>

void SMathObject::SetName(const char* text) {
    name = AnsiString(text);
    CalcHash();
}

void SMathObject::SetName(const AnsiString& text) {
    name = text;
    CalcHash();
}

// Must run after every change of name, or lookups that compare hashes first miss the object.
// Sixteen bits can collide, so an equal hash does not prove an equal name.
void SMathObject::CalcHash() { hash = static_cast<uint16_t>(StrHash16(name.c_str())); }

void SMathObject::AssignNameAndHash(const SMathObject& other) {
    name = other.name;
    hash = other.hash;
}

// Name and hash are left out on purpose: a variable stays findable under its own name after an
// assignment.
VARCONTAINER& VARCONTAINER::operator=(const VARCONTAINER& other) {
    if (this == &other) return *this;
    kind = other.kind;
    text = other.text;
    value = other.value;
    return *this;
}

VARCONTAINER& VARCONTAINER::operator<<(const VARCONTAINER& other) {
    if (this == &other) return *this;
    *this = other;
    AssignNameAndHash(other);
    return *this;
}

namespace {

// A nameless copy of the left operand's value, the start of every arithmetic result.
VARCONTAINER ValueOf(const VARCONTAINER& left) {
    // Built by assignment because the copy constructor would carry the operand's name along.
    VARCONTAINER result;
    result = left;
    return result;
}

}  // namespace

VARCONTAINER VARCONTAINER::operator+(VARCONTAINER r) const {
    VARCONTAINER result = ValueOf(*this);
    // Mixed kinds give the left operand: 2 + "a" is 2, and "a" + 2 is "a".
    if (kind != r.kind) return result;
    if (kind == meNumber) result.value = value + r.value;
    if (kind == meText) result.text = text + r.text;
    return result;
}

VARCONTAINER VARCONTAINER::operator-(VARCONTAINER r) const {
    VARCONTAINER result = ValueOf(*this);
    if (kind == meNumber && r.kind == meNumber) result.value = value - r.value;
    return result;
}

VARCONTAINER VARCONTAINER::operator*(VARCONTAINER r) const {
    VARCONTAINER result = ValueOf(*this);
    if (kind == meNumber && r.kind == meNumber) result.value = value * r.value;
    return result;
}

VARCONTAINER VARCONTAINER::operator/(VARCONTAINER r) const {
    VARCONTAINER result = ValueOf(*this);
    if (kind != meNumber || r.kind != meNumber) return result;
    if (r.value != 0) {
        result.value = value / r.value;
    } else {
        // The result turns into a text, and as mixed kinds keep the left operand, (5 / 0) + 1 is
        // still the message.
        result.kind = meText;
        result.text = "Division by zerro";
    }
    return result;
}

// An undefined value counts as 0; a text goes through StrToLDouble.
long double VARCONTAINER::GetAsExtended() const {
    if (kind == meNumber) return value;
    if (kind == meText) return StrToLDouble(text);
    return 0;
}

void VARCONTAINER::GetTextValue(AnsiString& out, const AnsiString& format) const {
    if (kind == meNumber) {
        std::string formatted;
        // Output goes through a double, so digits beyond its precision are not shown.
        const PrintfArg arg(static_cast<double>(value));
        if (!format.IsEmpty() && FormatPrintf(formatted, format.c_str(), &arg, 1))
            out = AnsiString(formatted);
        else
            out = DoubleToStrAsIs(static_cast<double>(value), 0);
    } else if (kind == meText) {
        std::string formatted;
        const PrintfArg arg(text.c_str());
        if (!format.IsEmpty() && FormatPrintf(formatted, format.c_str(), &arg, 1))
            out = AnsiString(formatted);
        else
            out = "'" + text + "'";
    } else {
        out = "Unknown type";
    }
}

AnsiString VARCONTAINER::GetAsText(const AnsiString& format) const {
    AnsiString out;
    GetTextValue(out, format);
    return GetStringText(out);
}

// The default for functions that do not override it: the number 0, reported as success.
bool SMathFunction::Calc(VARCONTAINER& result, SFastMathParser*) {
    result = VARCONTAINER(0.0L);
    return true;
}

bool SMathFunction::CalcTextual(AnsiString& result) {
    result = AnsiString();
    return true;
}

bool SMathFunction::AddArgument(const VARCONTAINER& v) {
    if (argCount >= kMaxArgs || argCount < 0) return false;
    // Copies the name too, since GetArgName reads the parameter name from the slot.
    args[argCount] << v;
    ++argCount;
    return true;
}
