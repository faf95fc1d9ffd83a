// The name and value holder: reading pairs, the getters and the text form.
#include "objequ_holder.h"

#include "foundation/qx.h"
#include "fpack.h"
#include "storage/texts/quote_chars.h"
#include "storage/texts/vformat.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Stands for a separator inside quotes while a text is cut.
constexpr int kProtected = 4;

using quote_chars::IsQuote;

// The pieces of text between separators; empty pieces stay, but a separator at the very
// end opens no piece.
std::vector<AnsiString> CutAt(const AnsiString& text, char separator) {
    // Scanning stops once start reaches the size, which is why "a,,b," gives "a", "" and "b" but
    // no fourth piece, and an empty text gives no pieces at all.
    std::vector<AnsiString> pieces;
    const std::string& bytes = text.str();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find(separator, start);
        if (end == std::string::npos) end = bytes.size();
        pieces.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The decimal integer at the start of text, as atol reads it, kept within 32 bits.
int LeadingInteger(const AnsiString& text) {
    const char* p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long n = 0;
    // Once n has passed INT_MAX, further digits are read but no longer added, so n cannot overflow
    // 64 bits however long the number is. "99999999999" stops growing at 9999999999 and comes back
    // as INT_MAX.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n <= INT_MAX) n = n * 10 + (*p - '0');
    if (negative) n = -n;
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// The low 32 bits of a number cut toward zero; 0 for what no 64-bit integer holds.
int LowBits(long double x) {
    constexpr long double kLimit = 9223372036854775807.0L;
    // The first test catches a NaN, which is unequal to itself. All three run before the cast
    // because converting a value outside the 64-bit range is undefined.
    if (!(x == x) || x >= kLimit || x <= -kLimit) return 0;
    // Going through the 64-bit integer first keeps the bit pattern: 0xFFFFFFFF is 4294967295 and
    // becomes -1, where TruncateToInt would give INT_MAX.
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(x)));
}

// A number cut toward zero to int, kept within range.
int TruncateToInt(long double x) {
    if (!(x == x)) return 0;
    if (x >= static_cast<long double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<long double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(x);
}

// The comparison is exact, so "TRUE", "1" and a value with a blank around it are all false.
bool IsTrueText(const AnsiString& text) { return text == "true" || text == "True"; }

// The value of one hexadecimal digit, or -1.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Every "\xHH" becomes the byte of HH, read as "%x" reads two characters; the search goes
// on at the decoded byte, and a decoded zero ends the text.
AnsiString DecodeEscapes(const AnsiString& text) {
    std::string bytes = text.str();
    // "\x41b" becomes "Ab". Since the search resumes at the decoded byte itself, a decoded
    // backslash can open a new escape: "\x5Cx41" turns into "\x41" and then into "A". Each round
    // shortens the text by at least one byte, so the loop ends.
    size_t at = bytes.find("\\x");
    while (at != std::string::npos) {
        int value = 0;
        size_t used = 2;
        for (size_t k = 0; k < 2 && at + used < bytes.size(); ++k) {
            const int digit = HexDigit(bytes[at + used]);
            if (digit < 0) break;
            value = value * 16 + digit;
            ++used;
        }
        // "%x" stops at the first non-digit, but the escape always spans four characters.
        const size_t span = std::min<size_t>(4, bytes.size() - at);
        // A missing digit also leaves value at 0, so "ab\xzz" ends as "ab", just as "ab\x00" does.
        if (value == 0) return AnsiString(bytes.substr(0, at));
        // With one valid digit the character after it is swallowed too: "\x4g" becomes the single
        // byte 4.
        bytes.replace(at, span, 1, static_cast<char>(value));
        at = bytes.find("\\x", at);
    }
    return AnsiString(std::move(bytes));
}

}  // namespace

// A getter key cut into its parts. The count goes on past two, so that "a,1,2" keeps the name "a"
// but, with three pieces, has no default.
struct OBJEQU_HOLDER::Key {
    AnsiString name;
    AnsiString defaultText;
    int pieces = 0;
    bool HasDefault() const { return pieces == 2; }
};

