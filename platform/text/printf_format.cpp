/*
 * Formats printf-style text by handing snprintf one rebuilt directive at a time. Parser copies
 * plain characters; for a conversion it collects flags, width and precision, takes the next
 * argument, checks its kind against the letter and writes it with a length modifier that fits the
 * value passed. Arguments are used strictly in order, so a "*" takes its own before the value it
 * belongs to. FormatPrintf keeps a ClassicNumbers alive meanwhile, which switches the calling
 * thread's locale and puts the old one back.
 */
#include "printf_format.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsInteger(const PrintfArg& a) { return a.kind == PrintfArg::Kind::Signed || a.kind == PrintfArg::Kind::Unsigned; }

// The argument's bits as the C conversion would read an argument of its own width.
uint64_t Bits(const PrintfArg& a) {
    const uint64_t raw = a.kind == PrintfArg::Kind::Signed ? static_cast<uint64_t>(a.integer) : a.unsignedInteger;
    // The mask cuts off the sign extension: an int32_t of -1 is held as 64 one bits and yields
    // 0xFFFFFFFF. Eight bytes pass unmasked, since shifting a 64-bit value by 64 is undefined.
    return a.size >= 8 ? raw : raw & ((uint64_t{1} << (a.size * 8)) - 1);
}

int64_t SignedValue(const PrintfArg& a) {
    if (a.kind == PrintfArg::Kind::Signed) return a.integer;
    if (a.size >= 8) return static_cast<int64_t>(a.unsignedInteger);
    const uint64_t bits = Bits(a);
    const uint64_t sign = uint64_t{1} << (a.size * 8 - 1);
    // Flipping the sign bit and then subtracting it extends the sign: a uint32_t of 0xFFFFFFFF
    // becomes 0x7FFFFFFF, then -1.
    return static_cast<int64_t>((bits ^ sign) - sign);
}

// Runs snprintf twice, first to learn the length, then into out with one spare byte for the
// terminator, which is trimmed again. V must be the exact type the directive names, because
// snprintf cannot check it.
template <class V>
void Append(std::string& out, const std::string& directive, V value) {
    const int n = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (n <= 0) return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) + 1);
    std::snprintf(&out[at], static_cast<size_t>(n) + 1, directive.c_str(), value);
    out.resize(at + static_cast<size_t>(n));
}

class Parser {
public:
    Parser(const char* format, const PrintfArg* args, int count) : p_(format), args_(args), count_(count) {}

    bool Run(std::string& out) {
        while (*p_) {
            if (*p_ != '%') {
                out += *p_++;
                continue;
            }
            ++p_;
            if (*p_ == '%') {
                out += '%';
                ++p_;
                continue;
            }
            if (!Conversion(out)) return false;
        }
        return true;
    }

private:
    const PrintfArg* NextArg() { return next_ < count_ ? &args_[next_++] : nullptr; }

    // A width or precision: digits, or "*" fed by an integer argument. false when too
    // large or when "*" has no integer to read.
    bool Field(std::string& directive, bool precision) {
        if (*p_ == '*') {
            ++p_;
            const PrintfArg* a = NextArg();
            if (!a || !IsInteger(*a)) return false;
            const int64_t v = SignedValue(*a);
            if (v > kMaxFieldWidth || v < -kMaxFieldWidth) return false;
            if (precision && v < 0) {
                directive.pop_back();  // a negative precision counts as none
                return true;
            }
            // A negative width needs no case of its own: -5 gives "%-5", the left-align flag and a
            // width of 5.
            directive += std::to_string(v);
            return true;
        }
        int v = 0;
        while (*p_ >= '0' && *p_ <= '9') {
            v = v * 10 + (*p_++ - '0');
            // Checked after each digit, so a long run of digits is refused before v can overflow.
            if (v > kMaxFieldWidth) return false;
        }
        // A precision without digits means 0, so "%.f" is rebuilt as "%.0f"; a missing width adds
        // nothing.
        if (v > 0 || precision) directive += std::to_string(v);
        return true;
    }

    bool Conversion(std::string& out) {
        std::string directive = "%";
        while (*p_ && std::strchr("-+ #0", *p_)) directive += *p_++;
        if (!Field(directive, false)) return false;
        if (*p_ == '.') {
            directive += *p_++;
            if (!Field(directive, true)) return false;
        }
        // The written length modifiers are replaced by the argument's own.
        while (*p_ && std::strchr("hlLjztq", *p_)) ++p_;
        const char conversion = *p_;
        if (!conversion) return false;
        ++p_;
        const PrintfArg* a = NextArg();
        if (!a) return false;
        switch (conversion) {
            case 'd':
            case 'i':
                if (!IsInteger(*a)) return false;
                Append(out, directive + "lld", static_cast<long long>(SignedValue(*a)));
                return true;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                if (!IsInteger(*a)) return false;
                Append(out, directive + "ll" + conversion, static_cast<unsigned long long>(Bits(*a)));
                return true;
            case 'c':
                if (!IsInteger(*a)) return false;
                // A zero character is written too, because Append goes by the length and not by
                // the terminator.
                Append(out, directive + "c", static_cast<int>(static_cast<unsigned char>(Bits(*a))));
                return true;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (a->kind == PrintfArg::Kind::Double)
                    Append(out, directive + conversion, a->real);
                else if (a->kind == PrintfArg::Kind::LongDouble)
                    Append(out, directive + "L" + conversion, a->longReal);
                else
                    return false;
                return true;
            case 's':
                // A null text is refused here, since "%s" with a null pointer is undefined.
                if (a->kind != PrintfArg::Kind::Text || !a->text) return false;
                Append(out, directive + "s", a->text);
                return true;
            case 'p':
                if (a->kind != PrintfArg::Kind::Pointer) return false;
                Append(out, directive + "p", a->pointer);
                return true;
            default:  // %n among them: it would write through an argument
                return false;
        }
    }

    const char* p_;
    const PrintfArg* args_;
    int count_;
    int next_ = 0;
};

}  // namespace

bool FormatPrintf(std::string& out, const char* format, const PrintfArg* args, int count) {
    // Cleared before the format is read, so neither format nor a text argument may point into out.
    out.clear();
    if (!format) return false;
    // Must outlive the run: snprintf takes its decimal point from the thread's current locale.
    ClassicNumbers classic;
    if (Parser(format, args, count).Run(out)) return true;
    out.clear();
    return false;
}

locale_t ClassicNumbers::Locale() {
    // Created on first use and kept for the life of the process, so the handle stays valid for
    // later callers.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

ClassicNumbers::ClassicNumbers() : previous_(uselocale(Locale())) {}

// Restores what the constructor found, which is LC_GLOBAL_LOCALE if the thread had no locale of
// its own. Nested objects must therefore end in reverse order, as scopes do.
ClassicNumbers::~ClassicNumbers() { uselocale(previous_); }

bool HasExactlyOneConversion(const char* format, const char* letters) {
    if (!format) return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++p;
        while (*p && std::strchr("-+ #0123456789.hlLqjzt", *p)) ++p;
        // "*" is not skipped above, so "%*d" fails against the integer letters: it would need a
        // second argument. A "%" at the end of the format fails too.
        if (!*p || !std::strchr(letters, *p)) return false;
        ++conversions;
    }
    return conversions == 1;
}
