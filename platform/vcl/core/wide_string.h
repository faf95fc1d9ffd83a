#pragma once
// WideString: the VCL's UTF-16 string, used where the system handles file names and
// paths in Unicode. Indexes are 1-based as in the VCL.
#include "ansi_string.h"

#include <string>

class WideString {
public:
    WideString() = default;
    WideString(const char16_t* text) : units_(text ? text : u"") {}
    explicit WideString(std::u16string units) : units_(std::move(units)) {}
    // Windows-1251 bytes to UTF-16, one character per byte.
    WideString(const AnsiString& text);

    int Length() const { return static_cast<int>(units_.size()); }
    bool IsEmpty() const { return units_.empty(); }
    const char16_t* c_bstr() const { return units_.c_str(); }
    // count characters from the 1-based index (below 1 counts as 1); clipped.
    WideString SubString(int index, int count) const;
    // Back to Windows-1251; a character the code page lacks becomes '?'.
    AnsiString ToAnsiString() const;

    WideString& operator+=(const WideString& other) {
        units_ += other.units_;
        return *this;
    }
    friend bool operator==(const WideString& a, const WideString& b) { return a.units_ == b.units_; }

    const std::u16string& str() const { return units_; }

private:
    std::u16string units_;
};

inline WideString operator+(WideString a, const WideString& b) { return a += b; }
