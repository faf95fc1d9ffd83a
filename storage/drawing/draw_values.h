#pragma once
// The library's drawing values: a font, a pen and a brush. Each keeps its settings in
// plain fields, mirrors them into the logical record of its kind and owns one GDI handle
// made from that record. The handle is made eagerly: at construction and again by every
// setter (ReassignLog); only vFont::SetStyle without rebuild and vFont::FastAssign change
// fields without making a new handle. Assignment never shares a handle.
//
// Everything here is inline, so that the lists of the foundation can hold these values as
// well as the font bridge and the cell engine.
//
// Threads: no locking of their own; used on the thread that paints.
#include "foundation/qx.h"
#include "foundation/value_templates.h"
#include "platform/win/gdi/gdi.h"

#include <cstdint>
#include <cstring>

enum class vFontStyle : uint8_t { Bold, Italic, Underline, StrikeOut };
using vFontStyles = vSet<vFontStyle, 0, 3>;

// Pen mix modes in the VCL's order (carried and copied; no drawing applies them).
using vPenMode = uint8_t;
constexpr vPenMode vpmNot = 3;
constexpr vPenMode vpmCopy = 4;

// LOGBRUSH brush styles.
using vBrushStyle = uint8_t;
constexpr vBrushStyle vbsSolid = 0;
constexpr vBrushStyle vbsHollow = 1;

class vFont;
class vPen;
class vBrush;
// Conversions between the values and their records; each does nothing when either pointer is
// null.
inline void VFontToVLOGFONT(const vFont* font, LOGFONTA* record);
inline void VLOGFONTToVFont(const LOGFONTA* record, vFont* font, bool rebuild);
inline void VPenToVLOGPEN(const vPen* pen, LOGPEN* record);
inline void VLOGPENToVPen(const LOGPEN* record, vPen* pen);
inline void VBrushToVLOGBRUSH(const vBrush* brush, LOGBRUSH* record);
inline void VLOGBRUSHToVBrush(const LOGBRUSH* record, vBrush* brush);

class vFont {
public:
    static constexpr uint32_t kNoPaper = 0x80000000u;  // paper: leave the background colour

    vFont() { SetSize(8); }
    vFont(const vFont& other) : vFont() { *this = other; }
    ~vFont() { DeleteHandle(); }

    // Copies the settings; the height is recomputed from the size, not copied.
    vFont& operator=(const vFont& other) {
        if (this == &other) return *this;
        ink = other.ink;
        paper = other.paper;
        pixelsPerInch = other.pixelsPerInch;
        name = other.name;
        SetSize(other.size);
        style = other.style;
        charset = other.charset;
        pitch = other.pitch;
        ReassignLog();
        return *this;
    }
    // Copies ink, paper and the record only: no handle is made, so the font draws as before
    // until its handle is made again.
    void FastAssign(const vFont& other) {
        ink = other.ink;
        paper = other.paper;
        log = other.log;
    }

    // The height at pixelsPerInch, multiplied first and truncated toward zero; a negative
    // size gives a positive (cell) height.
    void SetSize(int32_t points) {
        height = static_cast<int32_t>(-(static_cast<int64_t>(points) * pixelsPerInch) / 72);
        size = points;
        ReassignLog();
    }
    void SetName(const qx& face) {
        name = face;
        ReassignLog();
    }
    void SetStyle(const vFontStyles& styles, bool rebuild) {
        style = styles;
        if (rebuild) ReassignLog();
    }
    // For changing bits in place and rebuilding later.
    vFontStyles& GetStyle() { return style; }

    void ReassignLog() {
        VFontToVLOGFONT(this, &log);
        CreateHandleFromLog();
    }
    // The old handle goes first; a face that cannot be made falls back to "System" once.
    void CreateHandleFromLog() {
        DeleteHandle();
        handle = CreateFontIndirectA(&log);
        if (!handle) {
            std::memset(log.lfFaceName, 0, sizeof log.lfFaceName);
            std::memcpy(log.lfFaceName, "System", sizeof "System");
            handle = CreateFontIndirectA(&log);
        }
    }
    void DeleteHandle() {
        if (!handle) return;
        DeleteObject(handle);
        handle = nullptr;
    }

    // Fonts order by point size only.
    bool operator<(const vFont& other) const { return size < other.size; }
    bool operator>(const vFont& other) const { return size > other.size; }

    qx name = "Tahoma";
    int32_t height = 0;
    int32_t size = 0;
    uint8_t charset = 1;
    int32_t pixelsPerInch = 99;
    uint8_t pitch = 0;
    vFontStyles style;
    uint32_t ink = 0;
    uint32_t paper = kNoPaper;
    LOGFONTA log{};
    HFONT handle = nullptr;
};

class vPen {
public:
    vPen() { ReassignLog(); }
    vPen(const vPen& other) : vPen() { *this = other; }
    ~vPen() { DeleteHandle(); }

