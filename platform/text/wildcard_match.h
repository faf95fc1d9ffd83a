#pragma once
// Matching a text against a wildcard mask in which many stands for any run of characters
// and one for exactly one character. Characters compare exactly, or with ignoreCase as
// Windows-1251 letters without regard to case.

// Whether text matches mask; an empty mask matches every text.
bool MatchWildcard(const char* mask, const char* text, char many, char one, bool ignoreCase = false);
