#pragma once
// TFont: the VCL's font description. Its properties read and assign like fields; assigning a
// different value calls OnChange (a canvas reselects its font, a control repaints).
//
// Size and Height are one value: Height = -MulDiv(Size, 96, 72) at Screen.PixelsPerInch 96.
// A negative Height is the em size in pixels, a positive one the cell height.
//
// Threads: the UI thread only (the thread that calls the editor's opcodes).
#include <cstdint>

#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/core/classes.h"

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

class TFont;

// A property of a font: reads as its value; assigning a different value tells the font.
template <typename T>
class TFontProperty {
public:
    TFontProperty(TFont* owner, T value) : owner_(owner), value_(value) {}
    TFontProperty(const TFontProperty&) = delete;
    operator const T&() const { return value_; }
    const T& Get() const { return value_; }
    TFontProperty& operator=(const T& value);
    TFontProperty& operator=(const TFontProperty& other) { return *this = other.value_; }

private:
    TFont* owner_;
    T value_;
};

class TFontStyleProperty : public TFontProperty<TFontStyles> {
public:
    using TFontProperty<TFontStyles>::TFontProperty;
    using TFontProperty<TFontStyles>::operator=;
    bool Contains(TFontStyle s) const { return Get().Contains(s); }
    // Adds or removes one style in place.
    TFontStyleProperty& operator<<(TFontStyle s) {
        TFontStyles styles = Get();
        *this = styles << s;
        return *this;
    }
    TFontStyleProperty& operator>>(TFontStyle s) {
        TFontStyles styles = Get();
        *this = styles >> s;
        return *this;
    }
};

class TFontNameProperty : public TFontProperty<AnsiString> {
public:
    using TFontProperty<AnsiString>::TFontProperty;
    using TFontProperty<AnsiString>::operator=;
    const char* c_str() const { return Get().c_str(); }
    const std::string& str() const { return Get().str(); }
    friend bool operator==(const TFontNameProperty& a, const AnsiString& b) { return a.Get() == b; }
};

// Size in points, kept as Height.
class TFontSizeProperty {
public:
    explicit TFontSizeProperty(TFont* owner) : owner_(owner) {}
    TFontSizeProperty(const TFontSizeProperty&) = delete;
    operator int() const;
    TFontSizeProperty& operator=(int points);
    TFontSizeProperty& operator=(const TFontSizeProperty& other) { return *this = static_cast<int>(other); }

private:
    TFont* owner_;
};

class TFont : public TPersistent {
public:
    TFont() = default;
    // A copy has the same description and no OnChange.
    TFont(const TFont& other);
    // Assign: takes the other's description and tells OnChange once.
    TFont& operator=(const TFont& other);
    AnsiString ClassName() const override { return "TFont"; }
    void Assign(const TPersistent* source) override;
    // Name, Color, Height, Charset, Pitch and Style.
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    TFontNameProperty Name{this, "MS Sans Serif"};
    TFontProperty<TColor> Color{this, 0};
    TFontProperty<int> Height{this, -11};
    TFontSizeProperty Size{this};
    TFontProperty<TFontCharset> Charset{this, 1};  // the default character set
    TFontProperty<TFontPitch> Pitch{this, fpDefault};
    TFontStyleProperty Style{this, TFontStyles()};

    TNotifyEvent OnChange;
    // Calls OnChange unless a multi-property change is under way.
    void Changed();

private:
    int quiet_ = 0;
};

template <typename T>
TFontProperty<T>& TFontProperty<T>::operator=(const T& value) {
    if (!(value == value_)) {
        value_ = value;
        owner_->Changed();
    }
    return *this;
}