OBJEQU_HOLDER::Key OBJEQU_HOLDER::SplitKey(const AnsiString& key) {
    Key result;
    for (const AnsiString& piece : CutAt(key, ',')) {
        // Empty pieces are skipped before they are counted, so ",size,,4" still gives the name
        // "size" and the default "4".
        if (piece.IsEmpty()) continue;
        if (result.pieces == 0) result.name = piece;
        if (result.pieces == 1) result.defaultText = piece;
        ++result.pieces;
    }
    return result;
}

OBJEQ* OBJEQU_HOLDER::Add(const AnsiString& name, const AnsiString& value) {
    if (name.IsEmpty()) return nullptr;
    OBJEQ* entry = extEntries ? new OBJEQ_EXT() : new OBJEQ();
    // current is set before the pair is read, so it points to the new entry even when the pair
    // turns out to be malformed.
    current = entry;
    if (value != kWholePair) {
        entry->name = name;
        entry->value = value;
    } else {
        AnsiString work = name;
        // Each "=" inside quotes is hidden behind kProtected during the cut and put back in both
        // parts afterwards, so a="x=y" gives the name a and the value "x=y" with its quotes.
        ReplaceInternalSpaces(work, false, kProtected, '=');
        const std::vector<AnsiString> parts = CutAt(work, '=');
        // "a=b=c" makes three parts, and "a=" only one because a closing separator opens no piece.
        // Both leave name and value empty.
        if (parts.size() == 2) {
            entry->name = parts[0];
            entry->value = parts[1];
            ReplaceInternalSpaces(entry->name, true, kProtected, '=');
            ReplaceInternalSpaces(entry->value, true, kProtected, '=');
        }
    }
    // This has to come after the name is filled in, since the entry to be replaced is looked up by
    // that name.
    ReplaceByName(entry);
    return entry;
}

void OBJEQU_HOLDER::AddBreaked(const AnsiString& text) {
    AnsiString work = text;
    // Quoted ";" are hidden first and restored piece by piece before Add runs. Add hides "="
    // behind the same byte, so the two passes must not overlap.
    ReplaceInternalSpaces(work, false, kProtected, ';');
    for (AnsiString& piece : CutAt(work, ';')) {
        if (piece.IsEmpty()) continue;
        ReplaceInternalSpaces(piece, true, kProtected, ';');
        Add(piece, kWholePair);
    }
}

bool OBJEQU_HOLDER::AddBreakedFrom(FPACK& pack, const AnsiString& key, int32_t maxBytes) {
    const ONEOBJECTDESCRIPTOR* entry = pack.GetObjectRecByName(key);
    // A key that is not in the pack counts as success, so false always means a text over the
    // limit.
    if (!entry) return true;
    if (entry->size > maxBytes) return false;
    AnsiString text;
    pack[key] >> text;
    AddBreaked(text);
    return true;
}

AnsiString OBJEQU_HOLDER::GetValue(const AnsiString& name) {
    // The lookup also moves current, to the entry found or to null when the name is unknown. The
    // typed getters go through here and share this effect.
    current = FindByName(name);
    if (!current) return AnsiString();
    AnsiString value = current->value;
    // AnsiString counts from 1, so value[1] is the first character, and the emptiness test must
    // come before it. The work is done on a copy; the entry keeps its quotes and escapes.
    if (!value.IsEmpty() && IsQuote(value[1])) {
        qx text(value);
        text.UnquoteInPlace();
        value = text.ToAnsiString();
    }
    // Decoding follows unquoting, so a quote written as "\x22" is part of the value and is not
    // stripped.
    if (value.Pos("\\x") > 0) value = DecodeEscapes(value);
    return value;
}

// Compares against each value with its quotes removed but its escapes left undecoded, so a value
// holding "\x41" is matched only by that same spelling. current ends at the match, or at null when
// nothing matches.
AnsiString OBJEQU_HOLDER::GetNameByValue(const AnsiString& value) {
    for (OBJEQ* entry = First(); entry; entry = Next()) {
        current = entry;
        if (qx(entry->value).Unquote(quotesSymbols, true, true).ToAnsiString() == value) return entry->name;
    }
    current = nullptr;
    return AnsiString();
}

// The name is looked up as given, with no cut at commas, so a default cannot be passed here.
// "12abc" gives 12.
int OBJEQU_HOLDER::GetAsInt(const AnsiString& name) { return LeadingInteger(GetValue(name)); }

