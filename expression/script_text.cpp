// Expression tests, statement and bracket scans, words, numbers and dates.
#include "script_text.h"

#include "script_chars.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

// strchr also finds the terminating zero of its set, so a zero character has to be ruled out
// first.
bool IsWordDelimiter(char c) { return c != 0 && std::strchr("\t\n\r (),;", c) != nullptr; }

// The decimal number at the start of text, as the run time's text-to-double reading
// takes it (leading white space and a sign allowed), but always with "." as the point.
long double ReadNumber(const char* text, const char* end) {
    while (text < end && (*text == ' ' || (*text >= '\t' && *text <= '\r'))) ++text;
    // from_chars accepts neither leading blanks nor "+", so both are consumed beforehand. When it
    // finds no number, or one out of range, it leaves x at 0.
    bool negative = false;
    if (text < end && (*text == '-' || *text == '+')) negative = *text++ == '-';
    long double x = 0;
    std::from_chars(text, end, x);
    return negative ? -x : x;
}

int TruncateToInt(long double x) {
    // Only NaN differs from itself. It and the out-of-range values are handled before the cast,
    // which would be undefined for them.
    if (!(x == x)) return 0;
    if (x >= 2147483647.0L) return 2147483647;
    if (x <= -2147483648.0L) return -2147483647 - 1;
    return static_cast<int>(x);
}

struct Placeholders {
    const char* day;
    const char* month;
    const char* longYear;
    const char* shortYear;
    const char* hour;
    const char* minute;
    const char* second;
};

// With pattern "dd.MM.yyyy" and text "on 05.03.2024", lead is 3. The day is read at offset 0 + 3
// as 5.03 and truncated to 5, the month at 3 + 3 as 3.2024 and truncated to 3, and the year at 6 +
// 3 as 2024. The result is 9 + 4 = 13.
int ReadAbsTime(const Placeholders& names, const AnsiString& pattern, const AnsiString& text, int& day, int& month,
                int& year, int& hour, int& minute, int& second) {
    const std::string& form = pattern.str();
    const std::string& value = text.str();
    size_t lead = 0;
    while (lead < value.size() && !IsDigitChar(value[lead])) ++lead;
    size_t end = 0;
    const auto field = [&](const char* placeholder, int& out) {
        const size_t k = form.find(placeholder);
        if (k == std::string::npos) return;
        const size_t p = k + lead;
        if (p > end) end = p + std::strlen(placeholder);
        // A field whose place lies past the end of the text keeps the value the caller gave it.
        if (p < value.size()) out = TruncateToInt(ReadNumber(value.data() + p, value.data() + value.size()));
    };
    field(names.day, day);
    field(names.month, month);
    // The long form is tested first because the short one is also found inside it and would put
    // the end two characters too early.
    field(form.find(names.longYear) != std::string::npos ? names.longYear : names.shortYear, year);
    field(names.hour, hour);
    field(names.minute, minute);
    field(names.second, second);
    return static_cast<int>(end);
}

}  // namespace

int IsExpression(const AnsiString& t) {
    if (IsString(t)) return 0;
    return t.str().find_first_of("+-/*)^(") != std::string::npos ? 1 : 0;
}

// In a="x;y"; the first semicolon is passed over and the last one is returned. A quote left open
// carries the scan to the terminating zero.
char* FindStatementEnd(char* p) {
    bool inQuotes = false;
    for (; *p; ++p) {
        if (IsQuoteChar(*p))
            inQuotes = !inQuotes;
        else if (!inQuotes && *p == ';')
            break;
    }
    return p;
}

char* FindRightClose(char* p, char open, char close) {
    // The opening character before p is already counted, so for "a(b)c)" the last bracket is the
    // match.
    int depth = 1;
    bool inQuotes = false;
    for (; *p; ++p) {
        if (IsQuoteChar(*p)) {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            // The opening character is tested first, so open and close must differ; if they were
            // equal, depth would only grow and the result would be null.
            if (*p == open) {
                ++depth;
            } else if (*p == close && --depth == 0) {
                return p;
            }
        }
    }
    return nullptr;
}

