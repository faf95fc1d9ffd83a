/*
 * Copies font settings between the VCL's TFont and vFont, and shifts the channels of a colour.
 * Both copies walk one style table and cast each style's number from one enum to the other, so the
 * two enums must keep the same order.
 */
#include "font_bridges.h"

namespace {

constexpr TFontStyle kStyles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};

// The mask keeps the result in one byte: 100 with step 50 gives 150, with step 200 it wraps from
// 300 to 44.
unsigned TowardsMiddle(unsigned channel, unsigned step) {
    return (channel > 127 ? channel - step : channel + step) & 0xFFu;
}

}  // namespace

void AssignVFont(vFont& target, TFont* source) {
    if (!source) return;
    target.name = source->Name;
    // A system colour keeps its VCL encoding.
    target.ink = static_cast<uint32_t>(source->Color);
    target.SetSize(source->Size);
    target.charset = source->Charset;
    target.pitch = source->Pitch;
    for (const TFontStyle style : kStyles) {
        const auto bit = static_cast<vFontStyle>(style);
        if (source->Style.Contains(style)) target.style << bit;
        else target.style >> bit;
    }
    // SetSize made a handle before character set, pitch and styles were copied, so it is made
    // again from the full settings.
    target.ReassignLog();
}

void AssignTFont(TFont* target, vFont& source) {
    if (!target) return;
    target->Name = source.name.ToAnsiString();
    target->Color = static_cast<TColor>(source.ink);
    target->Size = source.size;
    target->Charset = source.charset;
    target->Pitch = static_cast<TFontPitch>(source.pitch);
    for (const TFontStyle style : kStyles) {
        TFontStyles styles = target->Style;
        if (source.style.Contains(static_cast<vFontStyle>(style))) styles << style;
        else styles >> style;
        target->Style = styles;
    }
}

unsigned GetSelectedColor2(unsigned color, unsigned redStep, unsigned greenStep, unsigned blueStep) {
    const unsigned red = TowardsMiddle(color & 0xFFu, redStep);
    const unsigned green = TowardsMiddle((color >> 8) & 0xFFu, greenStep);
    const unsigned blue = TowardsMiddle((color >> 16) & 0xFFu, blueStep);
    return red | (green << 8) | (blue << 16);
}
