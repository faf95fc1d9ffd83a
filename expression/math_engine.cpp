/*
 * Runs scripts statement by statement: Run hands ParseBlock the rest of the prepared text and
 * moves on by the number of characters it returns. ParseBlock tells assignments, calls, function
 * definitions and if statements apart, and values are stored through SetQuerryVarByName, which
 * evaluates with this same engine. A script function called during such an evaluation enters Calc,
 * which runs its body through ParseSource again, so these methods must tolerate being re-entered.
 * Counters per thread and the shared evaluation budget bound that recursion, while callerScope
 * lets a function's engine see its caller's variables.
 */
#include "math_engine.h"

#include "platform/vcl/core/sys_utils.h"
#include "script_chars.h"
#include "script_text.h"
#include "foundation/qx.h"
#include "platform/vcl/core/exception.h"
#include "storage/texts/text_preparation.h"
#include "storage/texts/text_search.h"
#include "storage/memory/tmem.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Characters shown to a trace listener per statement.
constexpr int kTraceWindow = 199;
// Characters after an if's condition quoted in its syntax message.
constexpr int kIfContext = 20;

// Per thread: engines on different threads run apart.
thread_local int scriptCalls = 0;
// If blocks running inside one another, in every engine of this thread.
thread_local int ifNesting = 0;

bool IsIfWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           CharCode(c) >= 192;
}

// The length of the assignment operator at text (1 or 2), or 0.
int AssignmentAt(const char* text) {
    if (text[0] == '=') return text[1] == '=' ? 2 : 1;
    // The test of text[0] comes first because strchr also matches the zero that ends its list, and
    // because text[1] would lie past the end of the text.
    if (text[0] && text[1] == '=' && std::strchr(":*/+-&|^%", text[0])) return 2;
    return 0;
}

AnsiString Window(const char* text, int count) {
    const int length = static_cast<int>(std::strlen(text));
    return AnsiString(text, length < count ? length : count);
}

}  // namespace

void MATHENGINE::ParseSource(const AnsiString& source, bool noTrace) {
    if (source.IsEmpty()) return;
    // Only an outermost run clears the list; a script function running inside this engine keeps
    // the errors gathered so far.
    if (runDepth == 0) errorList.DeleteAll();
    if (DecimalSeparator != '.') DecimalSeparator = '.';  // no write, so no race, when it is already '.'
    AnsiString prepared;
    PrepareTextForParsing(source, nullptr, &prepared, true);
    // Turns the logical operators into arithmetic ones, as the expression parser has only + and *
    // for them: a||b is evaluated as a+b, a&&b as a*b.
    prepared = qx(prepared).ReplaceByList(qx("'||'='+';'&&'='*'"), false, true).ToAnsiString();
    Run(prepared.c_str(), traceListener && !noTrace);
}

void MATHENGINE::ParseSource(const TMEM& source) {
    if (source.size <= 0 || !source.data) return;
    // The buffer need not end with a zero byte: only its own bytes are read.
    const char* data = source.data;
    const AnsiString text(data, static_cast<int>(strnlen(data, static_cast<size_t>(source.size))));
    if (text.IsEmpty()) return;
    if (runDepth == 0) errorList.DeleteAll();
    if (DecimalSeparator != '.') DecimalSeparator = '.';  // no write, so no race, when it is already '.'
    AnsiString prepared;
    PrepareTextForParsing(text, nullptr, &prepared, true);
    Run(prepared.c_str(), traceListener != nullptr);
}

