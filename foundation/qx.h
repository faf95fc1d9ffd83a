#pragma once
// qx: the library's string. A vSimpleArray<char> whose count includes the terminating
// zero, plus a stored search position.
//
// Count 0 means no text at all (no buffer); the empty text has count 1 (one zero byte).
// Length() tells the two apart (-1 against 0); GetLength() and IsEmpty() do not. Every
// member that changes the text keeps the zero at the end; only LoadFrom leaves raw bytes
// without terminator, for LoadTextFile to complete.
//
// A position argument of -1 means the stored search position `searchPos`; a search that
// finds something stores the found offset there. Positions outside the text are refused
// (null, false or no change), so a search position left over from a longer text is safe.
//
// Texts are Windows-1251 bytes; Compare orders them by the fixed rule of
// platform/text/collation.h, never by the process locale.
#include "platform/text/printf_format.h"
#include "simple_array.h"
#include "platform/vcl/core/ansi_string.h"

#include <array>
#include <cstdint>
#include <cstring>

template <class T>
class FOBJLIST;
template <class T>
class ObjArray;
class xFile;

// The quote set of the quote-aware operations: the double quote and the apostrophe.
extern const char* quotesSymbols;

class qx : public vSimpleArray<char> {
public:
    // One occurrence found by Replace.
    struct FReplaceStruct2 {
        int32_t offset = 0;
    };
    // One occurrence of a rule's name found by ReplaceByList; the texts belong to the
    // rule lists.
    struct FReplaceStruct {
        int32_t offset = 0;
        qx* name = nullptr;
        qx* value = nullptr;
    };
    // One quoted range: the opening quote's index, the length up to and including the
    // closing quote, and the quote character.
    struct FRemoveStruct {
        int32_t start = 0;
        int32_t length = 0;
        int32_t quote = 0;
    };

    qx() = default;
    qx(const char* text) { operator=(text); }
    qx(const qx& other) : vSimpleArray<char>() { operator=(other); }
    qx(const AnsiString& text) { operator=(text); }
    ~qx() override { Resize(0); }

    // Removes n characters at pos (n negative: to the end); the terminator stays.
    void Delete(int32_t pos, int32_t n) override;

    void Clear() { FreeBuffer(); }
    int32_t Length() const { return count - 1; }
    int32_t GetLength() const { return count > 0 ? count - 1 : 0; }
    bool IsEmpty() const { return count == 0 || data[0] == 0; }
    char* c_str() const { return data; }
    // The text up to its first zero byte; empty for a string without buffer.
    AnsiString ToAnsiString() const {
        return count > 0 ? AnsiString(data, static_cast<int>(strnlen(data, count))) : AnsiString();
    }

    // Makes the text exactly len characters long; new characters are fill. len 0 gives
    // the empty text; a negative len changes nothing; a len that no string can hold
    // (kEndPosition and above) throws "Index out of range".
    qx& SetLength(int32_t len, char fill);
    qx& AppendChar(char c);
    // Inserts n copies of c at pos; at or past the end the text is extended with c. A
    // text that would grow past what a string holds throws "Index out of range".
    qx& InsertChars(int32_t pos, int32_t n, char c);
    // Looks at every element, the terminator included.
    bool ContainsChar(const char& c) const;

    // Assignment keeps the buffer when the new text fits and is not much shorter (the
    // count falls by less than the grow step); otherwise the buffer is rebuilt.
    qx& operator=(const qx& other);
    qx& operator=(const char* text);
    qx& operator=(const AnsiString& text);
    void SetFromAnsiString(const AnsiString& text);

    qx& operator+=(const qx& other);
    qx& operator+=(const char* text);
    qx operator+(const qx& other) const;

    // Same length and bytes; two strings without buffer are equal, a string without buffer
    // and the empty text are not.
    bool operator==(const qx& other) const;
    bool operator!=(const qx& other) const { return !operator==(other); }
    // A string without buffer equals the empty text here.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !operator==(text); }

    // -1 less, 0 equal, 1 greater by the collation rule; -2 when either string has no
    // buffer (nothing to compare), so that < and > are then both false.
    int Compare(const qx& other) const;
    int CompareNoCase(const qx& other) const;
    bool operator<(const qx& other) const { return Compare(other) == -1; }
    bool operator>(const qx& other) const { return Compare(other) == 1; }

    // printf-style formatting into this string. The format is checked against the
    // arguments actually passed (see platform/text/printf_format.h); a format that does not fit them
    // formats nothing: the string becomes the empty text and the result is false.
    template <class... Args>
    bool Printf(const char* format, const Args&... args) {
        const std::array<PrintfArg, sizeof...(Args)> list{PrintfArg(args)...};
        std::string text;
        const bool fits = FormatPrintf(text, format, list.data(), static_cast<int>(list.size()));
        AssignBytes(text.data(), static_cast<int32_t>(text.size()));
        return fits;
    }

    // The same formatting under the name the cell engine uses.
    template <class... Args>
    bool sprintf(const char* format, const Args&... args) {
        return Printf(format, args...);
    }

