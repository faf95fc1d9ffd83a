/*
 * Fills a driver with its numbered pens, brushes and fonts and supplies the parts of drawing that
 * need no device calls. The constructor runs LoadPresets, so a new driver has the full tables. The
 * window, context and text flags live in the shared painting record, and without one the accessors
 * return null or do nothing, except GetWinHandle, which throws. The Activate methods compare the
 * wanted number with the active one and pass real changes to the virtual Apply methods, which a
 * derived driver overrides.
 */
#include "display_driver.h"

#include "platform/vcl/graphics/graphics.h"

namespace {

// The preset tables: colours are 0x00BBGGRR.
struct PenPreset {
    uint32_t color;
    vPenMode mode;
    uint8_t style;
    int32_t width;
};
// The position in the table is the preset number that ActivatePen and ApplyPen take, so reordering
// rows changes what existing callers draw. The brush and font tables follow the same rule.
constexpr PenPreset kPens[] = {
    {0x000000, vpmCopy, PS_SOLID, 1}, {0xFFFFF0, vpmCopy, PS_SOLID, 1}, {0x808080, vpmCopy, PS_SOLID, 1},
    {0x000000, vpmCopy, PS_SOLID, 1}, {0xC0C0C0, vpmCopy, PS_SOLID, 1}, {0x000000, vpmNot, PS_SOLID, 1},
    {0x008000, vpmCopy, PS_SOLID, 3}, {0xC0C0C0, vpmCopy, PS_SOLID, 1}, {0xC0C0C0, vpmCopy, PS_SOLID, 1},
    {0x000000, vpmCopy, PS_DOT, 1},
};

// A brush colour above 0xFFFFFF names a system colour read at construction.
constexpr uint32_t kSystem = 0x80000000u;
struct BrushPreset {
    uint32_t color;
    vBrushStyle style;
};
constexpr BrushPreset kBrushes[] = {
    {0x000000, vbsSolid}, {0xFFFFFF, vbsSolid}, {0xFFFFFF, vbsSolid}, {0x808080, vbsSolid},
    {0x000000, vbsSolid}, {0xC0C0C0, vbsSolid}, {0x800000, vbsSolid}, {0x404040, vbsSolid},
    {kSystem | COLOR_BTNFACE, vbsSolid}, {kSystem | COLOR_WINDOW, vbsSolid}, {kSystem | COLOR_WINDOW, vbsHollow},
    {0x808000, vbsSolid}, {0x7C97AF, vbsSolid}, {0xE0E0E0, vbsSolid}, {0xDBD18A, vbsSolid},
};

struct FontPreset {
    uint32_t ink;
    bool bold;
};
constexpr FontPreset kFonts[] = {
    {0x000000, false}, {0x000000, false}, {0x000000, false}, {0xFFFFFF, false},
    {0x000000, false}, {0x000000, true},  {0xFFFFFF, true},  {0x0000FF, false},
};

}  // namespace

template <class TCanvas>
void vDisplayDriver<TCanvas>::LoadPresets() {
    // Stops the build when a table and its count in the header drift apart.
    static_assert(std::size(kPens) == kPenCount && std::size(kBrushes) == kBrushCount &&
                  std::size(kFonts) == kFontCount);
    for (const PenPreset& preset : kPens) {
        auto* pen = new vPen;
        pen->mode = preset.mode;
        pen->style = preset.style;
        pen->width = preset.width;
        pen->SetColor(preset.color);
        pens.Add(pen);
    }
    for (const BrushPreset& preset : kBrushes) {
        auto* brush = new vBrush;
        brush->style = preset.style;
        // The low byte of a marked colour is the system colour index: kSystem | COLOR_WINDOW is
        // 0x80000005, which leaves 5 for GetSysColor. Other values are used as they stand.
        brush->SetColor(preset.color & kSystem ? GetSysColor(static_cast<int>(preset.color & 0xFF)) : preset.color);
        brushes.Add(brush);
    }
    for (const FontPreset& preset : kFonts) {
        auto* font = new vFont;
        font->ink = preset.ink;
        if (preset.bold) font->SetStyle(vFontStyles() << vFontStyle::Bold, true);
        fonts.Add(font);
    }
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::BeginPaint(bool begin, HWND window) {
    if (common) common->BeginPaint(begin, window);
}

template <class TCanvas>
HWND vDisplayDriver<TCanvas>::CheckWinHandle() {
    return common ? common->windowHandle : nullptr;
}

template <class TCanvas>
HWND vDisplayDriver<TCanvas>::GetWinHandle() {
    // Throws a string literal, so a handler must catch const char*.
    if (!common || !common->windowHandle) throw "zerros handles";
    return common->windowHandle;
}

template <class TCanvas>
HDC vDisplayDriver<TCanvas>::CheckHandle() {
    return common ? common->deviceContext : nullptr;
}

template <class TCanvas>
HDC vDisplayDriver<TCanvas>::GetHandle() {
    return common ? common->deviceContext : nullptr;
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::SetHandle(HDC context) {
    if (common) common->deviceContext = context;
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::Assign(const vDisplayDriver* source) {
    if (!source || source == this) return;
    // The active numbers go along with the painting record: both drivers then share one context,
    // where the source's selections are still in place.
    activePen = source->activePen;
    activeBrush = source->activeBrush;
    activeFont = source->activeFont;
    pens.Assign(source->pens);
    brushes.Assign(source->brushes);
    fonts.Assign(source->fonts);
    xOffset = source->xOffset;
    yOffset = source->yOffset;
    common = source->common;
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::SetTextFlags(uint8_t flags) {
    if (common) common->textFlags = flags;
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::Line(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::ActivatePen(int index) {
    // The new number is not stored here; that is left to the ApplyPen override, since the base
    // version is empty. Brushes and fonts work alike.
    if (index != activePen) ApplyPen(index);
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::ActivateBrush(int index) {
    if (index != activeBrush) ApplyBrush(index);
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::ActivateFont(int index) {
    if (index != activeFont) ApplyFont(index);
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::ResetActiveObjects() {
    // No preset has the number -1, so the next Activate call for any valid preset reaches Apply.
    activePen = activeBrush = activeFont = -1;
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::SetXYOffset(int x, int y) {
    xOffset = x;
    yOffset = y;
}

template <class TCanvas>
void vDisplayDriver<TCanvas>::GetFontFromCanvas(int index) {
    if (vFont* font = fonts[index]) CopyFontTo(*font);
}

// The member definitions are in this source file, so only the canvas type instantiated here is
// available to other files at link time.
template class vDisplayDriver<TCanvas>;