void MATHENGINE::Run(const char* prepared, bool trace) {
    // Joins the evaluation in progress or, when outermost, starts one with a fresh budget; the
    // loop below stops once that budget is spent.
    const EvaluationScope scope;
    // ParseBlock takes a writable pointer, so it works on a private copy that also outlives any
    // change to the caller's string.
    std::string buffer(prepared);
    if (trace) traceListener->Notify("debugStart", AnsiString(buffer.c_str()));
    ++runDepth;
    // Lowers runDepth even when a statement throws; otherwise later outermost runs would no longer
    // clear the error list.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{runDepth};
    const int length = static_cast<int>(buffer.size());
    for (int p = 0; p >= 0 && p < length && !EvaluationStopped();) {
        if (trace) traceListener->Notify("debug", Window(buffer.c_str() + p, kTraceWindow));
        // The returned count is relative to p, not to the start of the buffer. It may lead past
        // the end, which ends the loop.
        p += ParseBlock(buffer.data() + p);
    }
    if (trace) traceListener->Notify("debugEnd", "");
}

// Runs the body of an if, cut from text that is already prepared, so it neither prepares it again
// nor clears errors.
void MATHENGINE::ParseSourceInternal(const AnsiString& block) {
    const EvaluationScope scope;
    std::string buffer(block.str());
    const int length = static_cast<int>(buffer.size());
    for (int p = 0; p >= 0 && p < length && !EvaluationStopped();) {
        if (traceListener) traceListener->Notify("debug", Window(buffer.c_str() + p, kTraceWindow));
        p += ParseBlock(buffer.data() + p);
    }
}

// Handles one statement and returns how many characters it used. The first run of name characters
// is the target, the function name or the word if; what follows it decides which.
int MATHENGINE::ParseBlock(char* text) {
    int i = 0;
    for (; text[i] && !IsNameChar(text[i]); ++i)
        if (text[i] == ';') return i + 1;
    if (!text[i]) return i;
    const int nameStart = i;
    while (IsNameChar(text[i])) ++i;
    const AnsiString name(text + nameStart, i - nameStart);
    // A bare name does nothing. Its ";" is left for the next call, which skips it as an empty
    // statement.
    if (!text[i] || text[i] == ';') return i;
    for (; text[i] && text[i] != ';'; ++i) {
        if (AssignmentAt(text + i)) {
            const int end = static_cast<int>(FindStatementEnd(text + i) - text);
            if (text[i] == '=' || text[i] == ':') {
                const int start = i + (text[i] == ':' ? 2 : 1);
                SetQuerryVarByName(name, ExtractEquExpression(AnsiString(text + start, end - start), 1));
            }
            return end + 1;
        }
        if (text[i] != '(') continue;
        const char* close = FindRightClose(text + i + 1, '(', ')');
        // A bracket without a partner is passed over like any other character, and the search for
        // an operator goes on behind it.
        if (!close) continue;
        const int groupStart = i;
        const int groupEnd = static_cast<int>(close - text) + 1;
        if (name == AnsiString("if")) return RunIf(text, groupStart, groupEnd);
        const AnsiString header = name + AnsiString(text + groupStart, groupEnd - groupStart);
        int j = groupEnd;
        while (text[j] && text[j] != ';' && !AssignmentAt(text + j)) ++j;
        // No operator after the brackets means a plain call: "f(1);" evaluates "f(1)" and keeps
        // its result in the variable __lastReturnValue.
        if (!text[j] || text[j] == ';') {
            SetQuerryVarByName("__lastReturnValue", header);
            return j + 1;
        }
        int length = 0;
        if (const char* body = ExtractBracketBody(text + j, '{', '}', length)) {
            // The function is tied to this engine, so its body later runs on this engine's
            // variables.
            localFunctions.CreateNewTextFunc(header, AnsiString(body, length), this);
            return static_cast<int>(body - text) + length + 2;
        }
        i = j;
    }
    return i;
}