// "f(a(b))" yields a pointer to "a(b))" and length 4. The body is not terminated, so callers must
// use the length.
char* ExtractBracketBody(char* p, char open, char close, int& length) {
    length = 0;
    // A zero open is refused because strchr would return the terminator, and the scan would then
    // start beyond the buffer.
    char* opening = open != 0 ? std::strchr(p, open) : nullptr;
    if (!opening) return nullptr;
    char* closing = FindRightClose(opening + 1, open, close);
    if (!closing) return nullptr;
    length = static_cast<int>(closing - opening - 1);
    return opening + 1;
}

// Repeated calls walk through the words: in "a b" the first call returns "a" and leaves pos at 2,
// the second returns "b" and leaves it at 4, one past the end.
AnsiString GetWordFromPos(const AnsiString& t, int& pos) {
    const std::string& bytes = t.str();
    const int length = static_cast<int>(bytes.size());
    if (pos < 1) pos = 1;
    while (pos - 1 < length && IsWordDelimiter(bytes[pos - 1])) ++pos;
    if (pos - 1 >= length) return AnsiString();
    const int start = pos;
    while (pos - 1 < length && !IsWordDelimiter(bytes[pos - 1])) ++pos;
    return AnsiString(bytes.substr(start - 1, pos - start));
}

AnsiString ExtractVarName(const AnsiString& t, int pos) { return GetWordFromPos(t, pos); }

AnsiString TrimComment(const AnsiString& t) {
    const std::string& bytes = t.str();
    const size_t at = bytes.find("//");
    if (at == std::string::npos || at + 2 >= bytes.size()) return t;
    return AnsiString(bytes.substr(0, at));
}

// With set " " the text "  ab c" gives 4. A null set matches nothing, so the second loop runs to
// the end of the text.
int SkipBlockOfStr(const char* p, const char* set) {
    const auto inSet = [set](char c) { return set && c != 0 && std::strchr(set, c) != nullptr; };
    int i = 0;
    while (p[i] && inSet(p[i])) ++i;
    while (p[i] && !inSet(p[i])) ++i;
    return i;
}

long double GetNumberFromStr(const char* text, int& pos, bool commaToDot) {
    // The comma replacement works on this copy, so the caller's text stays as it was.
    std::string copy = text ? text : "";
    if (commaToDot)
        for (char& c : copy)
            if (c == ',') c = '.';
    size_t i = 0;
    while (i < copy.size() && !IsDigitChar(copy[i])) ++i;
    long double x = 0;
    if (i < copy.size()) {
        x = ReadNumber(copy.data() + i, copy.data() + copy.size());
        while (i < copy.size() && (IsDigitChar(copy[i]) || copy[i] == '.')) ++i;
    }
    // "x=1,5;" with commaToDot gives 1.5 and pos 5. Without a digit, pos is the length of the
    // text.
    pos = static_cast<int>(i);
    return x;
}

int ReadAbsTimeRus(const AnsiString& pattern, const AnsiString& text, int& day, int& month, int& year, int& hour,
                   int& minute, int& second) {
    static const Placeholders russian{"\xE4\xE4", "\xCC\xCC", "\xE3\xE3\xE3\xE3", "\xE3\xE3",
                                      "\xF7\xF7", "\xEC\xEC", "\xF1\xF1"};
    return ReadAbsTime(russian, pattern, text, day, month, year, hour, minute, second);
}

int ReadAbsTimeLat(const AnsiString& pattern, const AnsiString& text, int& day, int& month, int& year, int& hour,
                   int& minute, int& second) {
    // The search is case-sensitive, which is what keeps the month "MM" apart from the minute "mm".
    static const Placeholders latin{"dd", "MM", "yyyy", "yy", "hh", "mm", "ss"};
    return ReadAbsTime(latin, pattern, text, day, month, year, hour, minute, second);
}
