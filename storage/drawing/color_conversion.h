#pragma once
// VCL colours to the Win32 colours that the display driver and GDI take.
#include "platform/vcl/graphics/font.h"

// A system colour (high bit set) becomes the current colour of that element (GetSysColor of
// the low byte); any other value is returned unchanged.
TColor VColorToRGB(TColor color);
