// Characters inside quoted stretches, protected while a text is cut or rewritten.
#include "vformat.h"

#include "quote_chars.h"

namespace {

using quote_chars::IsQuote;

}  // namespace

void ReplaceInternalSpaces(AnsiString& s, bool restore, int placeholder, char target) {
    if (s.IsEmpty()) return;
    const char stand = static_cast<char>(placeholder);
    std::string text = s.str();
    bool inside = false;
    for (char& c : text) {
        if (restore) {
            if (c == stand) c = target;
        } else if (IsQuote(c)) {
            inside = !inside;
        } else if (inside && c == target) {
            c = stand;
        }
    }
    s = AnsiString(std::move(text));
}

AnsiString RemoveSpacesSkipingInternal(const AnsiString& s) {
    std::string kept;
    kept.reserve(s.str().size());
    bool inside = false;
    for (char c : s.str()) {
        if (IsQuote(c)) inside = !inside;
        // The quote characters themselves are kept: a 'b c' d becomes a'b c'd.
        if (c != ' ' || inside) kept += c;
    }
    return AnsiString(std::move(kept));
}
