/*
 * Implements indexing, cutting, searching and case change over a std::string, converting between
 * 1-based positions and its 0-based offsets.
 */
#include "ansi_string.h"

#include "platform/text/codepage.h"
#include "exception.h"

char& AnsiString::operator[](int index) {
    if (index < 1 || index > Length()) throw ERangeError("AnsiString index out of range");
    return bytes_[index - 1];
}

char AnsiString::operator[](int index) const {
    if (index < 1 || index > Length()) throw ERangeError("AnsiString index out of range");
    return bytes_[index - 1];
}

AnsiString& AnsiString::SetLength(int length) {
    bytes_.resize(length > 0 ? length : 0);
    return *this;
}

AnsiString AnsiString::SubString(int index, int count) const {
    if (index < 1) index = 1;
    // An index past the end must return here, as std::string::substr would throw. A count that is
    // too large is clipped by substr: (3, 9) on "abcd" gives "cd".
    if (count <= 0 || index > Length()) return AnsiString();
    return AnsiString(bytes_.substr(index - 1, count));
}

int AnsiString::Pos(const AnsiString& text) const {
    // Without this test find would match an empty text at offset 0 and the result would be 1.
    if (text.IsEmpty()) return 0;
    const size_t found = bytes_.find(text.bytes_);
    return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

AnsiString AnsiString::UpperCase() const {
    std::string out = bytes_;
    for (char& c : out) c = cp1251::ToUpper(c);
    return AnsiString(std::move(out));
}

AnsiString AnsiString::LowerCase() const {
    std::string out = bytes_;
    for (char& c : out) c = cp1251::ToLower(c);
    return AnsiString(std::move(out));
}
