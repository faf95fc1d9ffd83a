#include "wildcard_match.h"

#include "codepage.h"

bool MatchWildcard(const char* mask, const char* text, char many, char one, bool ignoreCase) {
    if (!mask || !*mask) return true;
    if (!text) text = "";
    // Greedy with one back-tracking point: the last "many" seen and the text position it
    // was tried from. Each later failure lets that "many" take one more character; this
    // gives the answer of the full search without its exponential cost.
    const char* starMask = nullptr;
    const char* starText = nullptr;
    while (*text) {
        if (*mask == many) {
            starMask = ++mask;
            starText = text;
            if (!*mask) return true;
        } else if (*mask && (*mask == one || *mask == *text || (ignoreCase && cp1251::ToUpper(*mask) == cp1251::ToUpper(*text)))) {
            ++mask;
            ++text;
        } else if (starMask) {
            mask = starMask;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (*mask == many) ++mask;
    return *mask == 0;
}
