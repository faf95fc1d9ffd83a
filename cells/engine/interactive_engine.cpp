/*
 * Gives the engines their shared ground: geometry, held keys, preset colours and the display
 * driver they draw through. The driver is either lent or an owned copy, and ownsDriver decides
 * whether DeleteCanvas deletes it; both ways of installing one release the previous driver first.
 * Colours live in the driver's presets, not in the engine, so they change with the driver.
 */
#include "interactive_engine.h"

#include "platform/win/windows/windows_model.h"
#include "storage/drawing/color_conversion.h"

vInteractiveEngine::vInteractiveEngine() = default;

vInteractiveEngine::~vInteractiveEngine() { vInteractiveEngine::DeleteCanvas(); }

void vInteractiveEngine::SetXYOffset(int x, int y) {
    xOffset = x;
    yOffset = y;
    if (driver) driver->SetXYOffset(x, y);
}

bool vInteractiveEngine::IsInPixRect(int x, int y) {
    // Summed in 64 bits so that a large offset cannot overflow. With an offset of 10 and a width
    // of 100, x from 10 to 110 is inside.
    const int64_t right = int64_t{xOffset} + visualWidth;
    const int64_t bottom = int64_t{yOffset} + visualHeight;
    return xOffset <= x && x <= right && yOffset <= y && y <= bottom;
}

// Harmless to repeat: an owned driver is set to null once deleted, and a lent one is left alone.
void vInteractiveEngine::DeleteCanvas() {
    if (ownsDriver && driver) {
        driver->SetParent(nullptr);
        delete driver;
        driver = nullptr;
    }
    ownsDriver = false;
}

void vInteractiveEngine::SetVisualSize(int width, int height) {
    visualWidth = width;
    visualHeight = height;
}

void vInteractiveEngine::Invalidate() {
    // InvalidateRect with a null window would redraw every window on the screen, so the handle is
    // checked first.
    if (!driver || !driver->CheckWinHandle()) return;
    const RECT area{0, 0, visualWidth, visualHeight};
    InvalidateRect(driver->GetWinHandle(), &area, FALSE);
}

// Without a context, font and brush keep their present values.
void vInteractiveEngine::LoadDefaultsFromCanvas() {
    if (!driver || !driver->IsHandleAssigned()) return;
    driver->CopyFontTo(font);
    driver->CopyBrushTo(brush);
}

// The result points into rects itself, with its corners as stored rather than normalised, and is
// valid only as long as the array's storage.
vRect<int>* vInteractiveEngine::IsInRects(int x, int y, ObjArray<vRect<int>>& rects) {
    for (int32_t i = 0; i < rects.count; ++i)
        if (rects.data[i].Normalized().ContainsXY(x, y)) return &rects.data[i];
    return nullptr;
}

// lastShift is what the host reports, while heldKeys is built from the key codes alone: Ctrl or
// Shift stays in it until its KeyUp arrives.
void vInteractiveEngine::KeyDown(unsigned short& key, vShiftSet& shift, vBorderSetOf*) {
    lastShift = shift;
    if (key == kKeyControl) heldKeys << vssCtrl;
    if (key == kKeyShift) heldKeys << vssShift;
}

void vInteractiveEngine::KeyUp(unsigned short& key, vShiftSet& shift, vBorderSetOf*) {
    lastShift = shift;
    if (key == kKeyControl) heldKeys >> vssCtrl;
    if (key == kKeyShift) heldKeys >> vssShift;
}

// The driver must not be one this engine owns, because that one is deleted before the new pointer
// is stored.
void vInteractiveEngine::SetDisplayDriver(VCLDisplayDriver* lent) {
    DeleteCanvas();
    driver = lent;
    if (driver) driver->SetParent(this);
    ownsDriver = false;
}

void vInteractiveEngine::CopyCanvasFrom(vDisplayDriver<TCanvas>& src) {
    DeleteCanvas();
    driver = src.CreateCopy();
    if (driver) driver->SetParent(this);
    ownsDriver = true;
    // Needs the new driver in place, since font and brush are read from its context.
    LoadDefaultsFromCanvas();
}

// A missing driver and an empty preset give the same answer, kNoDriverColor.
TColor vInteractiveEngine::BrushColor(int preset) {
    if (!driver) return kNoDriverColor;
    const vBrush* preset_brush = driver->brushes[preset];
    return preset_brush ? static_cast<TColor>(preset_brush->color) : kNoDriverColor;
}

// The colour is converted to RGB before it is stored, so BrushColor need not return the very value
// passed in. An empty preset ignores the call.
void vInteractiveEngine::SetBrushColor(int preset, TColor c) {
    if (!driver) return;
    if (vBrush* target = driver->brushes[preset]) target->SetColor(static_cast<uint32_t>(VColorToRGB(c)));
}

TColor vInteractiveEngine::PenColor(int preset) {
    if (!driver) return kNoDriverColor;
    const vPen* pen = driver->pens[preset];
    return pen ? static_cast<TColor>(pen->color) : kNoDriverColor;
}

void vInteractiveEngine::SetPenColor(int preset, TColor c) {
    if (!driver) return;
    if (vPen* target = driver->pens[preset]) target->SetColor(static_cast<uint32_t>(VColorToRGB(c)));
}
