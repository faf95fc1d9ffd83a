#pragma once
// Matching names against masks: the wildcard forms where many stands for any run of
// characters and one for exactly one, and the prefix test of the packed file's lists.
// Characters compare exactly (case matters). Callers pass '*' and '?'.
#include "platform/text/wildcard_match.h"
#include "platform/vcl/core/ansi_string.h"

// The name first; an empty mask matches only an empty name.
bool WildcardMatch(const char* name, const char* mask, char many, char one);
bool WildcardMatchText(const AnsiString& name, const AnsiString& mask, char many, char one);

// A prefix test: name is at least as long as mask and agrees with it position by
// position up to the mask's first '*', '?' matching any character. Characters of name
// beyond the mask are not compared.
bool IsMaskEqual(const char* name, const char* mask);
