#pragma once
// TFont: the VCL's font description, as far as its users here read and set it. The
// settings are plain values; a font is turned into a drawing font where it is drawn.
#include <cstdint>

#include "platform/vcl/ansi_string.h"

// A colour: red in the low byte, then green and blue; a set high byte marks a system colour.
using TColor = int32_t;
using TFontCharset = uint8_t;

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles: style s is bit s.
class TFontStyles {
public:
    TFontStyles& operator<<(TFontStyle s) {
        bits_ = static_cast<uint8_t>(bits_ | Bit(s));
        return *this;
    }
    TFontStyles& operator>>(TFontStyle s) {
        bits_ = static_cast<uint8_t>(bits_ & ~Bit(s));
        return *this;
    }
    bool Contains(TFontStyle s) const { return (bits_ & Bit(s)) != 0; }
    bool operator==(const TFontStyles&) const = default;

private:
    static uint8_t Bit(TFontStyle s) { return static_cast<uint8_t>(1u << (s & 7)); }
    uint8_t bits_ = 0;
};

class TFont {
public:
    AnsiString Name = "MS Sans Serif";
    TColor Color = 0;
    int Size = 8;  // points
    TFontCharset Charset = 1;  // the default character set
    TFontPitch Pitch = fpDefault;
    TFontStyles Style;
};
