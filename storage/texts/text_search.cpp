// Substrings, replacement by rules, case tables, inline definitions and brackets.
#include "text_search.h"

#include "storage/packed/objequ_holder.h"
#include "quote_chars.h"
#include "sstrings.h"
#include "vformat.h"

#include <cstring>
#include <string>

namespace {

// The working lists of ReplaceAll: at most this many rules, and pieces of one rule.
constexpr int kRuleCapacity = 50;
constexpr int kPieceCapacity = 5;
// The pieces of one inline definition: name, value and one spare.
constexpr int kDefinitionPieces = 3;
constexpr const char* kNotFound = "_NotFound";

using quote_chars::IsQuote;

}  // namespace

AnsiString SubString(const AnsiString& s, int start, int count) {
    if (count <= 0) return AnsiString();
    const AnsiString piece = s.SubString(start, count);
    return AnsiString(piece.c_str());  // a zero byte ends the text
}

int Pos(const AnsiString& s, const AnsiString& sub) { return s.Pos(sub); }

bool isStringEqualAtPos(const AnsiString& s, int pos, const AnsiString& sub, int n) {
    // Subtracting n instead of adding it to pos keeps a huge pos from overflowing. With 5
    // characters in s and n 3, pos may be 1 to 3; an n longer than s makes the right side
    // negative, so every pos fails.
    if (n <= 0 || pos < 1 || n > sub.Length() || pos - 1 > s.Length() - n) return false;
    return s.str().compare(pos - 1, n, sub.str(), 0, n) == 0;
}

void Copy(char* buffer, const AnsiString& s, int n) {
    if (n <= 0 || n > s.Length()) n = s.Length();
    std::memcpy(buffer, s.c_str(), n);
    buffer[n] = 0;
}

AnsiString ExtractZerroEnd(const char* data, int n) {
    if (!data || n <= 0) return AnsiString();
    // strnlen looks at no more than n bytes, so data needs no closing zero byte.
    return AnsiString(data, static_cast<int>(strnlen(data, n)));
}

AnsiString CutAtEnds(const AnsiString& s, char c, bool cutStart, bool cutEnd) {
    const std::string& bytes = s.str();
    size_t first = 0;
    size_t last = bytes.size();
    // This bound spares one character, but the cut at the end may still take it: "xxx" without x
    // gives "x" for cutStart alone and the empty text for both.
    if (cutStart)
        while (first + 1 < last && bytes[first] == c) ++first;
    if (cutEnd)
        while (last > first && bytes[last - 1] == c) --last;
    return AnsiString(bytes.substr(first, last - first));
}

AnsiString& AddWithSeparator(AnsiString& s, const AnsiString& item, const AnsiString& separator) {
    if (!s.IsEmpty()) s += separator;
    s += item;
    return s;
}

AnsiString ReplaceAll(const AnsiString& text, const AnsiString& rules, char ruleSeparator, char pairSeparator,
                      int placeholder) {
    if (text.IsEmpty() || rules.IsEmpty()) return text;
    AnsiString protectedText = text;
    // Only the text is protected, not the rules. Restoring turns every placeholder byte into a
    // blank, so that byte should occur neither in the text nor in a replacement.
    ReplaceInternalSpaces(protectedText, false, placeholder, ' ');
    std::string work = protectedText.str();

    SStrings ruleList(kRuleCapacity);
    BreakList(rules, &ruleList, ruleSeparator, true, false);
    for (int r = 0; r < ruleList.used; ++r) {
        SStrings pair(kPieceCapacity);
        BreakList(ruleList[r], &pair, pairSeparator, true, false);
        // An empty old must not reach the loop below: find would match it at the same position
        // again and again, and the loop would not end.
        if (pair.used != 2 || pair[0].IsEmpty()) continue;
        const std::string& from = pair[0].str();
        const std::string& to = pair[1].str();
        std::string result;
        size_t at = 0;
        // The search resumes behind the match in the old text, so a rule never sees what it has
        // just inserted: "a=aa" ends, and "aa=b" turns "aaa" into "ba".
        for (size_t found = work.find(from); found != std::string::npos; found = work.find(from, at)) {
            result.append(work, at, found - at);
            result += to;
            at = found + from.size();
        }
        result.append(work, at, std::string::npos);
        work = std::move(result);
    }
    AnsiString restored(std::move(work));
    ReplaceInternalSpaces(restored, true, placeholder, ' ');
    return restored;
}

