/*
 * Scripts are run through an engine, and the outcome is read back from its variables and its list
 * of error entries. ParseSource splits the text into assignments, function definitions, calls and
 * if blocks; a failing statement adds an entry instead of throwing. Variables stay in the engine
 * between runs, whereas the error list and the budgets start afresh with each run, and several
 * tests rely on this by running two scripts in one engine. Later tests drive the limits on
 * nesting, text length, variables, calls and errors, where a run has to end with an entry.
 */
#include "expression/math_engine.h"
#include "storage/memory/tmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A missing name is recorded as a test failure, and the caller then gets an empty value. Use Has
// where absence is an acceptable answer.
VARCONTAINER Var(MATHENGINE& engine, const char* name) {
    VARCONTAINER v;
    EXPECT_GE(engine.GetNumValueByName(name, v), 0) << name;
    return v;
}

bool Has(MATHENGINE& engine, const char* name) { return engine.localVars.Find(name) >= 0; }

// Copies the entries into standard strings, so whole lists can be compared and stay valid after
// the engine's list changes.
std::vector<std::string> Entries(MATHENGINE& engine) {
    std::vector<std::string> entries;
    for (int i = 0; i < engine.errorList.GetCount(); ++i) entries.push_back(engine.errorList.Get(i)->c_str());
    return entries;
}

// A semicolon ends a statement even inside quotes, so x='a;b' stores just a, while // inside
// quotes is kept. || acts as an addition, so 1||1 is 2, and && as a product. A function returns
// what its body assigns to its own name: f=x*2 makes f(3) equal 6. A call standing alone leaves
// its result in __lastReturnValue. x+=1 changes nothing and reports nothing.
TEST(MathEngine, Assignments) {
    struct Case {
        const char* script;
        const char* name;
        uint8_t kind;
        long double value;
        const char* text;
    } cases[] = {
        {"x=1;y=x+1;", "y", meNumber, 2, ""},
        {"x = 1 ; y = x + 1 ;", "y", meNumber, 2, ""},
        {"5x=3;", "5x", meNumber, 3, ""},
        {"x:=4;", "x", meNumber, 4, ""},
        {"x='a;b';", "x", meText, 0, "a"},
        {"x=1;x+=1;", "x", meNumber, 1, ""},
        {"a=1||0;", "a", meNumber, 1, ""},
        {"a=1||1;", "a", meNumber, 2, ""},
        {"a=1&&0;", "a", meNumber, 0, ""},
        {"x=1;//y=2\nz=3;", "z", meNumber, 3, ""},
        {"s='//';", "s", meText, 0, "//"},
        {"if(1>0){a=1;}else{a=2;};", "a", meNumber, 1, ""},
        {"if(0){a=1;}else{a=2;};", "a", meNumber, 2, ""},
        {"f(x)={f=x*2;};y=f(3);", "y", meNumber, 6, ""},
        {"f(x)={f=x*2;};y=f(3)+1;", "y", meNumber, 7, ""},
        {"f(x)={f=x*2;};f(2);", "__lastReturnValue", meNumber, 4, ""},
        {"sq(a,b)={sq=a*b;};y=sq(3,sq(2,2));", "y", meNumber, 12, ""},
    };
    for (const Case& c : cases) {
        // A new engine for each row, since variables would otherwise carry over from the script
        // before.
        MATHENGINE engine;
        engine.ParseSource(c.script, false);
        const VARCONTAINER v = Var(engine, c.name);
        EXPECT_EQ(v.kind, c.kind) << c.script;
        EXPECT_EQ(v.value, c.value) << c.script;
        EXPECT_EQ(v.text, AnsiString(c.text)) << c.script;
        EXPECT_TRUE(Entries(engine).empty()) << c.script;
    }
}

TEST(MathEngine, AVariableAScriptReplacesWhileItsValueIsComputed) {
    // The call binds its argument to a variable of the name being assigned.
    MATHENGINE engine;
    // While z=f(5) is computed, binding the argument creates a z of its own in place of the one
    // being assigned. Both names still have to be found afterwards; the values are not checked.
    engine.ParseSource("f(z)={l=z*2;};y=f(3);z=f(5);", false);
    EXPECT_TRUE(Has(engine, "z"));
    EXPECT_TRUE(Has(engine, "y"));
}