int MATHENGINE::RunIf(char* text, int groupStart, int groupEnd) {
    // The condition is evaluated as an ordinary assignment to a variable named "if": for "if(a>1)"
    // the statement is "if=(a>1)". The value is then read back from that variable.
    const AnsiString statement = "if=" + AnsiString(text + groupStart, groupEnd - groupStart);
    std::string buffer = statement.str();
    ParseBlock(buffer.data());
    VARCONTAINER condition(0.0L);
    GetNumValueByName("if", condition);
    const char* rest = text + groupEnd;
    int thenStart, thenEnd, elseStart, elseEnd, next;
    if (!DetectIfBody(rest, thenStart, thenEnd, elseStart, elseEnd, next)) {
        AddError("Error in syntax of if operator : " + statement + Window(rest, kIfContext));
        // Resumes right after the condition, so the text that could not be split into bodies is
        // read as ordinary statements.
        return groupEnd;
    }
    const int start = condition.value != 0 ? thenStart : elseStart;
    const int end = condition.value != 0 ? thenEnd : elseEnd;
    // Without an else part its bounds stay -1, so a false condition runs nothing; an empty body is
    // skipped as well.
    if (start >= 0 && end > start) {
        if (ifNesting >= kMaxIfNesting) {
            // Only the body is dropped at the limit; the statement is still stepped over by its
            // full length.
            AddError("#Nesting too deep.(see :if)");
        } else {
            ++ifNesting;
            struct Leave {
                ~Leave() { --ifNesting; }
            } leave;
            ParseSourceInternal(AnsiString(rest + start, end - start));
        }
    }
    // DetectIfBody counted from behind the condition, so its offset is added to groupEnd.
    return groupEnd + next;
}

// Finds the bodies after a condition as offsets into text, with next the place to go on from. For
// "{a=1;}else{b=2;};" the then part is 1 to 4, the else part 11 to 14 and next is 16. A braced
// then part may be followed by ";" or by else, and an else part needs braces; another word there
// returns false.
bool MATHENGINE::DetectIfBody(const char* text, int& thenStart, int& thenEnd, int& elseStart, int& elseEnd,
                              int& next) {
    thenStart = thenEnd = elseStart = elseEnd = -1;
    next = -1;
    bool elseWord = false;
    int p = 0;
    // The braced part at p: from after the "{" to before the ";" that must precede "}".
    auto braced = [&](int& start, int& end) {
        const char* close = FindRightClose(const_cast<char*>(text) + p + 1, '{', '}');
        if (!close) return false;
        const int c = static_cast<int>(close - text);
        // Demands a ";" just before the "}": "{}" is refused, while "{;}" passes with start and
        // end both 1, an empty body.
        if (c - 1 < p + 1 || text[c - 1] != ';') return false;
        start = p + 1;
        end = c - 1;
        next = c + 1;
        p = c + 1;
        return true;
    };
    for (;;) {
        const char c = text[p];
        if (!c) break;
        if (c == '{') {
            if (thenStart < 0) {
                if (!braced(thenStart, thenEnd)) return false;
                continue;
            }
            if (!elseWord) return false;
            if (!braced(elseStart, elseEnd)) return false;
            break;
        }
        if (thenStart >= 0) {
            if (c == ';') break;
            if (IsIfWordChar(c)) {
                const int wordStart = p;
                while (IsIfWordChar(text[p])) ++p;
                if (p - wordStart != 4 || std::strncmp(text + wordStart, "else", 4) != 0) return false;
                elseWord = true;
                continue;
            }
            ++p;
            continue;
        }
        if (IsIfWordChar(c)) {
            // A body without braces is one statement up to the first ";" outside quotes. Its end
            // includes that ";", and the return below means it cannot have an else part.
            bool dq = false, sq = false, bq = false;
            int q = p;
            for (; text[q]; ++q) {
                if (text[q] == '"') dq = !dq;
                if (text[q] == '\'') sq = !sq;
                if (text[q] == '`') bq = !bq;
                if (text[q] == ';' && !dq && !sq && !bq) break;
            }
            if (!text[q]) return false;
            thenStart = p;
            thenEnd = q + 1;
            next = q + 1;
            return true;
        }
        ++p;
    }
    // Reached with next unset when the text ends before any body; that counts as valid and runs
    // nothing.
    if (next < 0) next = p;
    return true;
}

