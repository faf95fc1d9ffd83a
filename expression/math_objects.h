#pragma once
// The values and named objects of the expression engine: variables hold an 80-bit
// extended real or a text; functions hold 20 argument slots that a call fills before
// Calc runs. Names match case-sensitively; containers compare a 16-bit hash first.
#include "platform/vcl/core/ansi_string.h"

#include <cfloat>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64, "the expression engine computes in the 80-bit extended real");

class SFastMathParser;

enum meTypeOfVar : uint8_t { meUndefined = 0, meNumber = 1, meText = 2 };

class SMathObject {
public:
    SMathObject() = default;
    SMathObject(const SMathObject&) = default;
    SMathObject& operator=(const SMathObject&) = default;
    // Containers own their objects through this base.
    virtual ~SMathObject() = default;

    void SetName(const char* text);
    void SetName(const AnsiString& text);
    const AnsiString& GetName() const { return name; }
    void CalcHash();
    void AssignNameAndHash(const SMathObject& other);

    AnsiString name;
    uint16_t hash = 0;
};

class VARCONTAINER : public SMathObject {
public:
    VARCONTAINER() = default;
    VARCONTAINER(const VARCONTAINER&) = default;
    VARCONTAINER(long double number) : kind(meNumber), value(number) {}
    VARCONTAINER(const AnsiString& t) : kind(meText), text(t) {}
    VARCONTAINER(const char* t) : kind(meText), text(t) {}

    // Copies the value; the target keeps its name.
    VARCONTAINER& operator=(const VARCONTAINER& other);
    // Copies the value with the name.
    VARCONTAINER& operator<<(const VARCONTAINER& other);

    VARCONTAINER operator+(VARCONTAINER r) const;
    VARCONTAINER operator-(VARCONTAINER r) const;
    VARCONTAINER operator*(VARCONTAINER r) const;
    VARCONTAINER operator/(VARCONTAINER r) const;

    long double GetAsExtended() const;
    // Numbers as DoubleToStrAsIs, texts between single quotes, "Unknown type" when
    // undefined; a format takes the one value (a format that does not fit it is ignored).
    void GetTextValue(AnsiString& out, const AnsiString& format) const;
    AnsiString GetAsText(const AnsiString& format) const;
    // Evaluates the right-hand side of a statement; errors become a text value and an
    // entry of the parser's error list.
    void SetValue(const AnsiString& source, SFastMathParser* parser);

    uint8_t kind = meUndefined;
    AnsiString text;
    long double value = 0;
};

class SMathFunction : public SMathObject {
public:
    static constexpr int kMaxArgs = 20;

    // caller is the parser that evaluates the call.
    virtual bool Calc(VARCONTAINER& result, SFastMathParser* caller);
    virtual bool CalcTextual(AnsiString& result);

    VARCONTAINER* GetArg(int i) { return &args[i]; }
    const AnsiString& GetArgName(int i) const { return args[i].GetName(); }
    void SetArg(int i, const VARCONTAINER& v) { args[i] = v; }
    // Appends v with its name; false when all 20 slots are taken.
    bool AddArgument(const VARCONTAINER& v);

    VARCONTAINER args[kMaxArgs];
    int32_t argCount = 0;
};
