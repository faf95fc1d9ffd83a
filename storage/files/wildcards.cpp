// Wildcard and prefix matching of names against masks.
#include "wildcards.h"

#include <cstring>

bool WildcardMatch(const char* name, const char* mask, char many, char one) {
    // A null mask counts as an empty one and a null name as an empty name, so two nulls match.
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
    // The length test above counts the star and what follows it: "AB" fails against "AB*", while
    // "ABC" passes.
    for (size_t i = 0; i < maskLength && mask[i] != '*'; ++i)
        if (mask[i] != '?' && mask[i] != name[i]) return false;
    return true;
}
