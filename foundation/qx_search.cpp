// qx: searching, word scans and quoted text.
#include "qx.h"
#include "qx_chars.h"

#include "obj_list.h"

#include <cstring>

// Finds text and characters, moves a scan position from word to word, and works out which
// stretches of the buffer lie between quotes. A successful find and the word scans leave their
// result in searchPos, and the word scans start from it when given a position outside the text, so
// the order of calls matters. The quote queries are const and leave searchPos alone. IsInQuotes
// and CollectQuotedRanges walk the text from its first byte with a stack of open quotes, while
// GetQuoteBounds just looks outward for the nearest quote characters.
const char* quotesSymbols = "\"'";

namespace {

using qx_chars::InSet;
using qx_chars::IsQuote;

// The stack of open quote levels: 255 entries under an 8-bit top index whose value 255
// means empty, so that a 256th level wraps the stack back to empty.
class QuoteStack {
public:
    bool Empty() const { return top_ == kEmpty; }
    char Top() const { return quotes_[top_]; }
    int32_t TopStart() const { return starts_[top_]; }
    // The levels still open, innermost first, are top..0.
    uint8_t TopIndex() const { return top_; }
    char QuoteAt(uint8_t i) const { return quotes_[i]; }
    int32_t StartAt(uint8_t i) const { return starts_[i]; }
    bool OnlyOne() const { return top_ == 0; }
    void Push(char quote, int32_t start) {
        // From the empty value 255 the increment wraps to 0, so the first level lands in slot 0
        // without a special case.
        ++top_;
        quotes_[top_] = quote;
        starts_[top_] = start;
    }
    // Popping the last level takes 0 back to 255, which is empty again. Callers test Empty()
    // first, as a pop of an empty stack would leave 254 as the top.
    void Pop() { --top_; }

private:
    static constexpr uint8_t kEmpty = 255;
    uint8_t top_ = kEmpty;
    char quotes_[256] = {};
    int32_t starts_[256] = {};
};

}  // namespace

char* qx::Find(const char* text, int32_t pos) {
    pos = ResolvePos(pos);
    if (!text || !IsTextPos(pos)) return nullptr;
    char* found = std::strstr(data + pos, text);
    // searchPos moves onto the first byte of the match, not past it, and a miss leaves it alone. A
    // loop that searches on from searchPos, as SplitByStringInto does, must step over each match
    // itself or it finds the same one again.
    if (found) searchPos = static_cast<int32_t>(found - data);
    return found;
}

char* qx::FindChar(char c, int32_t pos) {
    pos = ResolvePos(pos);
    if (!IsTextPos(pos)) return nullptr;
    // strchr counts the terminator as part of the string, so a c of zero finds the first zero byte
    // at or after pos.
    char* found = std::strchr(data + pos, c);
    if (found) searchPos = static_cast<int32_t>(found - data);
    return found;
}

bool qx::MatchAt(const char* text, int32_t index, int32_t len) {
    index = ResolvePos(index);
    if (!text || !IsTextPos(index)) return false;
    // Zero asks for the whole of text; an empty text keeps len at 0 and matches without comparing
    // anything.
    if (len == 0) len = static_cast<int32_t>(std::strlen(text));
    if (len < 0 || static_cast<int64_t>(index) + len > Length()) return false;
    for (int32_t i = 0; i < len; ++i) {
        if (data[index + i] == 0) return true;
        if (data[index + i] != text[i]) return false;
    }
    return true;
}

void qx::AdvancePos(int32_t n) {
    const int64_t to = static_cast<int64_t>(searchPos) + n;
    // With length 5 and searchPos 3, a step of 4 gives 7 and is cut to 4, the last character. The
    // sum is 64-bit so that a large n cannot wrap.
    searchPos = to < Length() ? static_cast<int32_t>(to) : Length() - 1;
    if (searchPos < 0) searchPos = 0;
}

// Length() itself is accepted, so a scan can rest on the terminator. Other positions outside the
// text select searchPos, itself cut to the range 0 to Length().
int32_t qx::WordScanPos(int32_t pos) const {
    if (pos >= 0 && pos <= Length()) return pos;
    if (searchPos > Length()) return Length() > 0 ? Length() : 0;
    return searchPos < 0 ? 0 : searchPos;
}