// Looks first in this engine's variables, then through the caller's scope, then in the shared
// ones, so a local variable hides others of its name.
bool MATHENGINE::GetVar(const AnsiString& name, VARCONTAINER& value) {
    value = VARCONTAINER(0.0L);
    if (const SMathObject* v = localVars.FindByName(name.c_str())) {
        value << *static_cast<const VARCONTAINER*>(v);
        return true;
    }
    // Engines can call each other in a circle; the flag makes a lookup that comes back to this
    // engine skip the caller instead of recursing without end.
    if (callerScope && !lookingUp) {
        lookingUp = true;
        const bool found = callerScope->GetVar(name, value);
        lookingUp = false;
        if (found) return true;
    }
    return GetNumValueByName(name, value) >= 0;
}

// The index may belong to the local or to the global table, and nothing tells which, so use it
// only as a sign of success. When the name is absent, value is left as it was; RunIf relies on
// this for its preset 0.
int MATHENGINE::GetNumValueByName(const AnsiString& name, VARCONTAINER& value) {
    int i = localVars.Find(name.c_str());
    if (i >= 0) {
        value << *static_cast<VARCONTAINER*>(localVars.Get(i));
        return i;
    }
    if (!globalVars) return -1;
    i = globalVars->Find(name.c_str());
    if (i >= 0) value << *static_cast<VARCONTAINER*>(globalVars->Get(i));
    return i;
}

int MATHENGINE::GetTextValueByName(const AnsiString& name, AnsiString& text) {
    VARCONTAINER v;
    const int i = GetNumValueByName(name, v);
    if (i >= 0) v.GetTextValue(text, "");
    return i;
}

// Returns 0 for an empty slot as well as for an index out of range. Removals leave gaps, so a
// listing must not stop at the first 0.
int MATHENGINE::GetVarNameAndValueByNum(int i, AnsiString& name, AnsiString& value) {
    const auto* v = static_cast<const VARCONTAINER*>(localVars.Get(i));
    if (!v) return 0;
    name = v->GetName();
    v->GetTextValue(value, "");
    return 1;
}

int MATHENGINE::GetFuncNameAndArgListByNum(int i, AnsiString& name, AnsiString& argList) {
    if (!globalTextFunctions) return 0;
    const auto* f = static_cast<const SMathFunction*>(globalTextFunctions->container->Get(i));
    if (!f) return 0;
    name = f->GetName();
    // Builds the list as "(a,b)", or "()" for a function without parameters.
    argList = "(";
    for (int a = 0; a < f->argCount && a < SMathFunction::kMaxArgs; ++a) {
        if (a) argList += ",";
        argList += f->GetArgName(a);
    }
    argList += ")";
    return 1;
}

int MATHENGINE::SetQuerryVarByName(const AnsiString& name, const AnsiString& text) {
    int i = localVars.Find(name.c_str());
    if (i < 0) i = CreateNewVar(name, meUndefined);
    if (i < 0) {
        AddError("#Too many variables.(see :" + name + ")");
        return -1;
    }
    // The value is computed on a copy: the evaluation may run a script that replaces or
    // removes the variable, so its slot is looked up again before the value goes in.
    VARCONTAINER value(*static_cast<VARCONTAINER*>(localVars.Get(i)));
    value.SetValue(text, this);
    const int slot = localVars.Find(name.c_str());
    if (slot >= 0) *static_cast<VARCONTAINER*>(localVars.Get(slot)) = value;
    // Can differ from the slot found at the start, and is -1 when the evaluation removed the
    // variable.
    return slot;
}

int MATHENGINE::SetQuerryVarByName(const AnsiString& name, long double number, meTypeOfVar kind) {
    // Used to find or create the slot; the three fields are then overwritten directly.
    const int i = SetQuerryVarByName(name, AnsiString());
    if (i < 0) return i;
    auto* v = static_cast<VARCONTAINER*>(localVars.Get(i));
    v->value = number;
    v->kind = kind;
    v->text = AnsiString();
    return i;
}

// Does not look for an existing variable of that name. Callers look it up or remove it first,
// since Find stops at the lowest matching slot and could return the older one.
int MATHENGINE::CreateNewVar(const VARCONTAINER& v) {
    auto* copy = new VARCONTAINER();
    *copy << v;
    const int i = localVars.Add(copy);
    // A full table does not take ownership, so the copy is freed here.
    if (i < 0) delete copy;
    return i;
}