    vPen& operator=(const vPen& other) {
        color = other.color;
        mode = other.mode;
        style = other.style;
        width = other.width;
        ReassignLog();
        return *this;
    }
    void SetColor(uint32_t value) {
        color = value;
        ReassignLog();
    }
    void SetMode(vPenMode value) {
        mode = value;
        ReassignLog();
    }

    void ReassignLog() {
        VPenToVLOGPEN(this, &log);
        CreateHandleFromLog();
    }
    // The new handle is made before the old one goes.
    void CreateHandleFromLog() {
        HPEN made = CreatePenIndirect(&log);
        DeleteHandle();
        handle = made;
    }
    void DeleteHandle() {
        if (!handle) return;
        DeleteObject(handle);
        handle = nullptr;
    }

    uint32_t color = 0;
    vPenMode mode = vpmCopy;
    uint8_t style = PS_SOLID;
    int32_t width = 1;
    LOGPEN log{};
    HPEN handle = nullptr;
};

class vBrush {
public:
    vBrush() { ReassignLog(); }
    vBrush(const vBrush& other) : vBrush() { *this = other; }
    ~vBrush() { DeleteHandle(); }

    vBrush& operator=(const vBrush& other) {
        color = other.color;
        style = other.style;
        ReassignLog();
        return *this;
    }
    void SetColor(uint32_t value) {
        color = value;
        ReassignLog();
    }
    void SetStyle(vBrushStyle value) {
        style = value;
        ReassignLog();
    }

    void ReassignLog() {
        VBrushToVLOGBRUSH(this, &log);
        CreateHandleFromLog();
    }
    // The new handle is made before the old one goes.
    void CreateHandleFromLog() {
        HBRUSH made = CreateBrushIndirect(&log);
        DeleteHandle();
        handle = made;
    }
    void DeleteHandle() {
        if (!handle) return;
        DeleteObject(handle);
        handle = nullptr;
    }

    uint32_t color = 0;
    vBrushStyle style = vbsSolid;
    LOGBRUSH log{};
    HBRUSH handle = nullptr;
};

inline void VFontToVLOGFONT(const vFont* font, LOGFONTA* record) {
    if (!font || !record) return;
    *record = LOGFONTA{};
    // At most 31 characters, so that the face stays zero-terminated.
    if (const char* face = font->name.c_str())
        std::memcpy(record->lfFaceName, face, strnlen(face, LF_FACESIZE - 1));
    record->lfHeight = font->height;
    record->lfCharSet = font->charset;
    record->lfPitchAndFamily = font->pitch;
    record->lfWeight = font->style.Contains(vFontStyle::Bold) ? FW_BOLD : FW_NORMAL;
    record->lfItalic = font->style.Contains(vFontStyle::Italic) ? 1 : 0;
    record->lfUnderline = font->style.Contains(vFontStyle::Underline) ? 1 : 0;
    record->lfStrikeOut = font->style.Contains(vFontStyle::StrikeOut) ? 1 : 0;
}

// size, ink, paper and pixelsPerInch stay as they were.
inline void VLOGFONTToVFont(const LOGFONTA* record, vFont* font, bool rebuild) {
    if (!record || !font) return;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, record->lfFaceName, LF_FACESIZE);
    font->name = face;
    font->height = record->lfHeight;
    font->charset = record->lfCharSet;
    font->pitch = record->lfPitchAndFamily;
    auto put = [font](vFontStyle bit, bool on) {
        if (on) font->style << bit;
        else font->style >> bit;
    };
    put(vFontStyle::Bold, record->lfWeight >= FW_BOLD);
    put(vFontStyle::Italic, record->lfItalic != 0);
    put(vFontStyle::Underline, record->lfUnderline != 0);
    put(vFontStyle::StrikeOut, record->lfStrikeOut != 0);
    if (rebuild) font->ReassignLog();
}

inline void VPenToVLOGPEN(const vPen* pen, LOGPEN* record) {
    if (!pen || !record) return;
    *record = LOGPEN{};
    record->lopnStyle = pen->style;
    record->lopnWidth = {pen->width, pen->width};
    record->lopnColor = pen->color;
}

// The pen's handle is not rebuilt; its mode stays.
inline void VLOGPENToVPen(const LOGPEN* record, vPen* pen) {
    if (!record || !pen) return;
    pen->style = static_cast<uint8_t>(record->lopnStyle & 0xFF);
    pen->width = record->lopnWidth.x;
    pen->color = record->lopnColor;
}

inline void VBrushToVLOGBRUSH(const vBrush* brush, LOGBRUSH* record) {
    if (!brush || !record) return;
    *record = LOGBRUSH{};
    record->lbStyle = brush->style;
    record->lbColor = brush->color;
}

// The hatch is dropped; the brush makes a new handle.
inline void VLOGBRUSHToVBrush(const LOGBRUSH* record, vBrush* brush) {
    if (!record || !brush) return;
    brush->color = record->lbColor;
    brush->style = static_cast<vBrushStyle>(record->lbStyle & 0xFF);
    brush->ReassignLog();
}