int32_t qx::SkipChars(const char* set, int32_t pos) {
    if (!HasText() || !set) return searchPos;
    pos = WordScanPos(pos);
    while (pos < Length() && data[pos] != 0 && InSet(set, data[pos])) ++pos;
    return searchPos = pos;
}

// With a space as the set, "ab  cd" scanned from 0 gives 2, just behind the first word; the next
// call from 2 crosses both spaces and gives 6, the length.
int32_t qx::NextWordEnd(const char* set, int32_t pos) {
    if (!HasText() || !set) return searchPos;
    pos = WordScanPos(pos);
    const int32_t end = Length();
    if (pos < end) ++pos;
    while (pos < end && InSet(set, data[pos])) ++pos;
    while (pos < end && !InSet(set, data[pos])) ++pos;
    return searchPos = pos;
}

int32_t qx::PrevWordStart(const char* set, int32_t pos) {
    if (!HasText() || !set) return searchPos;
    pos = WordScanPos(pos);
    // Steps off a word start that an earlier call stopped at; without it, repeated calls would
    // return the same position.
    if (pos > 0) --pos;
    while (pos > 0 && InSet(set, data[pos])) --pos;
    while (pos > 1 && !InSet(set, data[pos - 1])) --pos;
    // The loop above stops at 1, so the last step to 0 is taken here. In "ab  cd" with a space as
    // the set, a scan from 4 reaches the b at 1 and then the a at 0.
    if (pos == 1 && !InSet(set, data[0])) pos = 0;
    return searchPos = pos;
}

bool qx::IsInQuotes(int32_t pos) const {
    pos = ResolvePos(pos);
    if (!HasText() || pos < 0) return false;
    // A position at or past the end asks about the whole text: the result is then whether some
    // quote is still open at its end.
    const bool whole = pos >= Length();
    const int32_t last = whole ? Length() - 1 : pos;
    QuoteStack stack;
    for (int32_t i = 0; i <= last; ++i) {
        const char c = data[i];
        if (!IsQuote(c)) continue;
        // Just a quote equal to the innermost one closes a level; a different one opens another.
        // The four quotes of "a'b'c" take the depth through 1, 2, 1 and 0.
        if (!stack.Empty() && stack.Top() == c) {
            // The closing quote of the outermost passage still counts as inside.
            if (!whole && i == pos && stack.OnlyOne()) continue;
            stack.Pop();
        } else {
            stack.Push(c, i);
        }
    }
    return !stack.Empty();
}

// Both references are input and output: -1 asks for a search, any other value is kept, and -1
// remains when no quote is found. The kinds of quote are not paired, and a pos that is itself on a
// quote is the answer to both searches.
void qx::GetQuoteBounds(int32_t& open, int32_t& close, int32_t pos) const {
    pos = ResolvePos(pos);
    if (!IsTextPos(pos)) return;
    if (open == -1) {
        for (int32_t i = pos; i >= 0; --i)
            if (IsQuote(data[i])) {
                open = i;
                break;
            }
    }
    if (close == -1) {
        for (int32_t i = pos; i < Length(); ++i)
            if (IsQuote(data[i])) {
                close = i;
                break;
            }
    }
}

void qx::CollectQuotedRanges(FOBJLIST<FRemoveStruct>& ranges) const {
    if (!HasText()) return;
    QuoteStack stack;
    const int32_t length = Length();
    for (int32_t i = 0; i < length; ++i) {
        const char c = data[i];
        if (!IsQuote(c)) continue;
        if (i >= 2 && data[i - 1] == '\\') continue;  // an escaped quote
        if (!stack.Empty() && stack.Top() == c) {
            // The length covers both quote characters: in a"bc" the quotes are at 1 and 4, which
            // gives 4. Inner passages close first and so come before the one around them.
            ranges.Append(new FRemoveStruct{stack.TopStart(), i - stack.TopStart() + 1, static_cast<unsigned char>(c)});
            stack.Pop();
        } else {
            stack.Push(c, i);
        }
    }
    // Passages left open close at the terminator, innermost first.
    while (!stack.Empty()) {
        const uint8_t i = stack.TopIndex();
        // The extra 1 counts the terminator as the closing character: a"bc has length 4 and its
        // quote at 1, so the range is 4 long and ends at index 4.
        ranges.Append(new FRemoveStruct{stack.StartAt(i), length - stack.StartAt(i) + 1,
                                        static_cast<unsigned char>(stack.QuoteAt(i))});
        stack.Pop();
    }
}