    // Searching. Results point into the buffer, or are null.
    char* Find(const char* text, int32_t pos);
    char* Find(const qx& text, int32_t pos) { return Find(text.data, pos); }
    char* FindChar(char c, int32_t pos);
    // len 0 = strlen(text).
    bool MatchAt(const char* text, int32_t index, int32_t len);
    void AdvancePos(int32_t n);
    // The word scans take a negative position, or one past the text, as searchPos.
    int32_t SkipChars(const char* set, int32_t pos);
    int32_t NextWordEnd(const char* set, int32_t pos);
    int32_t PrevWordStart(const char* set, int32_t pos);

    // Quotes (the set quotesSymbols). Whether pos lies inside quoted text; an opening
    // quote and the closing quote of the outermost passage count as inside.
    bool IsInQuotes(int32_t pos) const;
    // An argument holding -1 receives the index of the nearest quote at or before pos
    // (open) or at or after it (close); it keeps -1 when there is none.
    void GetQuoteBounds(int32_t& open, int32_t& close, int32_t pos) const;
    void CollectQuotedRanges(FOBJLIST<FRemoveStruct>& ranges) const;

    // Pieces and cleaning: new strings, this one unchanged.
    qx SubStr(int32_t start, int32_t n) const;
    qx Trim(const char* set, bool left, bool right) const;
    qx Unquote(const char* set, bool left, bool right) const;
    void UnquoteInPlace();

    // In-place changes.
    void ReplaceChar(char from, char to);
    // pairs holds pairs (a, b): dir 1 maps b to a, any other dir a to b.
    void TranslateChars(const char* pairs, char dir);
    void TranslateCharsInQuotes(const char* pairs, char dir);

    // Replacing: new strings.
    qx Replace(const qx& what, const qx& with, bool skipQuoted) const;
    // rules: name=value pairs separated by ";".
    qx ReplaceByList(const qx& rules, bool removeOverlaps, bool skipQuoted) const;

    // Splitting: pieces are appended to the caller's list or array.
    void Split(FOBJLIST<qx>& list, char sep, bool keepEmpty);
    void SplitByString(FOBJLIST<qx>& list, const char* sep, bool keepEmpty, bool skipQuoted);
    void SplitToArray(ObjArray<qx>& array, const char* sep, bool keepEmpty, bool skipQuoted);
    void SplitAtChar(FOBJLIST<qx>& list, char sep);

    // File contents (storage/files/qx_file.cpp).
    // Reads up to n bytes (-1: all) as raw bytes without terminator; false for an unopened
    // or empty file or a short read, which leave the string as it was (an empty file
    // leaves it without buffer).
    bool LoadFrom(xFile& file, int32_t n);
    bool LoadFromFile(const AnsiString& name, int32_t n);
    // LoadFromFile, then a terminator: the loaded bytes become the text.
    bool LoadTextFile(const AnsiString& name, int32_t n);
    // Writes n bytes (-1: every element, terminator included) from pos; false when the
    // file refused the write.
    bool SaveTo(xFile& file, int32_t pos, int32_t n);
    // Writes as SaveTo into the named file and cuts the file to what was written.
    bool SaveToFile(const AnsiString& name, int32_t pos, int32_t n);

    int32_t searchPos = 0;

private:
    // The text becomes the n given bytes (which may lie in this string's buffer).
    void AssignBytes(const char* bytes, int32_t n);
    // Makes the string's m elements the m given bytes (a text and its terminator, or raw
    // bytes as they are), over the old buffer, when the in-place rule allows it; false
    // when the string must be rebuilt.
    bool AssignInPlace(const char* bytes, int32_t m);
    // The in-place rule: the buffer stays for m elements when the count falls by less
    // than the grow step.
    bool KeepsBufferFor(int32_t m) const { return m > 0 && count >= m && count - m < growStep; }
    // Inserts n bytes before the terminator (the bytes may lie in this buffer).
    void InsertBeforeTerminator(const char* bytes, int32_t n);
    int32_t ResolvePos(int32_t pos) const { return pos == -1 ? searchPos : pos; }
    // The scans rely on the terminator; raw bytes from LoadFrom count as no text.
    bool HasText() const { return count > 0 && data[count - 1] == 0; }
    bool IsTextPos(int32_t pos) const { return HasText() && pos >= 0 && pos <= Length(); }
    // pos, or searchPos when pos lies outside the text; kept within the text either way.
    int32_t WordScanPos(int32_t pos) const;
    template <class Sink>
    void SplitByStringInto(const char* sep, bool keepEmpty, bool skipQuoted, Sink add);
};

qx operator+(const char* text, const qx& s);

// Replaces every tab by spaces up to the next multiple of width; width must be positive.
void ExpandTabs(qx& s, int width);

// The texts of the items from the head on, sep between two; the cursor is given back.
AnsiString Join(FOBJLIST<qx>& list, const AnsiString& sep);
// The first item holding exactly text (case-sensitive); the cursor stays on it. Null,
// with the cursor given back, when there is none.
qx* FindText(FOBJLIST<qx>& list, const AnsiString& text);

// How the owning lists see a string: its text is its name, it has no id, and lists sort
// it by Compare.
inline AnsiString ListItemName(const qx& s) { return s.ToAnsiString(); }
inline int32_t ListItemId(const qx&) { return 0; }
inline bool ListItemAfter(const qx& a, const qx& b) { return a > b; }
