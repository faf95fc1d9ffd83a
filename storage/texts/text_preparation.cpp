// Text preparation for the parsers and the form-text converter.
#include "text_preparation.h"

#include "comments_and_quotes.h"
#include "sstrings.h"
#include "text_search.h"
#include "storage/memory/tmem.h"
#include "vformat.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The most lines ConvertFromDfm takes.
constexpr int kFormLineCapacity = 2000;
// Stands for "=" inside quotes while a property line is cut.
constexpr int kProtectedEquals = 1;

bool EndsWith(const AnsiString& s, char c) { return !s.IsEmpty() && s.str().back() == c; }

AnsiString WithoutTrailing(const AnsiString& s, char c) {
    std::string bytes = s.str();
    while (!bytes.empty() && bytes.back() == c) bytes.pop_back();
    return AnsiString(std::move(bytes));
}

AnsiString Trimmed(const AnsiString& s, char c) {
    const std::string& bytes = s.str();
    const size_t first = bytes.find_first_not_of(c);
    if (first == std::string::npos) return AnsiString();
    return AnsiString(bytes.substr(first, bytes.find_last_not_of(c) - first + 1));
}

// The pieces between separators; empty pieces stay only with keepEmpty.
std::vector<AnsiString> Cut(const AnsiString& text, char separator, bool keepEmpty, bool dropQuotes) {
    std::vector<AnsiString> pieces;
    std::string piece;
    for (const char c : text.str()) {
        if (c == separator) {
            if (!piece.empty() || keepEmpty) pieces.emplace_back(piece);
            piece.clear();
        } else if (!dropQuotes || (c != '\'' && c != '"')) {
            piece += c;
        }
    }
    if (!piece.empty() || keepEmpty) pieces.emplace_back(piece);
    return pieces;
}

// A property whose string value goes on over the following lines ("'abc' +"): the value
// collected from line at and the lines consumed; at is left on the last of them.
AnsiString JoinContinuedString(const AnsiString& line, const SStrings& lines, int& at) {
    AnsiString head = WithoutTrailing(line, '+');
    ReplaceInternalSpaces(head, false, kProtectedEquals, '=');
    const std::vector<AnsiString> parts = Cut(head, '=', true, false);
    AnsiString valueText = parts.size() > 1 ? parts[1] : AnsiString();
    ReplaceInternalSpaces(valueText, true, kProtectedEquals, '=');
    AnsiString value = GetStringText(valueText);
    while (at + 1 < lines.used && EndsWith(lines.catalog[at + 1], '+')) {
        ++at;
        value += Trimmed(Trimmed(WithoutTrailing(lines.catalog[at], '+'), ' '), '\'');
    }
    if (at + 1 < lines.used) {
        ++at;
        value += GetStringText(Trimmed(lines.catalog[at], ' '));
    }
    AnsiString name = parts.empty() ? AnsiString() : parts[0];
    ReplaceInternalSpaces(name, true, kProtectedEquals, '=');
    return name + "='" + value + "';";
}

}  // namespace

void PrepareTextForParsing(const AnsiString& text, TMEM* mem, AnsiString* out, bool removeBlanks) {
    std::string buffer(text.c_str());  // up to the first zero byte
    RemoveReturnsAndComments2(buffer.data());
    AnsiString result(std::move(buffer));
    if (removeBlanks) result = RemoveSpacesSkipingInternal(result);
    if (mem) {
        mem->Set(result.Length() + 1, 0);
        std::memcpy(mem->data, result.c_str(), result.Length() + 1);
    }
    if (out) *out = result;
}

AnsiString ConvertFromDfm(const AnsiString& dfm, bool pretty) {
    const AnsiString joinRules = AnsiString("=\r\n\x02=\x01= \r\n\x02=");
    AnsiString text = ReplaceAll(dfm, joinRules, '\x01', '\x02', 1);
    text = ReplaceAll(text, "end=};\r\n=@;object={;'#39'=`;\"=`", ';', '=', 1);

    SStrings lines(kFormLineCapacity);
    BreakList(text, &lines, '@', false, false);

    // The names of the objects open at each depth; forms may nest to any depth.
    std::vector<AnsiString> names;
    AnsiString result;
    for (int at = 0; at < lines.used; ++at) {
        const AnsiString line = ReplaceAll(lines.catalog[at], " ==", ';', '=', 1);
        if (line.IsEmpty()) continue;
        if (line.str().front() == '{') {
            std::string header = line.str();
            std::erase(header, '{');
            const std::vector<AnsiString> parts = Cut(AnsiString(std::move(header)), ':', false, true);
            names.push_back(parts.empty() ? AnsiString() : parts[0]);
            result += (parts.size() > 1 ? parts[1] : AnsiString()) + "{";
        } else if (line == "}") {
            if (!names.empty()) {
                result += "}" + names.back() + ";";
                names.pop_back();
            }
        } else if (EndsWith(line, '+')) {
            result += JoinContinuedString(line, lines, at);
        } else {
            if (pretty) result += AnsiString(std::string(2 * names.size(), ' '));
            result += line + ";";
        }
        if (pretty) result += "\r\n";
    }
    return result;
}
