// Colour names of the settings texts. The system-colour names stand for the plain
// colours of their rows here, not for the colours of a desktop theme.
#include "vformat.h"

#include <cmath>
#include <string>

namespace {

struct ColorRow {
    uint32_t value;
    const char* names[3];  // the first is the one GetNameOfColor gives
};

constexpr ColorRow kColors[] = {
    {0x000000, {"clBlack", "clActiveCaption", "clWindowText"}},
    {0x000080, {"clMaroon", "clActiveBorder"}},
    {0x008000, {"clGreen", "clMenuText"}},
    {0x008080, {"clOlive", "clAppWorkSpace"}},
    {0x800000, {"clNavy", "clInactiveBorder"}},
    {0x800080, {"clPurple", "clHighlight"}},
    {0x808000, {"clTeal", "clBtnShadow"}},
    {0x808080, {"clGray", "clWindowFrame"}},
    {0xC0C0C0, {"clSilver", "clBtnFace"}},
    {0x0000FF, {"clRed", "clHightlightText"}},
    {0x00FF00, {"clLime"}},
    {0x00FFFF, {"clYellow", "clBtnText"}},
    {0xFF0000, {"clBlue", "clInactiveCaption"}},
    {0xFF00FF, {"clFuchsia", "clWindow"}},
    {0xFFFF00, {"clAqua", "clBackground"}},
    {0xC0C0C0, {"clLtGray", "clCaptionText"}},
    {0x808080, {"clDkGray", "clMenu"}},
    {0xFFFFFF, {"clWhite", "clGrayText"}},
};

// A number text as the 32 bits of a colour: hexadecimal texts up to 0xFFFFFFFF keep
// their bits; other values are first held within the range a 32-bit value can take.
int32_t ColorBits(long double v) {
    if (std::isnan(v)) return 0;
    const long double low = -2147483648.0L, high = 4294967295.0L;
    v = v < low ? low : v > high ? high : v;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(v)));
}

}  // namespace

int32_t GetNamedColor(const AnsiString& name) {
    for (const ColorRow& row : kColors)
        for (const char* rowName : row.names)
            if (rowName && name == AnsiString(rowName)) return static_cast<int32_t>(row.value);
    return ColorBits(atoN(name));
}

AnsiString GetNameOfColor(uint32_t value) {
    for (const ColorRow& row : kColors)
        if (row.value == value) return AnsiString(row.names[0]);
    return AnsiString(std::to_string(static_cast<int32_t>(value)));
}
