/*
 * Evaluates script expressions while reading them, by recursive descent over one cursor, pos,
 * which counts from 1. Exec prepares the text and starts Calculate, which handles additions and
 * comparisons; it takes its operands from SubTerm, and SubTerm from Term, which calls Calculate
 * again for brackets and arguments. The token readers move the cursor past what they accept and
 * leave it at the start when they decline. Parse errors travel as exceptions up to SetValue, which
 * turns the message into the value and logs it. Nesting depth and the budget of calls and errors
 * are shared by the parsers of a thread.
 */
#include "fast_math_parser.h"

#include "platform/vcl/core/sys_utils.h"
#include "script_chars.h"
#include "script_text.h"
#include "platform/vcl/core/exception.h"
#include "storage/texts/vformat.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// Exec drops characters up to code 32 outside quotes, so there this one marks nothing but the end
// of the text.
constexpr char kEnd = '\x01';

// pi and pi/2 as the double nearest to them, extended: 4000:C90FDAA22168C000 and
// 3FFF:C90FDAA22168C000.
constexpr long double kPi = static_cast<long double>(3.141592653589793);
constexpr long double kHalfPi = static_cast<long double>(1.5707963267948966);

// GetFunction casts the index here to TParserFunc, so the order must match the enum, with pfNot
// last.
constexpr const char* kBuiltInNames[] = {"atan", "cos",  "sin",   "tan",   "abs",  "exp",
                                         "ln",   "log10", "sqrt", "sqr", "int", "frac",
                                         "trunc", "round", "asin", "acos", "sign", "not"};

// Per thread, as the stack it guards: engines on different threads evaluate apart.
thread_local int nesting = 0;

// The budget of the outermost evaluation in progress on this thread.
struct Budget {
    int evaluations = 0;
    int callsLeft = 0;
    int errorsLeft = 0;
    bool stopped = false;
};
thread_local Budget budget;

