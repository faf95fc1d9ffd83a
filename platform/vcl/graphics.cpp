/*
 * Draws on a GDI device context with pen, brush and font kept as plain values, and provides a
 * memory bitmap to draw into. Changing a pen or brush touches no GDI state; shape calls run
 * Realize and text calls run RealizeFont, which build fresh objects from the current values,
 * select them and delete the previous ones. The DC's own pen and brush are remembered so that
 * SetHandle can put them back. A bitmap owns a memory DC and lends it to its canvas, so the two
 * must be taken down in order.
 */
#include "platform/vcl/graphics.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Points to pixels for Font.Size: GDI's Height = -MulDiv(Size, 96, 72).
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

int RopOf(TPenMode mode) {
    switch (mode) {
    case pmXor: return R2_XORPEN;
    case pmNotXor: return R2_NOTXORPEN;
    default: return R2_COPYPEN;
    }
}

RECT ToRECT(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
}  // namespace

// The system marker 0x80000000 is the sign bit, so system colours are negative and carry their
// index in the low byte. The mask drops the high byte of the others: clNone, 0x1FFFFFFF, comes out
// as white, so code that gives clNone a meaning must test for it before converting.
COLORREF ColorToRGB(TColor color) {
    if (color < 0) return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}

// A source that is not a TPen, null included, fails the cast and goes to the base class.
void TPen::Assign(const TPersistent* source) {
    if (auto* pen = dynamic_cast<const TPen*>(source)) {
        Color = pen->Color;
        Width = pen->Width;
        Style = pen->Style;
        Mode = pen->Mode;
        SquareEnds = pen->SquareEnds;
        return;
    }
    TPersistent::Assign(source);
}

void TBrush::Assign(const TPersistent* source) {
    if (auto* brush = dynamic_cast<const TBrush*>(source)) {
        Color = brush->Color;
        Style = brush->Style;
        return;
    }
    TPersistent::Assign(source);
}

TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::SetHandle(HDC dc) {
    if (dc_ && originalPen_) {
        ::SelectObject(dc_, originalPen_);
        ::SelectObject(dc_, originalBrush_);
        ::SelectObject(dc_, originalFont_);
    }
    // Pen and brush have to be out of the DC by now, because GDI does not delete an object that is
    // still selected.
    for (HGDIOBJ o : {HGDIOBJ(pen_), HGDIOBJ(brush_), HGDIOBJ(font_)})
        if (o) ::DeleteObject(o);
    pen_ = nullptr;
    brush_ = nullptr;
    font_ = nullptr;
    // Null means not yet taken, so the next Realize records the new DC's own objects.
    originalPen_ = originalBrush_ = originalFont_ = nullptr;
    dc_ = dc;
}

void TCanvas::Realize() {
    if (!dc_) return;
    UINT style = Pen.Style == psDash ? PS_DASH : Pen.Style == psDot ? PS_DOT : Pen.Style == psClear ? PS_NULL : PS_SOLID;
    if (Pen.SquareEnds) style |= PS_ENDCAP_SQUARE;
    HPEN pen = ::CreatePen(static_cast<int>(style), Pen.Width, ColorToRGB(Pen.Color));
    LOGBRUSH lb{Brush.Style == bsClear ? BS_NULL : BS_SOLID, ColorToRGB(Brush.Color), 0};
    HBRUSH brush = ::CreateBrushIndirect(&lb);
    HGDIOBJ oldPen = ::SelectObject(dc_, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc_, brush);
    // Only the first selection returns the DC's own objects; later ones return the previous pen_
    // and brush_, which are deleted just below. Pen and brush are selected together, so one test
    // covers both.
    if (!originalPen_) {
        originalPen_ = oldPen;
        originalBrush_ = oldBrush;
    }
    if (pen_) ::DeleteObject(pen_);
    if (brush_) ::DeleteObject(brush_);
    pen_ = pen;
    brush_ = brush;
    ::SetROP2(dc_, RopOf(Pen.Mode));
}

// The text background comes from Brush, so its colour and mode are set here and text calls need no
// Realize.
void TCanvas::RealizeFont() {
    if (!dc_) return;
    LOGFONTA lf{};
    // Rounds to the nearest pixel: size 8 gives (768 + 36) / 72 = 11, so lfHeight is -11. The
    // minus sign asks for an em height, not a cell height.
    lf.lfHeight = -(Font.Size * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch;
    lf.lfWeight = Font.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = Font.Style.Contains(fsItalic);
    lf.lfUnderline = Font.Style.Contains(fsUnderline);
    lf.lfStrikeOut = Font.Style.Contains(fsStrikeOut);
    lf.lfCharSet = Font.Charset;
    // The structure starts zeroed and the last byte is never written, so a longer name is cut but
    // still ends in a null.
    std::strncpy(lf.lfFaceName, Font.Name.c_str(), LF_FACESIZE - 1);
    HFONT font = ::CreateFontIndirectA(&lf);
    HGDIOBJ old = ::SelectObject(dc_, font);
    if (!originalFont_) originalFont_ = old;
    if (font_) ::DeleteObject(font_);
    font_ = font;
    ::SetTextColor(dc_, ColorToRGB(Font.Color));
    ::SetBkColor(dc_, ColorToRGB(Brush.Color));
    ::SetBkMode(dc_, Brush.Style == bsClear ? TRANSPARENT : OPAQUE);
}

// The current point lives in the DC, not in the canvas, so GDI calls on the same handle can move
// it too.
void TCanvas::MoveTo(int x, int y) { ::MoveToEx(dc_, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
    Realize();
    ::LineTo(dc_, x, y);
}

void TCanvas::Polyline(const POINT* points, int count) {
    Realize();
    ::Polyline(dc_, points, count);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    Realize();
    ::Rectangle(dc_, left, top, right, bottom);
}

void TCanvas::FillRect(const TRect& rect) {
    Realize();
    RECT r = ToRECT(rect);
    ::FillRect(dc_, &r, brush_);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    Realize();
    ::Ellipse(dc_, left, top, right, bottom);
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    RECT r = ToRECT(rect);
    ::DrawFocusRect(dc_, &r);
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    RealizeFont();
    ::ExtTextOutA(dc_, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.str().size()), nullptr);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
    RealizeFont();
    RECT r = ToRECT(rect);
    // With a solid brush the whole rectangle is filled, not just the area behind the glyphs.
    UINT options = ETO_CLIPPED | (Brush.Style == bsClear ? 0 : ETO_OPAQUE);
    ::ExtTextOutA(dc_, x, y, options, &r, text.c_str(), static_cast<UINT>(text.str().size()), nullptr);
}

int TCanvas::TextWidth(const AnsiString& text) {
    RealizeFont();
    SIZE size{};
    ::GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.str().size()), &size);
    return size.cx;
}

