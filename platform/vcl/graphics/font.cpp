/*
 * Implements the font description: point sizes over a stored pixel height, copying with a single
 * change notice, and a table through which properties are read and written as text. Each property
 * assignment that changes a value ends in Changed, which stays silent while quiet_ is above zero.
 * Assign uses that to turn several property changes into one OnChange call. Text setters go
 * through the same properties, so loading a description notifies as well.
 */
#include "font.h"

#include <algorithm>

#include "platform/vcl/core/type_info.h"

namespace {
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

// a x b / c rounded half away from zero, as Win32's MulDiv.
// Font heights a stored description may ask for, in pixels.
constexpr int kMaxFontHeight = 1000;
constexpr std::initializer_list<const char*> kPitchNames{"fpDefault", "fpVariable", "fpFixed"};
constexpr std::initializer_list<const char*> kStyleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Styles as their names joined by commas ("fsBold,fsItalic"), and back.
AnsiString StylesText(const TFontStyles& styles) {
    AnsiString text;
    for (int s = fsBold; s <= fsStrikeOut; ++s)
        if (styles.Contains(static_cast<TFontStyle>(s))) text += AnsiString(text.IsEmpty() ? "" : ",") + EnumText(s, kStyleNames);
    return text;
}

TFontStyles TextStyles(const AnsiString& text) {
    TFontStyles styles;
    const std::string& s = text.str();
    // Without this, the loop would look up an empty name. An empty text is how StylesText writes
    // an empty set.
    if (s.empty()) return styles;
    for (size_t start = 0;;) {
        // The last name has no comma after it, so the end of the string stands in for one. For
        // "fsBold,fsItalic" the pieces start at 0 and 7.
        const size_t comma = std::min(s.find(',', start), s.size());
        styles << static_cast<TFontStyle>(TextEnum(s.substr(start, comma - start).c_str(), kStyleNames));
        if (comma == s.size()) return styles;
        start = comma + 1;
    }
    return styles;
}

// Adds half the divisor away from zero before the truncating division: 8 x 96 / 72 becomes 804 /
// 72 = 11. The divisor must be positive. The product is formed in 64 bits so that it cannot
// overflow.
int MulDiv(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>((product < 0 ? product - half : product + half) / c);
}
}  // namespace

// The default height of -11 reads as size 8. A positive height, meaning a cell height, reads as a
// negative size.
TFontSizeProperty::operator int() const { return -MulDiv(owner_->Height, kPointsPerInch, kPixelsPerInch); }

TFontSizeProperty& TFontSizeProperty::operator=(int points) {
    // Goes through the Height property, so a size that rounds to the present height raises no
    // notice.
    owner_->Height = -MulDiv(points, kPixelsPerInch, kPointsPerInch);
    return *this;
}

// Each property holds a pointer to its owning font, so the members are built for this object first
// and only their values are then copied.
TFont::TFont(const TFont& other) : TPersistent() {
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
    // Compared before copying, since afterwards nothing would differ. A new property must be added
    // both here and to the copies below; Size needs neither because it is derived from Height.
    bool differs = !(Name.Get() == font->Name.Get()) || Color != font->Color || Height != font->Height ||
                   Charset != font->Charset || Pitch != font->Pitch || !(Style.Get() == font->Style.Get());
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

void TFont::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    // Static because the list receives pointers to the entries, which must outlive this call.
    static const TPropInfo table[] = {
        {"Name", tkLString, [](const TObject* o) { return static_cast<const TFont*>(o)->Name.Get(); },
         [](TObject* o, const AnsiString& v) { static_cast<TFont*>(o)->Name = v; }},
        {"Color", tkInteger, [](const TObject* o) { return IntText(static_cast<const TFont*>(o)->Color); },
         [](TObject* o, const AnsiString& v) { static_cast<TFont*>(o)->Color = TextInt(v); }},
        {"Height", tkInteger, [](const TObject* o) { return IntText(static_cast<const TFont*>(o)->Height); },
         [](TObject* o, const AnsiString& v) {
             static_cast<TFont*>(o)->Height = TextIntIn(v, -kMaxFontHeight, kMaxFontHeight);
         }},
        {"Charset", tkInteger, [](const TObject* o) { return IntText(static_cast<const TFont*>(o)->Charset); },
         [](TObject* o, const AnsiString& v) {
             // The range 0 to 255 is what the one-byte character set can hold.
             static_cast<TFont*>(o)->Charset = static_cast<TFontCharset>(TextIntIn(v, 0, 255));
         }},
        {"Pitch", tkEnumeration,
         [](const TObject* o) { return EnumText(static_cast<const TFont*>(o)->Pitch, kPitchNames); },
         [](TObject* o, const AnsiString& v) {
             static_cast<TFont*>(o)->Pitch = static_cast<TFontPitch>(TextEnum(v, kPitchNames));
         }},
        {"Style", tkSet, [](const TObject* o) { return StylesText(static_cast<const TFont*>(o)->Style.Get()); },
         [](TObject* o, const AnsiString& v) { static_cast<TFont*>(o)->Style = TextStyles(v); }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}
