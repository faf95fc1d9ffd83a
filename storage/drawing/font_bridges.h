#pragma once
// Fonts between the VCL's TFont (dialogs and controls) and the library's drawing font
// vFont, and the colour of a selected item derived from a colour.
#include "draw_values.h"
#include "platform/vcl/graphics/font.h"

// Copies face name, colour, size (the height follows), character set, pitch and the four
// styles of source into target and makes target's handle again; paper and resolution stay.
// A null source changes nothing.
void AssignVFont(vFont& target, TFont* source);
// The same copy the other way; a null target changes nothing.
void AssignTFont(TFont* target, vFont& source);
// Moves each of red, green and blue towards the middle: a channel above 127 loses its step,
// any other gains it, modulo 256. The high byte of the result is 0.
unsigned GetSelectedColor2(unsigned color, unsigned redStep, unsigned greenStep, unsigned blueStep);
