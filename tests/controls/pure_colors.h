#pragma once
// Pure colours the drawing tests paint with and look for (a TColor is 0x00BBGGRR).
#include "platform/vcl/graphics/font.h"

inline constexpr TColor kBlue = 0xFF0000;
inline constexpr TColor kLime = 0x00FF00;
inline constexpr TColor kYellow = 0x00FFFF;
