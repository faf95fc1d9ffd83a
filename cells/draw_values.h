#pragma once
// The cell engine's drawing values: a font, a pen and a brush, kept as plain settings.
// Assignment copies the settings; a copy never shares anything with its source. The
// logical records and drawing handles made from these settings join them with the
// drawing layer.
#include "platform/vcl/ansi_string.h"

#include <cstdint>

class vFont {
public:
    static constexpr uint32_t kNoPaper = 0x80000000u;  // paper colour meaning "leave the background"

    vFont() { SetSize(8); }
    vFont(const vFont& other) { *this = other; }
    vFont& operator=(const vFont& other) {
        ink = other.ink;
        paper = other.paper;
        pixelsPerInch = other.pixelsPerInch;
        name = other.name;
        SetSize(other.size);
        style = other.style;
        charset = other.charset;
        pitch = other.pitch;
        return *this;
    }

    // The point size; the character height follows at pixelsPerInch (negative = height of
    // the characters themselves, truncated toward zero).
    void SetSize(int32_t points) {
        height = static_cast<int32_t>(-(static_cast<int64_t>(points) * pixelsPerInch) / 72);
        size = points;
    }

    // Sort order of fonts: by point size only.
    bool operator<(const vFont& other) const { return size < other.size; }
    bool operator>(const vFont& other) const { return size > other.size; }

    AnsiString name = "Tahoma";
    int32_t height = 0;
    int32_t size = 0;
    uint8_t charset = 1;
    int32_t pixelsPerInch = 99;
    uint8_t pitch = 0;
    uint8_t style = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    uint32_t ink = 0;
    uint32_t paper = kNoPaper;
};

class vPen {
public:
    uint32_t color = 0;
    uint8_t mode = 4;
    uint8_t style = 0;  // 0 solid
    int32_t width = 1;
};

class vBrush {
public:
    uint32_t color = 0;
    uint8_t style = 0;  // 0 solid
};