bool OBJEQU_HOLDER::GetAsBool(const AnsiString& name) { return IsTrueText(GetValue(name)); }

int OBJEQU_HOLDER::GetAsIntE(const AnsiString& key) {
    const Key k = SplitKey(key);
    if (k.pieces == 0) return 0;
    const AnsiString value = GetValue(k.name);
    // The default steps in when the entry is missing and also when its value is empty. With the
    // key "size,4", no entry gives 4 and a stored "7.9" gives 7.
    return TruncateToInt(atoN(value.IsEmpty() && k.HasDefault() ? k.defaultText : value));
}

int OBJEQU_HOLDER::GetAsColorE(const AnsiString& key) {
    const Key k = SplitKey(key);
    // A key made only of commas has no name to look up; it is treated as an empty value and ends
    // at 255.
    const AnsiString value = k.pieces == 0 ? AnsiString() : GetValue(k.name);
    const AnsiString text = value.IsEmpty() && k.HasDefault() ? k.defaultText : value;
    if (text.IsEmpty()) return 255;
    // A colour keeps the bits of its hexadecimal number.
    if (text.Pos("0x") > 0) return LowBits(atoN(text));
    return GetNamedColor(text);
}

bool OBJEQU_HOLDER::GetAsBoolE(const AnsiString& key) {
    const Key k = SplitKey(key);
    if (k.pieces == 0) return false;
    const AnsiString value = GetValue(k.name);
    // An empty value goes on to the default only when the key had more than one piece. For "on,1"
    // a missing entry gives true through the default, while a stored "1" gives false here.
    if (k.pieces == 1 || !value.IsEmpty()) return IsTrueText(value);
    return k.HasDefault() && (IsTrueText(k.defaultText) || k.defaultText == "1");
}

int OBJEQU_HOLDER::LoadAsInt(const AnsiString& key, int fallback) {
    const Key k = SplitKey(key);
    if (k.pieces > 0) {
        const AnsiString value = GetValue(k.name);
        if (!value.IsEmpty()) return TruncateToInt(atoN(value));
        if (k.HasDefault()) return TruncateToInt(atoN(k.defaultText));
    }
    // Reached only when neither a value nor a default answered, so a key such as "size,4" is never
    // recorded. Add ignores an empty key.
    if (storeMissing) Add(key, AnsiString(std::to_string(fallback)));
    return fallback;
}

double OBJEQU_HOLDER::LoadAsFloat(const AnsiString& key, double fallback) {
    const Key k = SplitKey(key);
    if (k.pieces > 0) {
        const AnsiString value = GetValue(k.name);
        if (!value.IsEmpty()) return static_cast<double>(atoN(value));
        if (k.HasDefault()) return static_cast<double>(atoN(k.defaultText));
    }
    // As in LoadAsInt, recording the fallback makes it a stored value that GetAllAsText then
    // writes out.
    if (storeMissing) Add(key, DoubleToStrAsIs(fallback, 0));
    return fallback;
}

bool OBJEQU_HOLDER::LoadAsBool(const AnsiString& key, bool fallback) {
    const Key k = SplitKey(key);
    if (k.pieces > 0) {
        const AnsiString value = GetValue(k.name);
        if (!value.IsEmpty()) return IsTrueText(value);
        if (k.HasDefault()) return IsTrueText(k.defaultText) || k.defaultText == "1";
    }
    // Written as a word rather than a digit, because a stored "1" would read back as false.
    if (storeMissing) Add(key, fallback ? "true" : "false");
    return fallback;
}

AnsiString OBJEQU_HOLDER::GetAllAsText(const AnsiString& eq, const AnsiString& sep) const {
    AnsiString text;
    for (const Node* node = head; node; node = node->next) {
        const OBJEQ* entry = node->item;
        // This drops the nameless entry that malformed pairs leave behind. Since stored values
        // still have their quotes, a text made with "=" and ";" can be read again by AddBreaked.
        if (!entry || entry->name.IsEmpty() || entry->value.IsEmpty()) continue;
        text += entry->name;
        text += eq;
        text += entry->value;
        text += sep;
    }
    return text;
}

bool IsContain(const AnsiString& text, const AnsiString& part) { return !part.IsEmpty() && text.Pos(part) > 0; }
