#pragma once
// SFastMathParser evaluates one expression in a single pass, computing while it reads.
// Two levels of operators (comparisons with + and -, then * ^ /), operands of numbers,
// the constants E and PI, quoted texts, variables (GetVar), functions of the function
// containers and 18 built-in functions of one argument. Errors throw Exception with a
// message beginning with "#", also left in GlobalParseCurrentError.
//
// Positions count from 1; Exec appends the end character (code 1). Exec keeps the
// position and text of a run in progress, so a function may evaluate through the parser
// that called it.
#include "expression/math_containers.h"
#include "foundation/obj_list.h"

enum TParserFunc {
    pfAtan, pfCos, pfSin, pfTan, pfAbs, pfExp, pfLn, pfLog10, pfSqrt,
    pfSqr, pfInt, pfFrac, pfTrunc, pfRound, pfAsin, pfAcos, pfSign, pfNot
};

// Error codes of RaiseParseError.
enum : int {
    kErrUnknownIdentifier = 61149,
    kErrFloatingPoint = 61150,
    kErrLog = 61151,
    kErrSqrt = 61152,
    kErrDivide = 61153,
    kErrMissedBracket = 61154,
    kErrSyntax = 61155,
    kErrNesting = 61156,
    kErrTooManyCalls = 61157,
    kErrTextTooLong = 61158,
};

class SFastMathParser {
public:
    // Nesting of brackets and calls, across every parser of the process, bounded so that
    // a deep or recursive text ends with an error instead of exhausting the stack.
    static constexpr int kMaxNesting = 200;
    // The longest text that "+" builds.
    static constexpr int kMaxTextLength = 1 << 20;

    SFastMathParser();
    virtual ~SFastMathParser();
    SFastMathParser(const SFastMathParser&) = delete;
    SFastMathParser& operator=(const SFastMathParser&) = delete;

    VARCONTAINER Exec(const AnsiString& text);
    void SetGlobalFunctionLibrary(UserFuncContainer* functions, UserFuncContainer* textFunctions);
    MathObjectContainer* SetGlobalVarLibrary(MathObjectContainer* vars);
    void ClearLocals();
    // The variable lookup for names; a bare parser knows none.
    virtual bool GetVar(const AnsiString& name, VARCONTAINER& value);

    VARCONTAINER Calculate();
    VARCONTAINER SubTerm();
    VARCONTAINER Term();
    bool GetNumber(VARCONTAINER& v);
    bool GetConst(VARCONTAINER& v);
    bool GetVarByName(VARCONTAINER& v);
    // The function named at pos, found in the three places; pos after its "(".
    bool GetUserFunction(SMathFunction*& fn);
    bool GetFunction(TParserFunc& idx);
    char GetChar() const;
    void NextChar() { ++pos; }
    char NextCharAndGet() {
        ++pos;
        return GetChar();
    }
    [[noreturn]] void RaiseParseError(int code, const AnsiString& fragment = AnsiString());

    int32_t pos = 1;
    AnsiString expression;
    UserFuncContainer* globalFunctions;
    UserFuncContainer* globalTextFunctions;
    UserFuncContainer localFunctions;
    MathObjectContainer* globalVars;
    MathObjectContainer localVars{500};
    FOBJLIST<AnsiString> errorList;

private:
    SMathFunction* FindFunction(const char* name) const;
    VARCONTAINER CallUserFunction(SMathFunction* fn);
    VARCONTAINER BuiltIn(TParserFunc f, const VARCONTAINER& a);
    AnsiString UnknownFragment() const;
    char CharAt(int32_t i) const;
};

// Evaluates text with a fresh parser (no variables; the global function libraries).
long double GetFormulaValue(const AnsiString& text);
