/*
 * Draws through GDI on the device context that GetHandle supplies, adding the drawing origin to
 * points and rectangles on the way. Pens, brushes and fonts come from preset slots; activePen,
 * activeBrush and activeFont remember which slot was selected, with -1 for an object that came
 * from elsewhere. Slot 0 is the scratch slot: the font-changing operations read the context's
 * current font, alter it there and select the result. A clip region is owned here and lives until
 * it is replaced, removed or the driver is destroyed.
 */
#include "vcl_display_driver.h"

#include <string>

#include <cstring>

namespace {

// Room for a face name of 31 characters and its terminator.
constexpr int kFaceBuffer = 32;

// A negative count means "up to the terminator", while other counts are taken unchecked: ("abc",
// -1) gives 3 and ("abc", 2) gives 2. Null text gives 0 whatever the count.
int TextLength(const char* text, int count) {
    if (!text) return 0;
    return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

}  // namespace

// SelectClipRgn works on a copy of the region, so deleting this one does not disturb a context
// that is still clipped.
VCLDisplayDriver::~VCLDisplayDriver() {
    if (clipRegion) DeleteObject(clipRegion);
}

// With an origin of (10, 20), the rectangle 0, 0, 5, 5 becomes 10, 20, 15, 25. The size is
// unchanged, and the caller keeps its own rectangle.
RECT VCLDisplayDriver::Shifted(int left, int top, int right, int bottom) const {
    return {left + xOffset, top + yOffset, right + xOffset, bottom + yOffset};
}

// Called twice around a paint with the same state: first with restore false to note the selected
// objects, then with true to select them back. The state holds borrowed handles and must not
// delete them. Colours, background mode and clipping are not part of it.
void VCLDisplayDriver::BeforePaint(OLDCANVASSTATE& state, bool restore) {
    if (!restore) {
        HDC dc = GetHandle();
        state.brush = GetCurrentObject(dc, OBJ_BRUSH);
        state.pen = GetCurrentObject(dc, OBJ_PEN);
        state.font = GetCurrentObject(dc, OBJ_FONT);
        state.bitmap = GetCurrentObject(dc, OBJ_BITMAP);
        return;
    }
    HDC dc = nullptr;
    // GetHandle may throw; when restoring, that counts as having no context and the restore is
    // skipped.
    try {
        dc = GetHandle();
    } catch (...) {
        dc = nullptr;
    }
    if (!dc) return;
    for (HGDIOBJ object : {state.brush, state.pen, state.font, state.bitmap}) SelectObject(dc, object);
}

// The new driver belongs to the caller, who has to delete it.
vDisplayDriver<TCanvas>* VCLDisplayDriver::CreateCopy() {
    auto* copy = new VCLDisplayDriver;
    copy->Assign(this);
    return copy;
}

void VCLDisplayDriver::SetClipRect(const vRect<int>& rect) {
    // RemoveClippings nulls clipRegion when it deletes it, so the next line cannot delete the same
    // region twice.
    if (clipped) RemoveClippings(false);
    if (clipRegion) DeleteObject(clipRegion);  // held without a context to deselect it from
    const RECT r = Shifted(rect.left, rect.top, rect.right, rect.bottom);
    clipRegion = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    SelectClipRgn(GetHandle(), clipRegion);
    clipped = true;
}

// With force, the context's clipping is lifted even if this driver did not set it. Without a
// context nothing changes, and the region stays held for SetClipRect or the destructor to delete.
void VCLDisplayDriver::RemoveClippings(bool force) {
    if (!IsHandleAssigned() || !(force || clipped)) return;
    SelectClipRgn(GetHandle(), nullptr);
    if (clipRegion) DeleteObject(clipRegion);
    clipRegion = nullptr;
    clipped = false;
}

void VCLDisplayDriver::SetTextCharacterExtra(int extra) { ::SetTextCharacterExtra(GetHandle(), extra); }

int VCLDisplayDriver::GetTextCharacterExtra() { return ::GetTextCharacterExtra(GetHandle()); }

void VCLDisplayDriver::TextExtent(const qx& text, int& cx, int& cy, int count) {
    const char* bytes = text.c_str() ? text.c_str() : "";
    // The length comes from the string object itself, so the overload below does not have to
    // measure it.
    TextExtent(bytes, cx, cy, count == -1 ? text.GetLength() : count);
}

void VCLDisplayDriver::TextExtent(const char* text, int& cx, int& cy, int count) {
    SIZE size{};
    if (count == -1) count = TextLength(text, count);
    GetTextExtentPoint32A(GetHandle(), text ? text : "", count, &size);
    cx = size.cx;
    cy = size.cy;
}

int VCLDisplayDriver::GetCharWidthA(char c) {
    // A plain char may be signed: 0xE9 would widen to a huge UINT, whereas going through unsigned
    // char gives 233.
    const UINT code = static_cast<unsigned char>(c);
    int width = 0;
    GetCharWidth32A(GetHandle(), code, code, &width);
    return width;
}

void VCLDisplayDriver::TextOutA(int x, int y, const char* text, int count) {
    const uint8_t flags = common ? common->textFlags : 0;
    ExtTextOutA(GetHandle(), x + xOffset, y + yOffset, flags, nullptr, text,
                static_cast<UINT>(TextLength(text, count)), nullptr);
}

// The opaque flag fills the rectangle with the background colour before the text is drawn; with a
// null rect there is nothing to fill and only the text is drawn.
void VCLDisplayDriver::TextOutRect(int x, int y, const char* text, RECT* rect, int count) {
    const uint8_t flags = common ? common->textFlags : 0;
    RECT shifted{};
    if (rect) shifted = Shifted(rect->left, rect->top, rect->right, rect->bottom);
    ExtTextOutA(GetHandle(), x + xOffset, y + yOffset, flags | ETO_OPAQUE, rect ? &shifted : nullptr, text,
                static_cast<UINT>(TextLength(text, count)), nullptr);
}

bool VCLDisplayDriver::ReadCurrentFont(LOGFONTA& record) {
    HGDIOBJ font = GetCurrentObject(GetHandle(), OBJ_FONT);
    // GetObject returns the number of bytes written; anything short of a whole record counts as
    // failure, so callers never work from a partly filled one.
    return font && GetObject(font, sizeof record, &record) == static_cast<int>(sizeof record);
}

void VCLDisplayDriver::SelectScratchFont() { SelectObject(GetHandle(), fonts[0]->handle); }

void VCLDisplayDriver::ChangeFont(const qx& face) {
    LOGFONTA record{};
    if (!ReadCurrentFont(record)) return;
    vFont& scratch = *fonts[0];
    VLOGFONTToVFont(&record, &scratch, true);
    // A LOGFONT carries no colours, so the paper is taken from the context, unless the font is
    // marked as having none.
    if (scratch.paper != vFont::kNoPaper) scratch.paper = GetBkColor(GetHandle());
    scratch.SetName(face);
    SelectScratchFont();
    activeFont = 0;
}

qx VCLDisplayDriver::GetFontName() {
    char face[kFaceBuffer] = {};
    GetTextFaceA(GetHandle(), kFaceBuffer, face);
    return qx(face);
}

// The context no longer matches the colours of a preset font, hence activeFont becomes -1.
void VCLDisplayDriver::ChangeFontInk(unsigned color) {
    SetTextColor(GetHandle(), color);
    activeFont = -1;
}

void VCLDisplayDriver::ChangeFontPaper(unsigned color) { SetBkColor(GetHandle(), color); }

void VCLDisplayDriver::ChangeFontBold(bool on) {
    vFont& scratch = *fonts[0];
    if (!ReadCurrentFont(scratch.log)) return;
    // Bold starts at FW_BOLD (700), so a weight of 600 counts as not bold. Switching off turns a
    // weight of 900 into FW_NORMAL (400), not into the weight it had before.
    if ((scratch.log.lfWeight >= FW_BOLD) == on) return;
    VLOGFONTToVFont(&scratch.log, &scratch, false);
    if (on) scratch.GetStyle() << vFontStyle::Bold;
    else scratch.GetStyle() >> vFontStyle::Bold;
    scratch.log.lfWeight = on ? FW_BOLD : FW_NORMAL;
    scratch.CreateHandleFromLog();
    SelectScratchFont();
    activeFont = -1;
}

void VCLDisplayDriver::ChangeFontItalic(bool on) {
    LOGFONTA record{};
    if (!ReadCurrentFont(record)) return;
    ::SetTextCharacterExtra(GetHandle(), 0);
    // The extra character spacing has already been reset at this point, even when the slant
    // matches and the font stays.
    if (record.lfItalic == (on ? 1 : 0)) return;
    vFont& scratch = *fonts[0];
    VLOGFONTToVFont(&record, &scratch, true);
    vFontStyles styles = scratch.GetStyle();
    if (on) styles << vFontStyle::Italic;
    else styles >> vFontStyle::Italic;
    scratch.SetStyle(styles, true);
    SelectScratchFont();
    activeFont = -1;
}

void VCLDisplayDriver::ChangeFontUnderline(bool on) {
    LOGFONTA record{};
    if (!ReadCurrentFont(record)) return;
    if (record.lfUnderline == (on ? 1 : 0)) return;
    vFont& scratch = *fonts[0];
    VLOGFONTToVFont(&record, &scratch, true);
    vFontStyles styles = scratch.GetStyle();
    if (on) styles << vFontStyle::Underline;
    else styles >> vFontStyle::Underline;
    scratch.SetStyle(styles, true);
    SelectScratchFont();
    activeFont = -1;
}

void VCLDisplayDriver::ChangeFontSize(int points) {
    vFont& scratch = *fonts[0];
    if (!ReadCurrentFont(scratch.log)) return;
    // Points become pixels at 72 points to the inch, and the negative sign asks GDI for character
    // height rather than cell height. For 10 points at 96 pixels per inch, -960 / 72 is cut to
    // -13, and fontHeight becomes 13. The product is 64 bits wide so it cannot overflow.
    const auto height = static_cast<int32_t>(-static_cast<int64_t>(points) * scratch.pixelsPerInch / 72);
    scratch.log.lfHeight = height;
    scratch.height = height;
    fontHeight = -height;
    scratch.size = points;
    VLOGFONTToVFont(&scratch.log, &scratch, false);
    scratch.CreateHandleFromLog();
    SelectScratchFont();
    activeFont = -1;
}

// Gives lfHeight as GDI stores it, sign included, rather than points; 0 also stands for a font
// that could not be read.
int VCLDisplayDriver::GetFontSize() {
    LOGFONTA record{};
    return ReadCurrentFont(record) ? record.lfHeight : 0;
}

bool VCLDisplayDriver::IsHandleAssigned() { return CheckHandle() != nullptr; }

void VCLDisplayDriver::GetPenFromCanvas(int index) {
    if (vPen* pen = pens[index]) CopyPenTo(*pen);
}

void VCLDisplayDriver::GetBrushFromCanvas(int index) {
    if (vBrush* brush = brushes[index]) CopyBrushTo(*brush);
}

void VCLDisplayDriver::CopyPenTo(vPen& pen) {
    LOGPEN record{};
    HGDIOBJ current = GetCurrentObject(GetHandle(), OBJ_PEN);
    // The preset is touched only when a whole LOGPEN was read; otherwise it keeps its values.
    if (current && GetObject(current, sizeof record, &record) == static_cast<int>(sizeof record))
        VLOGPENToVPen(&record, &pen);
}

void VCLDisplayDriver::CopyBrushTo(vBrush& brush) {
    LOGBRUSH record{};
    HGDIOBJ current = GetCurrentObject(GetHandle(), OBJ_BRUSH);
    if (current && GetObject(current, sizeof record, &record) == static_cast<int>(sizeof record))
        VLOGBRUSHToVBrush(&record, &brush);
}

// The two halves are independent: the ink is copied even if the font record could not be read.
void VCLDisplayDriver::CopyFontTo(vFont& font) {
    HDC dc = GetHandle();
    LOGFONTA record{};
    if (ReadCurrentFont(record)) {
        VLOGFONTToVFont(&record, &font, true);
        if (font.paper != vFont::kNoPaper) font.paper = GetBkColor(dc);
    }
    // Without a context there is no text colour to copy.
    if (const COLORREF ink = GetTextColor(dc); ink != CLR_INVALID) font.ink = ink;
}

void VCLDisplayDriver::TextRect(RECT& rect, int x, int y, const qx& text, bool transparent) {
    HDC dc = GetHandle();
    const RECT shifted = Shifted(rect.left, rect.top, rect.right, rect.bottom);
    UINT options = ETO_CLIPPED;
    // The mode stays set on the context after the call. In the other case the rectangle is filled
    // with the background colour first.
    if (transparent) SetBkMode(dc, TRANSPARENT);
    else options |= ETO_OPAQUE;
    ExtTextOutA(dc, x + xOffset, y + yOffset, options, &shifted, text.c_str(),
                static_cast<UINT>(text.GetLength()), nullptr);
}

void VCLDisplayDriver::DrawTextA(RECT& rect, const char* text) {
    if (!text) return;
    RECT shifted = Shifted(rect.left, rect.top, rect.right, rect.bottom);
    std::string copy(text);   // DrawTextExA takes a writable text
    DrawTextExA(GetHandle(), copy.data(), -1, &shifted, DT_NOCLIP, nullptr);
}

void VCLDisplayDriver::SetTextFlags(uint8_t flags) {
    SetBkMode(GetHandle(), flags);
    vDisplayDriver::SetTextFlags(flags);
}

// lastPoint receives the position before the move, with the origin already added. LineTo starts
// from the position set here.
void VCLDisplayDriver::MoveTo(int x, int y) { MoveToEx(GetHandle(), x + xOffset, y + yOffset, &lastPoint); }

void VCLDisplayDriver::LineTo(int x, int y) { ::LineTo(GetHandle(), x + xOffset, y + yOffset); }

void VCLDisplayDriver::SetBrushColorAsFontPaper() {
    vBrush& scratch = *brushes[0];
    // The scratch brush starts as a copy of the active one, so that only its colour changes;
    // without an active preset the context's own brush is read instead.
    if (activeBrush >= 0) {
        if (const vBrush* active = brushes[activeBrush]) scratch = *active;
    } else {
        CopyBrushTo(scratch);
    }
    scratch.SetColor(GetBkColor(GetHandle()));
    SelectObject(GetHandle(), scratch.handle);
    activeBrush = 0;
}

void VCLDisplayDriver::ApplyPen(int index) {
    const vPen* pen = pens[index];
    if (!pen) return;
    SelectObject(GetHandle(), pen->handle);
    activePen = index;
}

// Selection is skipped when the pen is already current, but activePen becomes -1 either way, even
// if the pen happens to be a preset.
void VCLDisplayDriver::ApplyPen(const vPen& pen) {
    HDC dc = GetHandle();
    if (GetCurrentObject(dc, OBJ_PEN) != pen.handle) SelectObject(dc, pen.handle);
    activePen = -1;
}

void VCLDisplayDriver::ApplyBrush(int index) {
    const vBrush* brush = brushes[index];
    if (!brush) return;
    SelectObject(GetHandle(), brush->handle);
    activeBrush = index;
}

void VCLDisplayDriver::ApplyBrush(const vBrush& brush) {
    HDC dc = GetHandle();
    if (GetCurrentObject(dc, OBJ_BRUSH) != brush.handle) SelectObject(dc, brush.handle);
    activeBrush = -1;
}

void VCLDisplayDriver::ApplyFont(int index) {
    const vFont* font = fonts[index];
    if (!font) return;
    ApplyFont(*font);
    // Set after the call, because the overload resets activeFont to -1.
    activeFont = index;
}

// Colours are applied even when the font is already selected, since two fonts may share a handle
// yet differ in ink. fontHeight follows the selection only: an lfHeight of -13 gives 13.
void VCLDisplayDriver::ApplyFont(const vFont& font) {
    if (!font.handle) throw "ApplyFont handle empty";
    HDC dc = GetHandle();
    if (GetCurrentObject(dc, OBJ_FONT) != font.handle) {
        SelectObject(dc, font.handle);
        fontHeight = -font.log.lfHeight;
    }
    SetTextColor(dc, font.ink);
    if (font.paper != vFont::kNoPaper) SetBkColor(dc, font.paper);
    activeFont = -1;
}

void VCLDisplayDriver::FillRect(int left, int top, int right, int bottom) {
    HDC dc = GetHandle();
    // A negative activeBrush means the context holds a brush that is no preset, so that one is
    // used. GDI leaves the right and bottom edges unpainted.
    const vBrush* active = activeBrush >= 0 ? brushes[activeBrush] : nullptr;
    HBRUSH brush = active ? active->handle : static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
    const RECT r = Shifted(left, top, right, bottom);
    ::FillRect(dc, &r, brush);
}

void VCLDisplayDriver::InvertRect(const vRect<int>& rect) { InvertRect(rect.left, rect.top, rect.right, rect.bottom); }

// Inverting the same rectangle a second time brings the old pixels back.
void VCLDisplayDriver::InvertRect(int left, int top, int right, int bottom) {
    const RECT r = Shifted(left, top, right, bottom);
    ::InvertRect(GetHandle(), &r);
}

void VCLDisplayDriver::SetCanvas(HDC context) {
    if (!common) return;
    // Must come before the new context is bound, so that the clipping is lifted from the old one.
    if (common->deviceContext) RemoveClippings(false);
    common->deviceContext = context;
    if (!context) return;
    GetPenFromCanvas(0);
    GetBrushFromCanvas(0);
    GetFontFromCanvas(0);
}
