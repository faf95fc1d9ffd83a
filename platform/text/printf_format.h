#pragma once
// printf-style formatting that is safe with formats from outside (settings, definition
// texts) and independent of the process locale.
//
// The format is checked against the arguments actually passed before anything is
// written. It is refused when it holds %n, a conversion the arguments cannot feed (more
// conversions than arguments, a string or pointer conversion for a number, a number
// conversion for a text), an unknown conversion, or a width or precision over
// kMaxFieldWidth. Fewer conversions than arguments are fine: the rest are not used.
//
// The length modifiers of the format are not trusted: each conversion is written with
// the modifier of the argument actually passed, so "%ld" and "%lX" written for 32-bit
// values work with int32_t. Numbers always use "." as the decimal point.
#include <clocale>
#include <cstdint>
#include <locale.h>
#include <string>
#include <type_traits>

class PrintfArg {
public:
    enum class Kind { Signed, Unsigned, Double, LongDouble, Text, Pointer };

    template <class T>
        requires std::is_integral_v<T>
    PrintfArg(T v) {
        size = sizeof(T);
        if constexpr (std::is_signed_v<T>) {
            kind = Kind::Signed;
            integer = v;
        } else {
            kind = Kind::Unsigned;
            unsignedInteger = v;
        }
    }
    PrintfArg(float v) : kind(Kind::Double), real(v) {}
    PrintfArg(double v) : kind(Kind::Double), real(v) {}
    PrintfArg(long double v) : kind(Kind::LongDouble), longReal(v) {}
    PrintfArg(const char* v) : kind(Kind::Text), text(v) {}
    PrintfArg(char* v) : kind(Kind::Text), text(v) {}
    PrintfArg(const void* v) : kind(Kind::Pointer), pointer(v) {}

    Kind kind;
    int size = 0;  // bytes of an integer argument
    union {
        int64_t integer;
        uint64_t unsignedInteger;
        double real;
        long double longReal;
        const char* text;
        const void* pointer;
    };
};

// Widths and precisions above this are refused: they only serve to blow up the text.
constexpr int kMaxFieldWidth = 4096;

// Formats into out; false (out empty) when the format does not fit the arguments.
bool FormatPrintf(std::string& out, const char* format, const PrintfArg* args, int count);

// The conversion letters of integers and of floating-point numbers.
inline constexpr const char* kIntegerConversions = "diouxX";
inline constexpr const char* kFloatConversions = "eEfFgGaA";
// True when format holds exactly one conversion besides any "%%", and its letter is one of
// letters: the check for formats that come from outside and get one number.
bool HasExactlyOneConversion(const char* format, const char* letters);

// While it lives, the calling thread formats and parses numbers in the "C" locale,
// whatever locale the process has set.
class ClassicNumbers {
public:
    ClassicNumbers();
    ~ClassicNumbers();
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

    // The "C" locale, for the *_l functions.
    static locale_t Locale();

private:
    locale_t previous_;
};