AnsiString ConvertAssociation(const AnsiString& key, const AnsiString& table) {
    OBJEQU_HOLDER holder;
    holder.AddBreaked(table);
    AnsiString value = holder.GetValue(key);
    if (value.IsEmpty()) value = holder.GetValue("default");
    return ReplaceAll(value, "%v=" + key, ';', '=', 1);
}

AnsiString GetCaseValue(const AnsiString& key, const AnsiString& table, bool byValue) {
    OBJEQU_HOLDER holder;
    holder.AddBreaked(table);
    const AnsiString answer = byValue ? holder.GetNameByValue(key) : holder.GetValue(key);
    // With byValue the fallback is still the value stored under "default", not a name.
    return answer.IsEmpty() ? holder.GetValue("default") : answer;
}

long double GetCaseFloat(const AnsiString& key, const AnsiString& table, bool byValue) {
    // StrToLDouble knows no hexadecimal forms, so a table value "$1F" gives 0 here, unlike with
    // atoN.
    return StrToLDouble(GetCaseValue(key, table, byValue));
}

AnsiString GetVariableDefValue(const AnsiString& text, const AnsiString& name, const AnsiString& separator) {
    if (separator.IsEmpty()) return kNotFound;
    // Searching with the bracket and the separator keeps name "a" from matching "[ab#1]". Pos
    // counts from 1, so its result is also the 0-based index behind the bracket: "x[a#5]" gives 2,
    // and the body cut from there is "a#5".
    const int opening = text.Pos("[" + name + separator);
    if (opening == 0) return kNotFound;
    const std::string& bytes = text.str();
    const size_t bodyStart = static_cast<size_t>(opening);  // just after the "["
    size_t bodyEnd = bytes.find(']', bodyStart);
    if (bodyEnd == std::string::npos) bodyEnd = bytes.size();
    SStrings pieces(kDefinitionPieces);
    BreakList(AnsiString(bytes.substr(bodyStart, bodyEnd - bodyStart)), &pieces, separator[1], true, false);
    return pieces.used >= 2 ? pieces[1] : AnsiString(kNotFound);
}

AnsiString SetVariableDefValue(const AnsiString& text, const AnsiString& name, const AnsiString& value,
                               const AnsiString& separator) {
    const AnsiString old = GetVariableDefValue(text, name, separator);
    if (old == kNotFound) return text;
    const AnsiString opening = "[" + name + separator;
    // The closing bracket in the rule keeps "[a#5" from matching the start of "[a#55]". Setting a
    // to 7 gives the rule "[a#5]=[a#7]"; a last definition without its "]" is found above but
    // stays unchanged.
    return ReplaceAll(text, opening + old + "]=" + opening + value + "]", ';', '=', 1);
}

AnsiString RemoveVariableDef(const AnsiString& text, const AnsiString& name, const AnsiString& separator) {
    const AnsiString old = GetVariableDefValue(text, name, separator);
    if (old == kNotFound) return text;
    // The second "=" supplies the empty replacement; with a single one the rule would have one
    // piece and ReplaceAll would pass over it.
    return ReplaceAll(text, "[" + name + separator + old + "]==", ';', '=', 1);
}

AnsiString ExtractEquExpression(const AnsiString& text, int pos) {
    const std::string& bytes = text.str();
    // A pos below 1 means the start. From pos 4 of "a=1; b=2" the scan skips ";" and the blank and
    // yields "b=2"; quotes do not shield a ";".
    size_t at = pos < 1 ? 0 : static_cast<size_t>(pos - 1);
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == ';')) ++at;
    if (at >= bytes.size()) return AnsiString();
    size_t end = bytes.find(';', at);
    if (end == std::string::npos) end = bytes.size();
    return AnsiString(bytes.substr(at, end - at));
}

bool GetRightClose(const char* s, int start, char open, char close, int& pos) {
    if (!s || start < 0) return false;
    // A start at the closing zero byte is allowed and finds nothing; one beyond it would read
    // outside the text.
    if (static_cast<size_t>(start) > std::strlen(s)) return false;
    bool inQuotes = false;
    int depth = 0;
    for (int i = start; s[i] != 0; ++i) {
        const char c = s[i];
        if (IsQuote(c)) {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes) continue;
        // Depth counts only brackets opened after start, so the close sought is the one met at
        // depth 0: in "(a(b)c)" from 1, index 4 returns depth to 0 and index 6 ends the scan.
        // Testing this before the decrement keeps depth from going negative.
        if ((c == open && c == close) || (c == close && depth == 0)) {
            pos = i;
            return true;
        }
        if (c == open)
            ++depth;
        else if (c == close)
            --depth;
    }
    return false;
}
