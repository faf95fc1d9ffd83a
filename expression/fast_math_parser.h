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
#include "math_containers.h"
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
    // What one evaluation may spend with everything it runs (script calls, their
    // statements, other parsers): script function calls, and entries in error lists. A
    // text that calls itself or fails over and over then stops within a second or so.
    static constexpr int kMaxCallsPerEvaluation = 10000;
    static constexpr int kMaxErrorsPerEvaluation = 1000;

    // Marks an evaluation in progress; the outermost one starts with a fresh budget.
    class EvaluationScope {
    public:
        EvaluationScope();
        ~EvaluationScope();
        EvaluationScope(const EvaluationScope&) = delete;
        EvaluationScope& operator=(const EvaluationScope&) = delete;
    };
    // Spends one script call; false when none was left, and the evaluation has stopped.
    static bool SpendCall();
    // Whether the evaluation in progress has spent a budget: statements no longer run.
    static bool EvaluationStopped();
    // Adds entry to errorList while the budget lasts; the last entry it allows is
    // "#Too many errors." and stops the evaluation.
    void AddError(const AnsiString& entry);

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
    // r is the operand as the failed number reading left it, the number 0: a function
    // that only sets the value (on a floating-point fault, for instance) gives a number.
    VARCONTAINER CallUserFunction(SMathFunction* fn, VARCONTAINER r);
    VARCONTAINER BuiltIn(TParserFunc f, const VARCONTAINER& a);
    AnsiString UnknownFragment() const;
    char CharAt(int32_t i) const;
};

// Evaluates text with a fresh parser (no variables; the global function libraries).
long double GetFormulaValue(const AnsiString& text);
