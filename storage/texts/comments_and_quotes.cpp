// Comment removal and quoted texts.
#include "comments_and_quotes.h"
#include "quote_chars.h"

#include <cstring>
#include <string>

namespace {

using quote_chars::IsQuote;
// CR and LF each count alone, so a CR LF pair is two breaks and turns into two blanks, which keeps
// the text's length.
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

int TypeOfCommentBegCharacters(const char* p) {
    // p[1] is read after p[0] proved to be '/', so the read never goes past the terminating zero.
    if (!p || p[0] != '/') return 0;
    return p[1] == '*' ? 2 : p[1] == '/' ? 1 : 0;
}

int TypeOfCommentEndCharacters(const char* p) {
    if (!p) return 0;
    if (p[0] == '*' && p[1] == '/') return 2;
    return IsLineBreak(p[0]) ? 1 : 0;
}

int RemoveComplexComment(char* p) {
    const int n = static_cast<int>(std::strlen(p));
    for (int i = 0; i < n; ++i) {
        if (i >= 2 && p[i] == '*' && p[i + 1] == '/') {
            p[i] = p[i + 1] = ' ';
            return i + 1;
        }
        p[i] = ' ';
    }
    return n;
}

int RemoveOneLineComment(char* p) {
    const int n = static_cast<int>(std::strlen(p));
    for (int i = 0; i < n; ++i) {
        if (IsLineBreak(p[i])) return i;
        p[i] = ' ';
    }
    return n;
}

int RemoveReturnsAndComments(char* p) {
    const int n = static_cast<int>(std::strlen(p));
    for (int i = 0; i < n;) {
        if (IsLineBreak(p[i])) {
            p[i++] = ' ';
            continue;
        }
        const int comment = TypeOfCommentBegCharacters(p + i);
        i += comment == 2 ? RemoveComplexComment(p + i) : comment == 1 ? RemoveOneLineComment(p + i) : 1;
    }
    return n;
}

int RemoveReturnsAndComments2(char* p) {
    const int n = static_cast<int>(std::strlen(p));
    bool inQuotes = false;
    for (int i = 0; i < n;) {
        // Quotes inside a comment do not flip the state, because the last branch jumps over a
        // comment as a whole.
        if (IsQuote(p[i])) {
            inQuotes = !inQuotes;
            ++i;
        } else if (inQuotes) {
            ++i;
        } else if (IsLineBreak(p[i])) {
            p[i++] = ' ';
        } else {
            const int comment = TypeOfCommentBegCharacters(p + i);
            i += comment == 2 ? RemoveComplexComment(p + i) : comment == 1 ? RemoveOneLineComment(p + i) : 1;
        }
    }
    return n;
}

int IsString(const AnsiString& t) { return !t.IsEmpty() && IsQuote(t.str()[0]) ? 1 : 0; }

AnsiString GetStringText(const AnsiString& t) {
    if (!IsString(t)) return t;
    const std::string& bytes = t.str();
    const char q = bytes[0];
    // The range [first, last) shrinks from both ends by the same character q: "''ab'" gives first
    // 2 and last 4, so "ab". A closing quote of the other kind stays. A text of nothing but q ends
    // with first equal to last and gives the empty text.
    size_t first = 0;
    size_t last = bytes.size();
    while (first + 1 < last && bytes[first] == q) ++first;
    while (last > first && bytes[last - 1] == q) --last;
    return AnsiString(bytes.substr(first, last - first));
}
