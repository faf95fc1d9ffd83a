// qx: storage, assignment, concatenation and comparison.
#include "qx.h"

#include "platform/win/system/compare_string.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Changes, assigns, joins and compares text kept in a char array whose count includes the closing
// zero byte, so "abc" has count 4 and a count of 0 means no text at all. The assignments from
// another qx or an AnsiString first try to reuse the buffer through AssignInPlace and reallocate
// when it refuses. Both += operators hand an empty target to assignment and otherwise open a gap
// ahead of the terminator with InsertBeforeTerminator. Raw bytes that may point into the buffer
// itself are copied out first, because a reallocation would free them while they are still needed.
void qx::Delete(int32_t pos, int32_t n) {
    const int32_t length = Length();
    if (count == 0 || pos >= length) return;  // the terminator is never removed
    if (n < 0) n = length - pos;
    // The part of the range ahead of the text is dropped: pos -2 with n 5 removes the 3 characters
    // at 0.
    if (pos < 0) {
        n += pos;
        pos = 0;
        if (n <= 0) return;
    }
    // The base Delete cuts a range to count, which includes the terminator; this tighter cut keeps
    // the terminator out of it.
    if (n > length - pos) n = length - pos;
    vSimpleArray<char>::Delete(pos, n);
    data[count - 1] = 0;
}

qx& qx::SetLength(int32_t len, char fill) {
    if (len < 0) return *this;
    if (len >= kEndPosition) throw "Index out of range";
    // Resize(0) frees the old buffer, and the code below then allocates a single element for the
    // zero byte, so an empty text does not hold on to a large buffer.
    if (len == 0) Resize(0);
    if (count > 0 && len == count - 1) return *this;
    const int32_t old = count > 0 ? count - 1 : 0;
    Resize(len + 1);
    data[len] = 0;
    // The fill starts on the old terminator: growing "ab" to length 5 writes indexes 2, 3 and 4,
    // with the new zero at 5.
    if (len > old) VFillChar(data + old, static_cast<uint32_t>(len - old), static_cast<uint8_t>(fill));
    return *this;
}

qx& qx::AppendChar(char c) {
    // Takes the terminator out of the count so that the first Add overwrites it; the second Add
    // puts a new one behind c. An array with count 0 needs no such step.
    if (count > 0) --count;
    Add(c);
    Add('\0');
    return *this;
}

qx& qx::InsertChars(int32_t pos, int32_t n, char c) {
    if (n <= 0 || pos < 0) return *this;
    // At or past the end, the gap up to pos is filled with c too: two dashes inserted at 4 in "ab"
    // give "ab----".
    if (pos >= Length()) {
        if (static_cast<int64_t>(pos) + n >= kEndPosition) throw "Index out of range";
        return SetLength(pos + n, c);
    }
    Insert(pos, n);
    FillRange(pos, n, &c);
    return *this;
}

// The search covers the terminator as well, so a zero c is found whenever there is a text, even an
// empty one.
bool qx::ContainsChar(const char& c) const { return count > 0 && std::memchr(data, c, count) != nullptr; }

void qx::AssignBytes(const char* bytes, int32_t n) {
    if (n >= kEndPosition) throw "Index out of range";
    if (Holds(bytes)) {
        // The copy lies outside the buffer and lives until the nested call returns, so that call
        // goes straight to the copying below.
        const std::string kept(bytes, n);
        AssignBytes(kept.data(), n);
        return;
    }
    if (KeepsBufferFor(n + 1)) {
        count = n + 1;
    } else {
        Resize(n + 1);
    }
    VCopyMemFromTo(bytes, data, static_cast<uint32_t>(n));
    data[n] = 0;
}

// m counts the terminator. A false result means that nothing was changed and the caller has to
// take its reallocating path.
bool qx::AssignInPlace(const char* bytes, int32_t m) {
    if (!KeepsBufferFor(m)) return false;
    count = m;
    std::memmove(data, bytes, static_cast<size_t>(m));
    return true;
}

