#pragma once
// AnsiString: the VCL's byte string. The bytes are Windows-1251 text (see
// platform/text/codepage.h); a string may hold zero bytes, and c_str() never returns null.
// Indexes are 1-based as in the VCL.
#include <compare>
#include <string>
#include <string_view>

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* text) : bytes_(text ? text : "") {}
    AnsiString(const char* text, int length) : bytes_(text, length > 0 ? length : 0) {}
    explicit AnsiString(char c) : bytes_(1, c) {}
    explicit AnsiString(std::string bytes) : bytes_(std::move(bytes)) {}

    const char* c_str() const { return bytes_.c_str(); }
    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }

    // Byte i, 1-based; an index outside 1..Length() throws ERangeError.
    char& operator[](int index);
    char operator[](int index) const;

    // Cuts or extends (with zero bytes) to length characters.
    AnsiString& SetLength(int length);
    // count characters from the 1-based index (below 1 counts as 1); clipped to the string.
    AnsiString SubString(int index, int count) const;
    // 1-based index of the first occurrence of text, 0 when absent or text is empty.
    int Pos(const AnsiString& text) const;
    // Case per Windows-1251 (Latin and Cyrillic).
    AnsiString UpperCase() const;
    AnsiString LowerCase() const;

    AnsiString& operator+=(const AnsiString& other) { bytes_ += other.bytes_; return *this; }
    AnsiString& operator+=(const char* text) { if (text) bytes_ += text; return *this; }
    AnsiString& operator+=(char c) { bytes_ += c; return *this; }

    // Byte comparison: == and != compare the bytes exactly; < and > order by unsigned
    // byte values. Locale-aware collation belongs to the callers that need it.
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.bytes_ == b.bytes_; }
    friend std::strong_ordering operator<=>(const AnsiString& a, const AnsiString& b) {
        const int r = a.bytes_.compare(b.bytes_);
        return r < 0 ? std::strong_ordering::less : r > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

    // The bytes for code of our own (the platform layers).
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

inline AnsiString operator+(AnsiString a, const AnsiString& b) { return a += b; }
inline AnsiString operator+(AnsiString a, const char* b) { return a += b; }
inline AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString(a) += b; }
inline AnsiString operator+(AnsiString a, char b) { return a += b; }