// A text condition counts as false, like 0. A // comment without a line break runs to the end of
// the script, and a name alone creates no variable.
TEST(MathEngine, StatementsThatDoNothing) {
    for (const char* script : {"x=0;if(x)a=5;", "if('t'){a=1;};", "x=1;//y=2", "x=1;/*y=2;*/", "a;", ";;"}) {
        MATHENGINE engine;
        engine.ParseSource(script, false);
        EXPECT_FALSE(Has(engine, "a")) << script;
        EXPECT_FALSE(Has(engine, "y")) << script;
    }
    MATHENGINE engine;
    // The counterpart with a true condition: an if without braces runs the one statement after it.
    engine.ParseSource("x=1;if(x)a=5;", false);
    EXPECT_EQ(Var(engine, "a").value, 5);
}

// A failed assignment still creates its variable, which then holds the message as text; the list
// entry adds where it happened. In x==1 the value starts after the first equals sign, so =1 is
// what cannot be read. In the last row the failure of x is listed once, although a function is
// called afterwards.
TEST(MathEngine, ErrorEntries) {
    struct Case {
        const char* script;
        const char* name;
        const char* text;
        std::vector<std::string> entries;
    } cases[] = {
        {"x==1;", "x", "#Unknown identifier: =1...", {"#Unknown identifier: =1...(see identifier:x)"}},
        {"x=foo;", "x", "#Unknown identifier: foo...", {"#Unknown identifier: foo...(see identifier:x)"}},
        {"g(1);", "__lastReturnValue", "#Unknown identifier: g(1)...", {"#Unknown identifier: g(1)...(error in function)"}},
        {"f(x)={f=x*2;};y=f(3);z=f(5);", "z", "#Syntax error.", {"#Syntax error.(see :z)"}},
        {"x=foo;f(a)={f=a;};y=f(1);", "x", "#Unknown identifier: foo...", {"#Unknown identifier: foo...(see identifier:x)"}},
    };
    for (const Case& c : cases) {
        MATHENGINE engine;
        engine.ParseSource(c.script, false);
        EXPECT_EQ(Var(engine, c.name).text, AnsiString(c.text)) << c.script;
        EXPECT_EQ(Entries(engine), c.entries) << c.script;
    }
}

// An if block has to be closed by "};". Without that semicolon an entry is added and the block
// runs whatever its condition says: c is 0 in the second script, yet a becomes 2.
TEST(MathEngine, MalformedIfStillRunsItsBlock) {
    MATHENGINE engine;
    engine.ParseSource("if(1){a=1}", false);
    EXPECT_EQ(Entries(engine), std::vector<std::string>{"Error in syntax of if operator : if=(1){a=1}"});
    EXPECT_EQ(Var(engine, "a").value, 1);
    engine.ParseSource("c=0;if(c){a=2;}b=2;", false);
    EXPECT_EQ(Var(engine, "a").value, 2);
    EXPECT_EQ(Var(engine, "b").value, 2);
    // One entry and not two: the second run started with an empty list, although variable a was
    // carried over.
    ASSERT_EQ(Entries(engine).size(), 1u);
    EXPECT_EQ(Entries(engine)[0], "Error in syntax of if operator : if=(c){a=2;}b=2;");
}

TEST(MathEngine, MemorySourceIsNotRewritten) {
    MATHENGINE engine;
    TMEM source;
    // The same expression gives 2 when passed as a string, as in Assignments.
    source.Assign("a=1||1;b=2;");
    engine.ParseSource(source);
    EXPECT_EQ(Var(engine, "a").value, 1);  // the parser stops at "|"
    EXPECT_EQ(Var(engine, "b").value, 2);
    TMEM unterminated;
    // The three bytes spell q=7 with neither a semicolon nor a zero written after them, so the
    // last statement has to end with the block itself.
    unterminated.Set(3, 'x');
    unterminated.data[0] = 'q';
    unterminated.data[1] = '=';
    unterminated.data[2] = '7';
    engine.ParseSource(unterminated);
    EXPECT_EQ(Var(engine, "q").value, 7);
}

// Keeps the notifications in order of arrival as copies, so a whole run can be compared with an
// expected list.
class Recorder : public SMathTraceListener {
public:
    void Notify(const AnsiString& event, const AnsiString& text) override {
        events.emplace_back(event.c_str(), text.c_str());
    }
    std::vector<std::pair<std::string, std::string>> events;
};