int MATHENGINE::CreateNewVar(const AnsiString& name, meTypeOfVar kind) {
    VARCONTAINER v;
    v.SetName(name);
    v.kind = kind;
    return CreateNewVar(v);
}

int UserFuncContainer::CreateNewTextFunc(const AnsiString& header, const AnsiString& body, MATHENGINE* engine) {
    auto* f = new SMathTextFunction();
    f->body = body;
    f->engine = engine;
    const char* h = header.c_str();
    int i = 0;
    while (IsNameChar(h[i])) ++i;
    f->SetName(AnsiString(h, i));
    // For "f(a,b)" the name ends at 1 and the bracket closes at 5, so parameters are read from 2
    // to 4. Any character that cannot be in a name separates them, and a header without ")" is
    // read to its end.
    const char* close = std::strchr(h, ')');
    const int end = close ? static_cast<int>(close - h) : header.Length();
    if (h[i]) ++i;
    while (i < end) {
        if (!IsNameChar(h[i])) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < end && IsNameChar(h[i])) ++i;
        VARCONTAINER parameter(0.0L);
        parameter.SetName(AnsiString(h + start, i - start));
        f->AddArgument(parameter);
    }
    const int index = AddFunction(f);
    // AddFunction leaves a function it could not store with its caller.
    if (index < 0) delete f;
    return index;
}

bool SMathTextFunction::Calc(VARCONTAINER& result, SFastMathParser* caller) {
    const MATHENGINE::EvaluationScope scope;
    // Both limits are checked before the counter rises, because Leave does not exist yet and could
    // not lower it again. Without a caller there is no parser to raise the error, so neither limit
    // applies.
    if (caller && scriptCalls >= MATHENGINE::kMaxScriptCalls) caller->RaiseParseError(kErrNesting);
    if (caller && !MATHENGINE::SpendCall()) caller->RaiseParseError(kErrTooManyCalls);
    ++scriptCalls;
    struct Leave {
        ~Leave() { --scriptCalls; }
    } leave;
    // The body may redefine or remove this function: what the call needs is copied first.
    const AnsiString functionName = name, script = body;
    std::unique_ptr<MATHENGINE> temporary;
    MATHENGINE* run = engine;
    if (!run) {
        // A function without an engine runs in one made for this call, whose variables vanish
        // afterwards; the result must be copied out before the return.
        temporary = std::make_unique<MATHENGINE>();
        run = temporary.get();
    }
    SFastMathParser* const outerScope = run->callerScope;
    // An engine calling its own function must not become its own caller; it keeps the scope it
    // already had.
    if (caller != run) run->callerScope = caller;
    // Declared after temporary, so it is destroyed first and run still points to a living engine.
    struct Restore {
        MATHENGINE* run;
        SFastMathParser* scope;
        ~Restore() { run->callerScope = scope; }
    } restore{run, outerScope};
    const int count = argCount < 0 ? 0 : argCount > kMaxArgs ? kMaxArgs : argCount;
    for (int i = 0; i < count; ++i) {
        // Arguments become ordinary local variables of the running engine, so one of the same name
        // makes way first.
        run->localVars.Remove(args[i].GetName().c_str());
        run->CreateNewVar(args[i]);
    }
    AnsiString kept;
    try {
        run->ParseSource(script, false);
    } catch (const Exception& e) {
        kept = e.Message;
    }
    // A body returns its value by assigning to the function's own name: with "f(a)={f=a*2;}", f(3)
    // sets a to 3 and f to 6, and 6 is the result. Without such a variable the result is the
    // message of the exception that ended the body, if there was one.
    if (const SMathObject* v = run->localVars.FindByName(functionName.c_str()))
        result = *static_cast<const VARCONTAINER*>(v);
    else
        result = VARCONTAINER(kept);
    return true;
}
