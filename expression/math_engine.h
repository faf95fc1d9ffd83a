#pragma once
// MATHENGINE runs scripts: statements that assign variables, call functions, branch
// with if/else and define script functions. Every right-hand side goes through
// VARCONTAINER::SetValue, so a failing one never stops a script: the variable takes the
// message and errorList an entry.
//
// A script function's body runs in the engine that defined it (or a temporary one).
// During a call the body sees its parameters as variables of that engine and, by lookup,
// the variables of the calling parser; nothing of the caller is copied, so repeated
// calls never fill the variable slots.
#include "fast_math_parser.h"

class TMEM;

class SMathTraceListener {
public:
    virtual ~SMathTraceListener() = default;
    // "debugStart" with the prepared text, "debug" with the text at each statement,
    // "debugEnd" with the empty text.
    virtual void Notify(const AnsiString& event, const AnsiString& text) = 0;
};

class MATHENGINE;

class SMathTextFunction : public SMathFunction {
public:
    bool Calc(VARCONTAINER& result, SFastMathParser* caller) override;

    AnsiString body;
    MATHENGINE* engine = nullptr;
};

class MATHENGINE : public SFastMathParser {
public:
    // Script calls nested through script functions, bounded like the parser's nesting.
    static constexpr int kMaxScriptCalls = 64;
    // If blocks inside if blocks, across every engine, bounded like the parser's nesting.
    static constexpr int kMaxIfNesting = 200;

    MATHENGINE() = default;
    ~MATHENGINE() override { FreeAll(); }

    void ParseSource(const AnsiString& source, bool noTrace);
    void ParseSource(const TMEM& source);
    void ParseSourceInternal(const AnsiString& block);
    int ParseBlock(char* text);
    // Positions in text (-1 for a part that is absent); next is where the statements
    // after the if continue.
    bool DetectIfBody(const char* text, int& thenStart, int& thenEnd, int& elseStart, int& elseEnd, int& next);

    bool GetVar(const AnsiString& name, VARCONTAINER& value) override;
    int GetNumValueByName(const AnsiString& name, VARCONTAINER& value);
    int GetTextValueByName(const AnsiString& name, AnsiString& text);
    int GetVarNameAndValueByNum(int i, AnsiString& name, AnsiString& value);
    int GetFuncNameAndArgListByNum(int i, AnsiString& name, AnsiString& argList);
    int SetQuerryVarByName(const AnsiString& name, const AnsiString& text);
    int SetQuerryVarByName(const AnsiString& name, long double number, meTypeOfVar kind);
    int CreateNewVar(const VARCONTAINER& v);
    int CreateNewVar(const AnsiString& name, meTypeOfVar kind);
    void FreeAll() {}

    SMathTraceListener* traceListener = nullptr;
    // The parser whose call runs a script function in this engine; its variables are
    // visible while the body runs.
    SFastMathParser* callerScope = nullptr;

private:
    friend class SMathTextFunction;
    void Run(const char* prepared, bool trace);
    int RunIf(char* text, int groupStart, int groupEnd);

    int runDepth = 0;
    bool lookingUp = false;
};
