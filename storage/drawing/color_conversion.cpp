/*
 * Resolves system colours, which their high bit makes negative: 0x8000000F asks for element 15.
 */
#include "color_conversion.h"

#include "platform/win/gdi/gdi.h"

TColor VColorToRGB(TColor color) {
    if (color < 0) return static_cast<TColor>(GetSysColor(color & 0xFF));
    return color;
}
