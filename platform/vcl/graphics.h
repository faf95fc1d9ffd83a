#pragma once
// TColor values, TPen, TBrush, TCanvas and TBitmap over the GDI layer. A canvas and GDI calls
// on its Handle see one DC state: the canvas selects its pen, brush and font into the DC
// before each drawing call.
//
// Threads: the UI thread only (the thread that calls the editor's opcodes).
#include "platform/vcl/classes.h"
#include "platform/vcl/font.h"
#include "platform/vcl/rect.h"
#include "platform/win/gdi.h"

// Colours: 0x00BBGGRR; a negative value is a system colour (0x80000000 | index).
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);

// The RGB value of a colour: system colours through GetSysColor.
COLORREF ColorToRGB(TColor color);

enum TPenStyle { psSolid, psDash, psDot, psClear };
enum TPenMode { pmCopy, pmXor, pmNotXor };
enum TBrushStyle { bsSolid, bsClear };
enum TCopyMode : DWORD { cmSrcCopy = SRCCOPY, cmMergeCopy = MERGECOPY, cmSrcInvert = SRCINVERT };

class TPen : public TPersistent {
public:
    AnsiString ClassName() const override { return "TPen"; }
    void Assign(const TPersistent* source) override;
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    bool SquareEnds = false;  // square end caps for wide pens (round otherwise)
};

class TBrush : public TPersistent {
public:
    AnsiString ClassName() const override { return "TBrush"; }
    void Assign(const TPersistent* source) override;
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TBitmap;

class TCanvas : public TPersistent {
public:
    explicit TCanvas(HDC dc = nullptr) : dc_(dc) {}
    ~TCanvas() override;
    AnsiString ClassName() const override { return "TCanvas"; }

    HDC Handle() const { return dc_; }
    // The canvas does not own the DC it is given.
    void SetHandle(HDC dc);

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const POINT* points, int count);
    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(const TRect& rect);
    void Ellipse(int left, int top, int right, int bottom);
    void DrawFocusRect(const TRect& rect);
    // The text background is opaque in Brush.Color unless Brush.Style is bsClear.
    void TextOut(int x, int y, const AnsiString& text);
    void TextRect(const TRect& rect, int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text);
    int TextHeight(const AnsiString& text);
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);
    // Draws the bitmap at (x, y), leaving out its transparent colour when it is Transparent.
    void Draw(int x, int y, TBitmap& bitmap);
    void StretchDraw(const TRect& rect, TBitmap& bitmap);
    void CopyRect(const TRect& destination, TCanvas& source, const TRect& sourceRect);

private:
    // Selects pen, brush and font into the DC as they are now.
    void Realize();
    void RealizeFont();

    HDC dc_;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ originalPen_ = nullptr, originalBrush_ = nullptr, originalFont_ = nullptr;
};

class TBitmap : public TPersistent {
public:
    TBitmap();
    ~TBitmap() override;
    AnsiString ClassName() const override { return "TBitmap"; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Keeps the pixels that fit; new pixels are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    TCanvas* Canvas() { return &canvas_; }
    HBITMAP Handle() const { return bitmap_; }

    bool Transparent = false;
    // clNone: the bottom-left pixel at the time of drawing.
    TColor TransparentColor = clNone;
    TColor EffectiveTransparentColor();

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    TCanvas canvas_;
};
