// qx: pieces, trimming, unquoting and character translation.
#include "qx.h"
#include "qx_chars.h"

#include <cstring>

namespace {

using qx_chars::InSet;
using qx_chars::IsQuote;

// The character that pairs maps c to (dir 1: b to a; otherwise a to b), or c itself.
char Translated(const char* pairs, size_t pairsLength, char dir, char c) {
    // With pairs "abcd", dir 1 turns d into c and any other dir turns c into d. The first matching
    // pair ends the search, so a result is not translated again by a later pair.
    for (size_t k = 0; k + 1 < pairsLength; k += 2) {
        const char from = dir == 1 ? pairs[k + 1] : pairs[k];
        if (c == from) return dir == 1 ? pairs[k] : pairs[k + 1];
    }
    return c;
}

}  // namespace

qx qx::SubStr(int32_t start, int32_t n) const {
    qx piece("");
    if (!HasText()) return piece;
    // A start ahead of the text uses up part of n: start -2 with n 5 gives the first 3 characters.
    if (start < 0) {
        n += start;
        start = 0;
    }
    if (n <= 0 || start >= Length()) return piece;
    if (n > Length() - start) n = Length() - start;
    piece.Resize(n + 1);
    VCopyMemFromTo(data + start, piece.data, static_cast<uint32_t>(n));
    piece.data[n] = 0;
    return piece;
}

qx qx::Trim(const char* set, bool left, bool right) const {
    if (!HasText() || !set) return *this;
    const int32_t length = Length();
    int32_t j = 0;
    if (left)
        while (j < length && InSet(set, data[j])) ++j;
    int32_t i = length - 1;
    if (right)
        while (i >= 0 && InSet(set, data[i])) --i;
    if (j == 0 && i == length - 1) return *this;
    // If the set covers the whole text, j passes i, the length comes out 0 or negative, and SubStr
    // returns an empty text.
    return SubStr(j, i - j + 1);
}

qx qx::Unquote(const char* set, bool left, bool right) const {
    if (!HasText() || !set) return qx("");
    const int32_t length = Length();
    int32_t j = 0;
    if (left) {
        // Without a character of the set in the text, j stays at length, and the test further down
        // returns the text unchanged.
        j = length;
        for (int32_t k = 0; k < length; ++k)
            if (InSet(set, data[k])) {
                j = k + 1;
                break;
            }
    }
    int32_t i = length - 1;
    if (right && j != length) {
        i = -1;
        for (int32_t k = length - 1; k >= 0; --k)
            if (InSet(set, data[k])) {
                i = k - 1;
                break;
            }
    }
    if (j == length) return *this;
    // A lone quote serves as both ends: in a"b, j is 2 and i is 0, so nothing lies between them.
    // In a"bc"d they are 2 and 3, which leaves bc.
    if (i < j) return qx("");
    return SubStr(j, i - j + 1);
}

void qx::UnquoteInPlace() { *this = Unquote(quotesSymbols, true, true); }

void qx::ReplaceChar(char from, char to) {
    for (int32_t i = 0; i < Length(); ++i)
        if (data[i] == from) data[i] = to;
}

void qx::TranslateChars(const char* pairs, char dir) {
    if (!pairs) return;
    const size_t pairsLength = std::strlen(pairs);
    // An odd length would leave a character without a partner, so the text stays untouched.
    if (pairsLength % 2 != 0) return;
    for (int32_t i = 0; i < Length(); ++i) data[i] = Translated(pairs, pairsLength, dir, data[i]);
}

void qx::TranslateCharsInQuotes(const char* pairs, char dir) {
    if (!pairs) return;
    const size_t pairsLength = std::strlen(pairs);
    if (pairsLength % 2 != 0) return;
    // One flag that either kind of quote flips, not a stack of levels: in "a'b" the a is
    // translated and the b is not. The quote characters themselves stay as they are.
    bool inside = false;
    for (int32_t i = 0; i < Length(); ++i) {
        if (IsQuote(data[i]))
            inside = !inside;
        else if (inside)
            data[i] = Translated(pairs, pairsLength, dir, data[i]);
    }
}

void ExpandTabs(qx& s, int width) {
    if (width <= 0) return;
    // The length is read again on each pass because the text grows, and s.data is not kept in a
    // pointer because InsertChars may reallocate it.
    for (int32_t i = 0; i < s.Length();) {
        if (s.data[i] != '\t') {
            ++i;
            continue;
        }
        // Fills up to the next multiple of width: a tab at 5 with width 4 becomes 3 spaces and the
        // text goes on at 8, while a tab at 4 becomes 4 spaces. Positions count from the start of
        // the text, not of a line.
        const int32_t spaces = width - i % width;
        // The tab's own byte becomes the first space, so one fewer is inserted; when that leaves
        // 0, InsertChars does nothing.
        s.data[i] = ' ';
        s.InsertChars(i, spaces - 1, ' ');
        i += spaces;
    }
}