// The start event carries the script with its blanks removed. Each statement is then announced
// with all the text still to run, so the second one shows just y=2;.
TEST(MathEngine, Tracing) {
    MATHENGINE engine;
    Recorder recorder;
    engine.traceListener = &recorder;
    engine.ParseSource("x = 1; y = 2;", false);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"debugStart", "x=1;y=2;"}, {"debug", "x=1;y=2;"}, {"debug", "y=2;"}, {"debugEnd", ""}};
    EXPECT_EQ(recorder.events, expected);
    recorder.events.clear();
    // Passing true as the second argument silences the listener, which is still attached.
    engine.ParseSource("x=1;", true);
    EXPECT_TRUE(recorder.events.empty());
}

// v0 to v499 fill the table of 500 without an error. One more name is refused with an entry, and
// the variable is not created.
TEST(MathEngine, VariableTableFull) {
    MATHENGINE engine;
    std::string script;
    for (int i = 0; i < 500; ++i) script += "v" + std::to_string(i) + "=" + std::to_string(i) + ";";
    engine.ParseSource(script.c_str(), false);
    EXPECT_TRUE(Entries(engine).empty());
    engine.ParseSource("extra=1;", false);
    EXPECT_FALSE(Has(engine, "extra"));
    EXPECT_EQ(Entries(engine), std::vector<std::string>{"#Too many variables.(see :extra)"});
}

// The function is defined in one engine and called from another. Its body reads k from the caller,
// so y is 2*i+1, and the defining engine must not gain a k.
TEST(MathEngine, FunctionOfAnotherEngine) {
    MATHENGINE a, b;
    a.ParseSource("f(x)={f=x*2+k;};", false);
    SMathFunction* f = a.localFunctions.FindByName("f");
    ASSERT_NE(f, nullptr);
    // b now refers to a library inside a. Since a is declared first, it is destroyed after b.
    b.SetGlobalFunctionLibrary(&a.localFunctions, nullptr);
    b.ParseSource("k=1;", false);
    // A thousand calls are twice what a variable table holds, so leftovers of a call piling up in
    // either engine would make a later one fail.
    for (int i = 0; i < 1000; ++i) {
        b.ParseSource(("y=f(" + std::to_string(i) + ");").c_str(), false);
        ASSERT_EQ(Var(b, "y").value, 2 * i + 1) << i;  // k is the caller's
    }
    EXPECT_FALSE(Has(a, "k"));
}

// The innermost assignment fails first, so its entry heads the list and names y, the variable in
// the function's body.
TEST(MathEngine, RecursionEndsWithAnErrorEntry) {
    MATHENGINE engine;
    engine.ParseSource("f(x)={y=f(x);};f(1);", false);
    ASSERT_FALSE(Entries(engine).empty());
    EXPECT_EQ(Entries(engine)[0], "#Nesting too deep.(see :y)");
    engine.ParseSource("f(x)={f=f(x);};f(1);", false);
    EXPECT_FALSE(Entries(engine).empty());
}

TEST(MathEngine, RunawayScriptsEndWithErrorEntries) {
    std::string doubling = "x='abcd';";
    // Twenty doublings of four characters would reach 4 * 2^20 = 4194304, so the limit on text
    // length is hit on the way.
    for (int i = 0; i < 20; ++i) doubling += "x=x+x;";
    MATHENGINE engine;
    engine.ParseSource(doubling.c_str(), false);
    ASSERT_FALSE(Entries(engine).empty());
    EXPECT_EQ(Entries(engine)[0], "#Text too long.(see :x)");
    // Each of the thousands of calls at the deepest level fails: the error entries run out.
    engine.ParseSource("f(x)={y=f(x)+f(x);};f(1);", false);
    const std::vector<std::string> entries = Entries(engine);
    EXPECT_EQ(entries.back(), "#Too many errors.");
}

// The permitted depth still runs, and one level more does not. The refused block is skipped as a
// whole with a single entry, after which b=2 runs as usual.
TEST(MathEngine, NestedIfsAreBounded) {
    struct Case {
        int depth;
        bool runs;
    } cases[] = {{MATHENGINE::kMaxIfNesting, true}, {MATHENGINE::kMaxIfNesting + 1, false}, {10000, false}};
    for (const Case& c : cases) {
        std::string script;
        for (int i = 0; i < c.depth; ++i) script += "if(1){";
        script += "a=1;";
        // Every level is closed with its semicolon, since a block without one would add a syntax
        // entry and spoil the comparison.
        for (int i = 0; i < c.depth; ++i) script += "};";
        script += "b=2;";
        MATHENGINE engine;
        engine.ParseSource(script.c_str(), false);
        EXPECT_EQ(Has(engine, "a"), c.runs) << c.depth;
        EXPECT_EQ(Entries(engine), c.runs ? std::vector<std::string>{} : std::vector<std::string>{"#Nesting too deep.(see :if)"})
            << c.depth;
        EXPECT_EQ(Var(engine, "b").value, 2) << c.depth;
    }
}