int TCanvas::TextHeight(const AnsiString& text) {
    RealizeFont();
    SIZE size{};
    ::GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.str().size()), &size);
    return size.cy;
}

TColor TCanvas::Pixel(int x, int y) {
    COLORREF c = ::GetPixel(dc_, x, y);
    // Colours read from the DC are not negative, so -1 cannot be mistaken for one.
    return c == CLR_INVALID ? -1 : static_cast<TColor>(c);
}

void TCanvas::SetPixel(int x, int y, TColor color) { ::SetPixel(dc_, x, y, ColorToRGB(color)); }

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    HDC source = bitmap.Canvas()->Handle();
    if (!bitmap.Transparent) {
        ::BitBlt(dc_, x, y, bitmap.Width(), bitmap.Height(), source, 0, 0, SRCCOPY);
        return;
    }
    COLORREF key = ColorToRGB(bitmap.EffectiveTransparentColor());
    for (int sy = 0; sy < bitmap.Height(); ++sy)
        for (int sx = 0; sx < bitmap.Width(); ++sx) {
            COLORREF c = ::GetPixel(source, sx, sy);
            // Only an exact match with the key leaves the destination pixel as it was.
            if (c != key) ::SetPixel(dc_, x + sx, y + sy, c);
        }
}

void TCanvas::StretchDraw(const TRect& rect, TBitmap& bitmap) {
    ::StretchBlt(dc_, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, bitmap.Canvas()->Handle(),
                 0, 0, bitmap.Width(), bitmap.Height(), SRCCOPY);
}

void TCanvas::CopyRect(const TRect& d, TCanvas& source, const TRect& s) {
    // MERGECOPY combines the source with the brush selected in the destination, so the brush must
    // be current here.
    Realize();
    ::StretchBlt(dc_, d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top, source.Handle(), s.Left, s.Top,
                 s.Right - s.Left, s.Bottom - s.Top, CopyMode);
}

TBitmap::TBitmap() : dc_(CreateCompatibleDC(nullptr)), canvas_(dc_) {}

TBitmap::~TBitmap() {
    // The canvas lets go while the DC still exists; its own destructor runs after this body and
    // then finds a null handle.
    canvas_.SetHandle(nullptr);
    if (original_) SelectObject(dc_, original_);
    if (bitmap_) DeleteObject(bitmap_);
    DeleteDC(dc_);
}

// Builds the new bitmap, copies the overlap, then swaps it in. Going from 10 x 4 to 6 x 8 copies 6
// x 4 pixels and leaves rows 4 to 7 white.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    HBITMAP made = nullptr;
    if (width > 0 && height > 0) {
        std::vector<uint32_t> white(static_cast<size_t>(width) * height, 0xFFFFFF);
        made = CreateBitmap(width, height, 1, 32, white.data());
        // Thrown before any member changes, so the old size and pixels remain.
        if (!made) throw EOutOfResources("Out of system resources");
    }
    // A bitmap can be selected into only one DC at a time, so the scratch DC must release the new
    // one before dc_ takes it.
    HDC scratch = CreateCompatibleDC(nullptr);
    HGDIOBJ scratchOld = made ? SelectObject(scratch, made) : nullptr;
    if (made && bitmap_) BitBlt(scratch, 0, 0, std::min(width, width_), std::min(height, height_), dc_, 0, 0, SRCCOPY);
    if (scratchOld) SelectObject(scratch, scratchOld);
    DeleteDC(scratch);
    HGDIOBJ previous = made ? SelectObject(dc_, made) : (original_ ? SelectObject(dc_, original_) : nullptr);
    // The first bitmap selected pushes out the DC's own one, which the destructor puts back before
    // deleting ours.
    if (!original_ && made) original_ = previous;
    if (bitmap_) DeleteObject(bitmap_);
    if (!made) original_ = nullptr;
    bitmap_ = made;
    width_ = made ? width : 0;
    height_ = made ? height : 0;
}

TColor TBitmap::EffectiveTransparentColor() {
    if (TransparentColor != clNone) return TransparentColor;
    if (width_ == 0 || height_ == 0) return clWhite;
    return static_cast<TColor>(::GetPixel(dc_, 0, height_ - 1));
}
