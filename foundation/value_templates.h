#pragma once
// Small value types and generic helpers: the rectangle vRect, the point vPoint, the bit
// set vSet for small enumerations, and the range tests. All inline; none holds a resource
// or reports an error.
#include "optimum.h"

#include <cstdint>

// Exchanges a and b through a temporary copy (copy constructor and two assignments).
template <class T>
void VSwap(T& a, T& b) {
    T kept(a);
    a = b;
    b = kept;
}

// a when a > b, otherwise b (b on a tie).
template <class T>
const T& MaxRef(const T& a, const T& b) {
    return a > b ? a : b;
}

// a when a < b, otherwise b (b on a tie).
template <class T>
const T& MinRef(const T& a, const T& b) {
    return a < b ? a : b;
}

template <class T>
T MinValue(const T& a, const T& b) {
    return a < b ? a : b;
}

template <class T>
T VAbs(T v) {
    return v >= 0 ? v : -v;
}

// lo <= v <= hi; the bounds are taken as given, never exchanged.
template <class T>
bool IsInRange(const T& v, const T& lo, const T& hi) {
    return lo <= v && v <= hi;
}

// v lies between a and b inclusive, whichever of the two is the smaller.
template <class T>
bool IsBetween(const T& v, const T& a, const T& b) {
    return b < a ? IsInRange(v, b, a) : IsInRange(v, a, b);
}

// Only the low byte of c counts, read as a signed character.
inline bool VIsDigit(int c) {
    return IsInRange(static_cast<char>(static_cast<int8_t>(c & 0xFF)), '0', '9');
}

// Edges are inclusive; nothing keeps left <= right or top <= bottom.
template <class T>
class vRect {
public:
    vRect() = default;
    vRect(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    vRect(const vRect& other) = default;
    vRect& operator=(const vRect& other) = default;

    void Set(T l, T t, T r, T b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    vRect& CopyTo(vRect& target) {
        target = *this;
        return *this;
    }

    T Width() const { return right - left; }
    T Height() const { return bottom - top; }
    bool ContainsX(T x) const { return left <= x && x <= right; }
    bool ContainsY(T y) const { return top <= y && y <= bottom; }
    bool ContainsXY(T x, T y) const { return ContainsX(x) && ContainsY(y); }
    bool Contains(const T& x, const T& y) const { return ContainsXY(x, y); }

    bool operator==(const vRect& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const vRect& other) const { return !(*this == other); }
    // Sort order of rectangles: by the left edge only.
    bool operator>(const vRect& other) const { return left > other.left; }
    bool operator<(const vRect& other) const { return left < other.left; }

    void NormalizeTo(vRect& target) const {
        const vRect source = *this;  // target may be this rectangle
        target.left = MinValue(source.left, source.right);
        target.right = source.left < source.right ? source.right : source.left;
        target.top = MinValue(source.top, source.bottom);
        target.bottom = source.top < source.bottom ? source.bottom : source.top;
    }
    vRect Normalized() const {
        vRect r;
        NormalizeTo(r);
        return r;
    }

    T left{};
    T top{};
    T right{};
    T bottom{};
};

// Laid out as the platform's TPoint: X, then Y.
template <class T>
class vPoint {
public:
    vPoint() = default;
    vPoint(const T& x, const T& y) : X(x), Y(y) {}
    vPoint(const vPoint& other) = default;
    vPoint& operator=(const vPoint& other) = default;

    bool operator!=(const vPoint& other) const { return X != other.X || Y != other.Y; }
    bool IsInRect(const vRect<T>& r) const { return r.ContainsXY(X, Y); }

    T X{};
    T Y{};
};

// A set of the members lo..hi of the enumeration E: member m is bit m % 8 of byte m / 8.
// A member outside lo..hi (judged as a signed 8-bit value) is never in the set and
// cannot be added or removed.
template <class E, int lo, int hi>
class vSet {
    static_assert(lo >= 0 && lo <= hi && hi <= 127, "vSet holds members 0 to 127");

public:
    static constexpr int kBytes = hi / 8 + 1;

    vSet() { VTinyFill(bytes, kBytes, 0); }
    vSet(const vSet& other) { VTinyCopy(other.bytes, bytes, kBytes); }
    vSet& operator=(const vSet& other) {
        if (&other != this) VTinyCopy(other.bytes, bytes, kBytes);
        return *this;
    }

    vSet& operator<<(E m) {
        const int member = MemberOf(m);
        if (InSpan(member)) bytes[member / 8] |= static_cast<uint8_t>(1u << (member % 8));
        return *this;
    }
    vSet& operator>>(E m) {
        const int member = MemberOf(m);
        if (InSpan(member)) bytes[member / 8] &= static_cast<uint8_t>(~(1u << (member % 8)));
        return *this;
    }
    bool Contains(E m) const {
        const int member = MemberOf(m);
        return InSpan(member) && (bytes[member / 8] & (1u << (member % 8)));
    }

    uint8_t bytes[kBytes];

private:
    static int MemberOf(E m) { return static_cast<int8_t>(static_cast<int>(m) & 0xFF); }
    static bool InSpan(int member) { return IsInRange(member, lo, hi); }
};