TEST(MathEngine, OneRunHasABudgetOfCallsAndOfErrorEntries) {
    // The body assigns v and not f. ErrorEntries shows that once a body has assigned the
    // function's own name, a second call in the same run ends in a syntax error.
    std::string calls = "f(x)={v=x;};";
    // One call more than the budget, so just the last one exceeds it.
    for (int i = 0; i < MATHENGINE::kMaxCallsPerEvaluation + 1; ++i) calls += "y=f(1);";
    std::string errors;
    for (int i = 0; i < 3 * MATHENGINE::kMaxErrorsPerEvaluation; ++i) errors += "x=foo;";
    struct Case {
        std::string script;
        const char* entry;
    } cases[] = {{calls, "#Too many calls.(see :y)"}, {errors, "#Too many errors."}};
    for (const Case& c : cases) {
        MATHENGINE engine;
        engine.ParseSource((c.script + "z=1;").c_str(), false);
        const std::vector<std::string> entries = Entries(engine);
        // The closing message counts towards the cap, so the list may not grow beyond it even
        // though three times as many statements fail.
        EXPECT_LE(entries.size(), static_cast<size_t>(MATHENGINE::kMaxErrorsPerEvaluation)) << c.entry;
        EXPECT_NE(std::find(entries.begin(), entries.end(), c.entry), entries.end()) << c.entry;
        EXPECT_FALSE(Has(engine, "z")) << c.entry;  // the run stopped there
        engine.ParseSource("z=1;", false);          // the next run has its own budget
        EXPECT_TRUE(Has(engine, "z")) << c.entry;
        EXPECT_TRUE(Entries(engine).empty()) << c.entry;
    }
}

// Variables are numbered by slot from 0, so n is 0, t is 1 and the newly set k gets 2. The
// numbered queries answer 1 or 0 for found or not; the queries by name answer with the slot, or
// -1.
TEST(MathEngine, Queries) {
    MATHENGINE engine;
    engine.ParseSource("n=0.25;t='x';", false);
    AnsiString name, value;
    EXPECT_EQ(engine.GetVarNameAndValueByNum(1, name, value), 1);
    EXPECT_EQ(name, AnsiString("t"));
    EXPECT_EQ(value, AnsiString("'x'"));
    EXPECT_EQ(engine.GetVarNameAndValueByNum(7, name, value), 0);
    AnsiString text("kept");
    EXPECT_EQ(engine.GetTextValueByName("n", text), 0);
    // The fraction is written without a leading zero, and the earlier content of text is replaced.
    EXPECT_EQ(text, AnsiString(".25"));
    EXPECT_EQ(engine.GetTextValueByName("none", text), -1);
    EXPECT_EQ(engine.SetQuerryVarByName("k", 5, meNumber), 2);
    EXPECT_EQ(Var(engine, "k").value, 5);
    auto* global = new VARCONTAINER(9.0L);
    global->SetName("shared");
    const int slot = globalVarsLibrary.Add(global);
    EXPECT_EQ(engine.Exec("shared+1").GetAsExtended(), 10);
    // Global variables are seen by other engines too, so the name is removed once it has been
    // read.
    globalVarsLibrary.Remove("shared");
    EXPECT_GE(slot, 0);
    UserFuncContainer texts;
    texts.CreateNewTextFunc("g(a,b)", "g=a;", nullptr);
    engine.SetGlobalFunctionLibrary(nullptr, &texts);
    AnsiString args;
    EXPECT_EQ(engine.GetFuncNameAndArgListByNum(0, name, args), 1);
    EXPECT_EQ(name, AnsiString("g"));
    EXPECT_EQ(args, AnsiString("(a,b)"));
    EXPECT_EQ(engine.Exec("g(4,5)").GetAsExtended(), 4);  // a temporary engine runs it
}

}  // namespace