struct NestingGuard {
    explicit NestingGuard(SFastMathParser& parser) {
        // Raised before the increment: a constructor that throws gets no destructor call, so the
        // count stays balanced.
        if (nesting >= SFastMathParser::kMaxNesting) parser.RaiseParseError(kErrNesting);
        ++nesting;
    }
    ~NestingGuard() { --nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

bool IsIdentStart(char c) {
    // Codes from 192 up are the Cyrillic letters of Windows-1251.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || IsQuoteChar(c) || CharCode(c) >= 192;
}
bool IsHexRun(char c) {
    return IsDigitChar(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x' || c == 'X';
}
bool IsNumberStart(char c) { return IsDigitChar(c) || c == '+' || c == '-' || c == '.' || c == DecimalSeparator; }
bool IsNumberContinuation(char c) {
    return IsDigitChar(c) || c == '.' || c == 'E' || c == 'e' || c == DecimalSeparator;
}
bool IsNumberEnd(char c) { return CharCode(c) <= 32 || std::strchr("!)*+,-/<=>^", c); }
bool IsConstantEnd(char c) { return CharCode(c) <= 32 || std::strchr(")*+,-/^", c); }
// A comma or a closing bracket ends an argument or a bracketed part and is left for the caller to
// skip.
bool IsExpressionEnd(char c) { return c == 0 || c == kEnd || std::strchr("\"&')<=>|,", c); }

// "$", "x" or "X" and one to eight hexadecimal digits, as a 32-bit signed integer;
// anything else (a second "x", a ninth digit, even a leading zero) throws the conversion's
// own error.
int32_t HexToInt32(const AnsiString& text) {
    constexpr int kMaxHexDigits = 8;
    uint64_t value = 0;
    bool valid = text.Length() >= 2 && text.Length() <= 1 + kMaxHexDigits;
    for (int i = 2; i <= text.Length() && valid; ++i) {
        const char c = text[i];
        int digit;
        if (IsDigitChar(c))
            digit = c - '0';
        else if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
            digit = (c | 0x20) - 'a' + 10;
        else
            digit = -1;
        value = value * 16 + static_cast<uint64_t>(digit);
        valid = digit >= 0;
    }
    if (!valid) throw Exception("'" + text + "' is not a valid integer value");
    // Eight digits cover the whole 32 bits, so "$FFFFFFFF" comes out as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

const char* ErrorText(int code) {
    switch (code) {
        case kErrFloatingPoint: return "#Floating point error.";
        case kErrLog: return "#Error log .";
        case kErrSqrt: return "#Error sqrt.";
        case kErrDivide: return "#Divide by zerro.";
        case kErrMissedBracket: return "#Missed ).";
        case kErrSyntax: return "#Syntax error.";
        case kErrNesting: return "#Nesting too deep.";
        case kErrTooManyCalls: return "#Too many calls.";
        case kErrTextTooLong: return "#Text too long.";
        default: return nullptr;
    }
}

}  // namespace

SFastMathParser::EvaluationScope::EvaluationScope() {
    // The outermost scope refills the limits; runs nested in it draw on what is left, so recursion
    // cannot win fresh ones.
    if (budget.evaluations++ == 0) {
        budget.callsLeft = kMaxCallsPerEvaluation;
        budget.errorsLeft = kMaxErrorsPerEvaluation;
        budget.stopped = false;
    }
}

SFastMathParser::EvaluationScope::~EvaluationScope() { --budget.evaluations; }

bool SFastMathParser::SpendCall() {
    // With n calls allowed, the n-th still succeeds and the next one stops the evaluation.
    if (budget.callsLeft == 0) budget.stopped = true;
    if (budget.stopped) return false;
    --budget.callsLeft;
    return true;
}

bool SFastMathParser::EvaluationStopped() { return budget.stopped; }

void SFastMathParser::AddError(const AnsiString& entry) {
    if (budget.evaluations == 0) {
        errorList.AddCopy(entry);
        return;
    }
    if (budget.errorsLeft == 0) return;
    // The last unit is spent on the closing message: with a limit of 3, two errors are logged, the
    // third becomes "#Too many errors." and later ones are dropped.
    if (--budget.errorsLeft > 0) {
        errorList.AddCopy(entry);
        return;
    }
    budget.stopped = true;
    errorList.AddCopy(AnsiString("#Too many errors."));
}

SFastMathParser::SFastMathParser()
    : globalFunctions(&GlobalFunctionLibrary),
      globalTextFunctions(&GlobalTextFunctionLibrary),
      globalVars(&globalVarsLibrary) {}

SFastMathParser::~SFastMathParser() = default;

void SFastMathParser::SetGlobalFunctionLibrary(UserFuncContainer* functions, UserFuncContainer* textFunctions) {
    globalFunctions = functions;
    globalTextFunctions = textFunctions;
}

MathObjectContainer* SFastMathParser::SetGlobalVarLibrary(MathObjectContainer* vars) {
    globalVars = vars;
    return vars;
}

void SFastMathParser::ClearLocals() {
    localVars.Clear();
    localFunctions.container->Clear();
}

// Knows no variables, so GetVarByName rewinds and Term goes on to the functions.
bool SFastMathParser::GetVar(const AnsiString&, VARCONTAINER&) { return false; }

char SFastMathParser::GetChar() const { return CharAt(pos); }

// A position outside the text reads as zero, which lets the readers look one or two characters
// ahead without a check.
char SFastMathParser::CharAt(int32_t i) const { return i >= 1 && i <= expression.Length() ? expression[i] : '\0'; }

// Leaves by throwing; Term counts on that, having no return after its last call.
void SFastMathParser::RaiseParseError(int code, const AnsiString& fragment) {
    AnsiString message;
    {
        // Parsers on several threads (a sheet's formulas each) may fail at once: the
        // exported text is written under a lock, and each throws its own message.
        static std::mutex written;
        const std::lock_guard<std::mutex> lock(written);
        if (code == kErrUnknownIdentifier)
            GlobalParseCurrentError = "#Unknown identifier: " + fragment + "...";
        else if (const char* text = ErrorText(code))
            GlobalParseCurrentError = text;
        message = GlobalParseCurrentError;
    }
    throw Exception(message);
}

VARCONTAINER SFastMathParser::Exec(const AnsiString& text) {
    // A function called from this run may run this parser again: the outer run's text and
    // position come back afterwards.
    struct Keep {
        SFastMathParser& p;
        AnsiString expression;
        int32_t pos;
        ~Keep() {
            p.expression = std::move(expression);
            p.pos = pos;
        }
    } keep{*this, expression, pos};
    const EvaluationScope scope;

    std::string prepared;
    prepared.reserve(static_cast<size_t>(text.Length()) + 2);
    int depth = 0;
    bool inQuotes = false;
    for (const char c : text.str()) {
        // Brackets inside quotes are text and do not count. Only the balance is tested: ")("
        // passes here and fails in Term.
        if (!inQuotes && c == '(') ++depth;
        if (!inQuotes && c == ')') --depth;
        if (IsQuoteChar(c)) inQuotes = !inQuotes;
        if (CharCode(c) > 32 || inQuotes) prepared += c;
    }
    if (depth != 0) RaiseParseError(kErrMissedBracket);
    prepared += kEnd;
    // The end character is already there, so even an empty text has a first one. The zero makes a
    // leading sign a binary operator: "-2^2" becomes "0-2^2" and gives -4.
    if (prepared[0] == '-' || prepared[0] == '+') prepared.insert(prepared.begin(), '0');
    expression = AnsiString(std::move(prepared));
    pos = 1;
    return Calculate();
}

VARCONTAINER SFastMathParser::Calculate() {
    const NestingGuard guard(*this);
    // Additions and comparisons share one level and run left to right: "5>3+1" takes 5>3 as 1,
    // then adds 1 and gives 2.
    VARCONTAINER r = SubTerm();
    for (char op = GetChar(); op && std::strchr("+-><=!", op); op = GetChar()) {
        NextChar();
        const bool orEqual = op != '+' && op != '-' && GetChar() == '=';
        if (orEqual) NextChar();
        const VARCONTAINER s = SubTerm();
        bool truth = false;
        switch (op) {
            case '+':
                // Doubling a text in every statement would exhaust memory within a line.
                if (r.kind == meText && s.kind == meText && r.text.Length() + s.text.Length() > kMaxTextLength)
                    RaiseParseError(kErrTextTooLong);
                r = r + s;
                continue;
            case '-': r = r - s; continue;
            case '<': truth = orEqual ? r.value <= s.value : r.value < s.value; break;
            case '>': truth = orEqual ? r.value >= s.value : r.value > s.value; break;
            case '=':
            case '!': {
                if (op == '!' && !orEqual) {
                    truth = s.value == 0;
                    break;
                }
                // The kind of the left operand decides whether texts or numbers are compared.
                const bool equal = r.kind == meText ? r.text == s.text : r.value == s.value;
                truth = op == '=' ? equal : !equal;
                break;
            }
        }
        r = VARCONTAINER(truth ? 1.0L : 0.0L);
    }
    if (!IsExpressionEnd(GetChar())) RaiseParseError(kErrSyntax);
    return r;
}

VARCONTAINER SFastMathParser::SubTerm() {
    VARCONTAINER r = Term();
    // The three operators share one level too, left to right: "2*3^2" is 6^2 = 36.
    for (char op = GetChar(); op == '*' || op == '^' || op == '/'; op = GetChar()) {
        NextChar();
        if (op == '*') {
            r = r * Term();
        } else if (op == '^') {
            const VARCONTAINER t = Term();
            r = VARCONTAINER(powl(r.GetAsExtended(), t.GetAsExtended()));
        } else {
            // Any failure while reading the divisor, not just a zero one, is reported as
            // kErrDivide.
            try {
                const VARCONTAINER t = Term();
                r = r / t;
            } catch (...) {
                RaiseParseError(kErrDivide);
            }
        }
    }
    return r;
}

VARCONTAINER SFastMathParser::Term() {
    if (GetChar() == '(') {
        NextChar();
        VARCONTAINER r = Calculate();
        if (GetChar() != ')') RaiseParseError(kErrMissedBracket);
        NextChar();
        return r;
    }
    VARCONTAINER r;
    // The order settles clashes of names: a constant hides a variable, a variable hides a
    // function, and a user function hides a built-in one.
    if (GetNumber(r) || GetConst(r) || GetVarByName(r)) return r;
    SMathFunction* fn = nullptr;
    if (GetUserFunction(fn)) return CallUserFunction(fn, std::move(r));
    TParserFunc f;
    if (GetFunction(f)) {
        NextChar();
        const VARCONTAINER a = Calculate();
        r = BuiltIn(f, a);
        if (GetChar() != ')') RaiseParseError(kErrMissedBracket);
        NextChar();
        return r;
    }
    RaiseParseError(kErrUnknownIdentifier, UnknownFragment());
}

AnsiString SFastMathParser::UnknownFragment() const {
    const int rest = expression.Length() - pos;  // up to the end character, not with it
    if (rest > 0) return expression.SubString(pos, rest < 20 ? rest : 20);
    // Nothing is left at the cursor, as in "2+", so the text before it is shown instead.
    return expression.SubString(1, pos - 1);
}

VARCONTAINER SFastMathParser::CallUserFunction(SMathFunction* fn, VARCONTAINER r) {
    // The arguments are evaluated first, into values of this call; the function's slots
    // take them only for the time of Calc, so that a call inside an argument (or a
    // recursive call) does not overwrite them.
    const AnsiString name = fn->name;
    const int count = fn->argCount < 0 ? 0 : fn->argCount > SMathFunction::kMaxArgs ? SMathFunction::kMaxArgs
                                                                                      : fn->argCount;
    VARCONTAINER values[SMathFunction::kMaxArgs];
    for (int i = 0; i < count; ++i) {
        values[i] = Calculate();
        // Skips the comma that ended this argument or, after the last one, the closing bracket.
        NextChar();
    }
    // An argument may have replaced or removed the function.
    fn = FindFunction(name.c_str());
    if (!fn) RaiseParseError(kErrUnknownIdentifier, name);
    // An outer call of the same function may still be inside Calc with its own arguments in these
    // slots.
    VARCONTAINER saved[SMathFunction::kMaxArgs];
    for (int i = 0; i < count; ++i) {
        saved[i] = fn->args[i];
        fn->SetArg(i, values[i]);
    }
    // Runs on a throw from Calc as well. It looks the name up again before using fn, which Calc
    // may have had removed.
    struct Restore {
        SFastMathParser& parser;
        const AnsiString& name;
        SMathFunction* fn;
        VARCONTAINER* saved;
        int count;
        ~Restore() {
            if (parser.FindFunction(name.c_str()) != fn) return;  // gone with the call
            for (int i = 0; i < count; ++i) fn->SetArg(i, saved[i]);
        }
    } restore{*this, name, fn, saved, count};
    // The returned flag is ignored; if Calc leaves r alone, the value passed in comes back.
    fn->Calc(r, this);
    return r;
}

// Local functions hide global ones, and the text library comes before the general one.
SMathFunction* SFastMathParser::FindFunction(const char* name) const {
    if (SMathFunction* f = localFunctions.FindByName(name)) return f;
    if (globalTextFunctions)
        if (SMathFunction* f = globalTextFunctions->FindByName(name)) return f;
    if (globalFunctions) return globalFunctions->FindByName(name);
    return nullptr;
}

bool SFastMathParser::GetNumber(VARCONTAINER& v) {
    const int32_t start = pos;
    const char c = GetChar();
    const char d = CharAt(pos + 1);
    long double number = 0;
    bool read = false;
    if (c == '$' || (c == '0' && (d == 'x' || d == 'X'))) {
        // Leaves the text starting with x or $, the form HexToInt32 takes: "0x1F" becomes "x1F"
        // and gives 31.
        if (c == '0') NextChar();
        AnsiString text(GetChar());
        for (NextChar(); IsHexRun(GetChar()); NextChar()) text += GetChar();
        // Lengths of 10 to 18 pass here and throw in HexToInt32; a lone prefix or a longer run is
        // declined as not a number.
        read = text.Length() >= 2 && text.Length() <= 18;
        if (read) number = HexToInt32(text);
    } else if (IsNumberStart(c)) {
        // Builds a text with a digit before the point, so ".5" is converted as "0.5" and, with the
        // step below, "-.5" as "-0.5".
        std::string text = c == '.' || c == DecimalSeparator ? "0." : std::string(1, c);
        NextChar();
        if ((text == "+" || text == "-") && (GetChar() == '.' || GetChar() == DecimalSeparator)) text += '0';
        for (char n = GetChar(); IsNumberContinuation(n); n = GetChar()) {
            NextChar();
            if (n == 'E') {
                // A capital E may carry a sign, and a bare point before it gets a digit: "2.E-3"
                // is rebuilt as "2.0E-3".
                if (text.back() == '.') text += '0';
                text += 'E';
                if (GetChar() == '+' || GetChar() == '-') {
                    text += GetChar();
                    NextChar();
                }
            } else {
                text += n == DecimalSeparator ? '.' : n;
            }
        }
        if (text.back() == '.' && text.find('E') == std::string::npos) text += '0';
        number = StrToLDouble(AnsiString(text));
        read = true;
    }
    // A number must be followed by something that can end it; otherwise, as with "12ab", the
    // cursor goes back and the other readers try the same text.
    if (read && IsNumberEnd(GetChar())) {
        v = VARCONTAINER(number);
        return true;
    }
    pos = start;
    v = VARCONTAINER(0.0L);
    return false;
}

bool SFastMathParser::GetConst(VARCONTAINER& v) {
    const char c = GetChar();
    // The look ahead keeps names that merely begin with E or PI from being cut short.
    if (c == 'E' && IsConstantEnd(CharAt(pos + 1))) {
        v = VARCONTAINER(expl(1.0L));
        NextChar();
        return true;
    }
    if (c == 'P' && CharAt(pos + 1) == 'I' && IsConstantEnd(CharAt(pos + 2))) {
        v = VARCONTAINER(kPi);
        pos += 2;
        return true;
    }
    return false;
}

bool SFastMathParser::GetVarByName(VARCONTAINER& v) {
    const int32_t start = pos;
    const char q = GetChar();
    if (IsQuoteChar(q)) {
        AnsiString token(q);
        // A text without a closing quote stops at the end character. Whichever quote closes it,
        // the token gets the opening one at both ends for GetStringText.
        for (char c = NextCharAndGet(); c && c != kEnd && !IsQuoteChar(c); c = NextCharAndGet()) token += c;
        token += q;
        if (IsQuoteChar(GetChar())) NextChar();
        v = VARCONTAINER(GetStringText(token));
        return true;
    }
    AnsiString token;
    for (char c = GetChar(); IsNameChar(c); c = NextCharAndGet()) token += c;
    const bool found = GetVar(token, v);
    if (!found) pos = start;
    return found;
}

bool SFastMathParser::GetUserFunction(SMathFunction*& fn) {
    const int32_t start = pos;
    if (!IsIdentStart(GetChar())) return false;
    AnsiString name;
    for (char c = GetChar(); IsNameChar(c); c = NextCharAndGet()) name += c;
    fn = FindFunction(name.c_str());
    // A known name without a bracket after it is no call, and the cursor returns to its start.
    if (fn && GetChar() == '(') {
        NextChar();
        return true;
    }
    pos = start;
    return false;
}

bool SFastMathParser::GetFunction(TParserFunc& idx) {
    if (!IsIdentStart(GetChar())) return false;
    const char* rest = expression.c_str() + (pos - 1);
    for (int i = 0; i <= pfNot; ++i) {
        const size_t n = std::strlen(kBuiltInNames[i]);
        // The bracket must follow directly, which keeps "sqr" from matching "sqrt(". The cursor
        // stops on it, and Term skips it.
        if (std::strncmp(rest, kBuiltInNames[i], n) == 0 && rest[n] == '(') {
            idx = static_cast<TParserFunc>(i);
            pos += static_cast<int32_t>(n);
            return true;
        }
    }
    return false;
}

VARCONTAINER SFastMathParser::BuiltIn(TParserFunc f, const VARCONTAINER& a) {
    const long double x = a.GetAsExtended();
    switch (f) {
        case pfAtan: return atanl(x);
        case pfCos: return cosl(x);
        case pfSin: return sinl(x);
        case pfTan: {
            const long double c = cosl(x);
            if (c == 0) RaiseParseError(kErrDivide);
            return sinl(x) / c;
        }
        // abs, exp, ln and log10 are computed in double, so digits beyond that precision are lost.
        case pfAbs: return static_cast<long double>(std::fabs(static_cast<double>(x)));
        case pfExp: return static_cast<long double>(std::exp(static_cast<double>(x)));
        case pfLn:
            if (x <= 0) RaiseParseError(kErrLog);
            return static_cast<long double>(std::log(static_cast<double>(x)));
        case pfLog10:
            if (x <= 0) RaiseParseError(kErrLog);
            return static_cast<long double>(std::log(static_cast<double>(x)) / std::log(10.0));
        case pfSqrt:
            if (x < 0) RaiseParseError(kErrSqrt);
            return sqrtl(x);
        case pfSqr: return a * a;
        // Rounding and truncation stay in extended precision, whatever the magnitude.
        case pfInt:
        // int and round are the same here: half is added, then the fraction cut, so 2.5 gives 3
        // and -2.5 gives -2.
        case pfRound: return truncl(x + 0.5L);
        case pfFrac: return x - truncl(x);
        case pfTrunc: return truncl(x);
        // At 1 and -1 the limits, without dividing by zero.
        case pfAsin:
            if (x == 1 || x == -1) return x * kHalfPi;
            if (x < -1 || x > 1) return kHalfPi;
            // Uses asin x = atan(x / sqrt(1 - x * x)): for 0.5 that is atan(0.577), about 0.524.
            return atanl(x / sqrtl(1 - x * x));
        case pfAcos: {
            if (x < -1 || x > 1) return 0.0L;
            // t is the arcsine in double; at 1 it equals kHalfPi exactly and the result is 0, at
            // -1 the result is pi.
            const double t = x == 1 || x == -1 ? static_cast<double>(x) * 1.5707963267948966
                                               : std::atan(static_cast<double>(x / sqrtl(1 - x * x)));
            return kHalfPi - static_cast<long double>(t);
        }
        case pfSign:
            if (x > 0) return 1.0L;
            if (x < 0) return -1.0L;
            return a;
        // Cuts the fraction first, so not(0.5) is 1 while not(2) is 0.
        case pfNot: return truncl(x) == 0 ? 1.0L : 0.0L;
    }
    return 0.0L;
}

// A fresh parser has no local functions or variables, and errors reach the caller as exceptions
// instead of becoming a value as in SetValue.
long double GetFormulaValue(const AnsiString& text) {
    SFastMathParser parser;
    return parser.Exec(text).GetAsExtended();
}

void VARCONTAINER::SetValue(const AnsiString& source, SFastMathParser* parser) {
    if (source.IsEmpty()) {
        *this = VARCONTAINER("no expression");
        return;
    }
    const bool quoted = IsString(source) != 0;
    // source[1] is the first character. A text that begins with a digit and holds no expression
    // skips the parser and is converted by atoN at the end.
    if (!quoted && (IsExpression(source) || !IsDigitChar(source[1]))) {
        const bool expression = IsExpression(source) != 0;
        if (!expression) kind = meNumber;
        // Opened here and not left to Exec, whose scope has ended by the time the handler calls
        // AddError; the error is thus still charged to the budget.
        const SFastMathParser::EvaluationScope scope;
        try {
            *this = parser->Exec(source);
        } catch (const Exception& e) {
            *this = VARCONTAINER(e.Message);
            AnsiString entry = e.Message;
            if (!expression)
                entry += "(see identifier:" + name + ")";
            else if (name == AnsiString("__lastReturnValue"))
                entry += "(error in function)";
            else
                entry += "(see :" + name + ")";
            parser->AddError(entry);
        }
        return;
    }
    if (quoted)
        *this = VARCONTAINER(GetStringText(source));
    else
        *this = VARCONTAINER(atoN(source));
}
