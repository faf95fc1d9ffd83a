// Wildcard and prefix matching of names against masks.
#include "storage/wildcards.h"

#include <cstring>

bool MatchWildcard(const char* mask, const char* text, char many, char one) {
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
        } else if (*mask && (*mask == one || *mask == *text)) {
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

bool WildcardMatch(const char* name, const char* mask, char many, char one) {
    if (!mask || !*mask) return !name || !*name;
    return MatchWildcard(mask, name ? name : "", many, one);
}

bool WildcardMatchText(const AnsiString& name, const AnsiString& mask, char many, char one) {
    return WildcardMatch(name.c_str(), mask.c_str(), many, one);
}

bool IsMaskEqual(const char* name, const char* mask) {
    if (!name || !mask) return false;
    const size_t maskLength = std::strlen(mask);
    if (std::strlen(name) < maskLength) return false;
    for (size_t i = 0; i < maskLength && mask[i] != '*'; ++i)
        if (mask[i] != '?' && mask[i] != name[i]) return false;
    return true;
}