qx& qx::operator=(const qx& other) {
    if (this == &other) return *this;
    if (!AssignInPlace(other.data, other.count)) CopyFrom(&other);
    return *this;
}

qx& qx::operator=(const char* text) {
    if (!text) text = "";
    const size_t length = std::strlen(text);
    if (Holds(text)) {
        const std::string kept(text, length);
        return operator=(kept.c_str());
    }
    Resize(static_cast<int32_t>(length + 1));
    VCopyMemFromTo(text, data, static_cast<uint32_t>(length + 1));
    return *this;
}

qx& qx::operator=(const AnsiString& text) {
    if (!AssignInPlace(text.c_str(), text.Length() + 1)) SetFromAnsiString(text);
    return *this;
}

void qx::SetFromAnsiString(const AnsiString& text) {
    const int32_t length = text.Length();
    Resize(length + 1);
    data[length] = 0;
    VCopyMemFromTo(text.c_str(), data, static_cast<uint32_t>(length));
}

// Needs a count of at least 1, because the gap opens at count - 1; the += operators ensure this by
// assigning when count is below 2.
void qx::InsertBeforeTerminator(const char* bytes, int32_t n) {
    if (Holds(bytes)) {
        const std::string kept(bytes, n);
        InsertBeforeTerminator(kept.data(), n);
        return;
    }
    // An append past the buffer grows it by half again rather than to the exact size, so
    // that a run of appends copies the text a logarithmic number of times, not once each.
    const int64_t needed = static_cast<int64_t>(count) + n;
    // With capacity and count both 100, one more byte grows the buffer to 150, while 80 more bytes
    // grow it to 180. A size above kEndPosition is left for Insert, which throws.
    if (needed > capacity && needed <= kEndPosition)
        SetCapacity(static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(needed, capacity + capacity / 2), kEndPosition)));
    const int32_t at = count - 1;
    Insert(at, n);
    VCopyMemFromTo(bytes, data + at, static_cast<uint32_t>(n));
}

qx& qx::operator+=(const qx& other) {
    if (count < 2) return operator=(other);
    // Appending a text to itself works, since InsertBeforeTerminator recognises its own buffer and
    // copies the bytes out before moving anything.
    if (other.Length() > 0) InsertBeforeTerminator(other.data, other.Length());
    return *this;
}

qx& qx::operator+=(const char* text) {
    if (!text) return *this;
    if (count < 2) return operator=(text);
    const size_t length = std::strlen(text);
    if (length > 0) InsertBeforeTerminator(text, static_cast<int32_t>(length));
    return *this;
}

qx qx::operator+(const qx& other) const {
    qx sum(*this);
    sum += other;
    return sum;
}

qx operator+(const char* text, const qx& s) {
    qx sum(text);
    sum += s;
    return sum;
}

bool qx::operator==(const qx& other) const {
    if (Length() != other.Length()) return false;
    return Length() <= 0 || VCompareMem(data, other.data, static_cast<uint32_t>(Length())) == 1;
}

bool qx::operator==(const char* text) const {
    if (!text) text = "";
    if (count == 0) return *text == 0;
    const size_t length = std::strlen(text);
    return length == static_cast<size_t>(GetLength()) && std::memcmp(data, text, length) == 0;
}

int qx::Compare(const qx& other) const {
    if (count <= 0 || other.count <= 0) return -2;
    // CompareStringA returns 1, 2 or 3, and taking off CSTR_EQUAL, which is 2, gives -1, 0 or 1. A
    // failed call returns 0 and so gives -2, the same value as a missing text. The order follows
    // the user's locale, not byte values as in operator==.
    return CompareStringA(LOCALE_USER_DEFAULT, 0, data, Length(), other.data, other.Length()) - CSTR_EQUAL;
}

int qx::CompareNoCase(const qx& other) const {
    if (count <= 0 || other.count <= 0) return -2;
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, data, Length(), other.data, other.Length()) - CSTR_EQUAL;
}
