/*
 * Converts font sizes between points and Height, and copies fonts with at most one OnChange call.
 * Size has no storage of its own here: it is worked out from Height, negated, at 96 pixels per
 * inch. While quiet_ is above zero, Changed does nothing.
 */
#include "platform/vcl/font.h"

namespace {
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

// a x b / c rounded half away from zero, as Win32's MulDiv.
int MulDiv(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>((product < 0 ? product - half : product + half) / c);
}
}  // namespace

TFontSizeProperty::operator int() const { return -MulDiv(owner_->Height, kPointsPerInch, kPixelsPerInch); }

TFontSizeProperty& TFontSizeProperty::operator=(int points) {
    // 8 points: (768 + 36) / 72 = 11, so Height is -11, which reads back as 8.
    owner_->Height = -MulDiv(points, kPixelsPerInch, kPointsPerInch);
    return *this;
}

TFont::TFont(const TFont& other) : TPersistent() {
    // Assign ends in Changed; the raised count keeps a font under construction silent.
    ++quiet_;
    *this = other;
    --quiet_;
}

TFont& TFont::operator=(const TFont& other) {
    Assign(&other);
    return *this;
}

void TFont::Assign(const TPersistent* source) {
    auto* font = dynamic_cast<const TFont*>(source);
    if (!font) {
        TPersistent::Assign(source);
        return;
    }
    if (font == this) return;
    bool differs = !(Name.Get() == font->Name.Get()) || Color != font->Color || Height != font->Height ||
                   Charset != font->Charset || Pitch != font->Pitch || !(Style.Get() == font->Style.Get());
    // Holds back notices until all settings are copied, so OnChange sees the finished font.
    ++quiet_;
    Name = font->Name;
    Color = font->Color;
    Height = font->Height;
    Charset = font->Charset;
    Pitch = font->Pitch;
    Style = font->Style;
    --quiet_;
    if (differs) Changed();
}

void TFont::Changed() {
    if (quiet_ == 0 && OnChange) OnChange(this);
}
