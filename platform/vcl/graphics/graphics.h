#pragma once
// TColor values, TPen, TBrush, TCanvas, TGraphic, TBitmap and TPicture over the GDI layer.
// A canvas and GDI calls on its Handle see one DC state: as in the VCL, the canvas selects
// its pen, brush and font into the DC only when they changed since it last selected them,
// so an object selected by direct GDI calls stays in effect until then.
//
// Threads: the UI thread only (the thread that calls the editor's opcodes).
#include <memory>

#include "platform/vcl/core/classes.h"
#include "font.h"
#include "platform/vcl/core/memory_stream.h"
#include "platform/vcl/core/rect.h"
#include "platform/win/gdi/gdi.h"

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
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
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
    // Color, Width, Style, Mode and SquareEnds.
    void PublishProperties(std::vector<PPropInfo>& list) const override;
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
    // Color and Style.
    void PublishProperties(std::vector<PPropInfo>& list) const override;
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TGraphic;

class TCanvas : public TPersistent {
public:
    explicit TCanvas(HDC dc = nullptr) : dc_(dc) {}
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    AnsiString ClassName() const override { return "TCanvas"; }

    HDC Handle() const { return dc_; }
    // The canvas does not own the DC it is given; it deselects its objects from the old one.
    void SetHandle(HDC dc);

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const POINT* points, int count);
    void Polygon(const POINT* points, int count);
    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void FillRect(const TRect& rect);
    void Ellipse(int left, int top, int right, int bottom);
    void DrawFocusRect(const TRect& rect);
    // The text background is opaque in Brush.Color unless Brush.Style is bsClear. The pen
    // position moves to the end of the text.
    void TextOut(int x, int y, const AnsiString& text);
    // Clipped to rect; the rectangle is filled in Brush.Color unless Brush.Style is bsClear.
    void TextRect(const TRect& rect, int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text);
    int TextHeight(const AnsiString& text);
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);
    // Draws a graphic at (x, y) or stretched over rect: leaving out its transparent colour when
    // it is Transparent, else under CopyMode.
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const TRect& rect, TGraphic& graphic);
    // A stretched copy under CopyMode (cmMergeCopy: source AND Brush.Color).
    void CopyRect(const TRect& destination, TCanvas& source, const TRect& sourceRect);

private:
    // Selects what a call needs, each only when it changed since it was last selected.
    void RequirePen();
    void RequireBrush();
    void RequireFont();

    HDC dc_;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HFONT font_ = nullptr;
    LOGPEN penMade_{};
    int penMode_ = 0;
    LOGBRUSH brushMade_{};
    LOGFONTA fontMade_{};
    COLORREF fontColor_ = 0;
    HGDIOBJ originalPen_ = nullptr, originalBrush_ = nullptr, originalFont_ = nullptr;
};

// Thrown for a bitmap resource that does not exist.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// Thrown for a picture file that cannot be read or written.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TGraphic : public TPersistent {
public:
    AnsiString ClassName() const override { return "TGraphic"; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() == 0 || Height() == 0; }
    // Throws EInvalidGraphic; what the graphic held stays when reading fails.
    virtual void LoadFromFile(const AnsiString& fileName) = 0;
    virtual void SaveToFile(const AnsiString& fileName) = 0;
    TNotifyEvent OnChange;

protected:
    friend class TCanvas;
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    void Changed() {
        if (OnChange) OnChange(this);
    }
};

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    AnsiString ClassName() const override { return "TBitmap"; }
    void Assign(const TPersistent* source) override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Keeps the pixels that fit; new pixels are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    TCanvas* Canvas() { return &canvas_; }
    HBITMAP Handle() const { return bitmap_; }

    // Drawn leaving out the pixels of the transparent colour.
    bool Transparent = false;
    // clNone: automatic, the bottom-left pixel at the time of drawing (white when monochrome).
    TColor TransparentColor = clNone;
    TColor EffectiveTransparentColor();
    // Read from a 1-bpp file; decides only the automatic transparent colour.
    bool Monochrome = false;

    // BMP files and streams (read from the stream's position to its end, which it is left at;
    // writing appends a 24-bpp file). A file that cannot be read throws EInvalidGraphic and
    // the bitmap keeps what it held.
    void LoadFromFile(const AnsiString& fileName) override;
    void SaveToFile(const AnsiString& fileName) override;
    void LoadFromStream(TMemoryStream& stream);
    void SaveToStream(TMemoryStream& stream);
    // One of the compiled-in bitmaps of gdi_resources.h; throws EResNotFound.
    void LoadFromResourceName(HINSTANCE instance, const AnsiString& name);
    // A PNG file through Cairo.
    void LoadFromPngFile(const AnsiString& fileName);
    void SaveToPngFile(const AnsiString& fileName);

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;

private:
    void LoadFromBytes(const uint8_t* data, size_t size);
    // Replaces the pixels with width x height pixels (0x00RRGGBB, top row first).
    void Replace(int width, int height, const uint32_t* pixels);
    std::vector<uint32_t> ReadPixels() const;

    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    TCanvas canvas_;
};

// A picture file of either kind, chosen by extension: ".bmp" (our reader and writer) or
// ".png" (Cairo's). Both load into a TBitmap.
class TPicture : public TPersistent {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;
    AnsiString ClassName() const override { return "TPicture"; }
    void Assign(const TPersistent* source) override;

    TGraphic* Graphic() const { return graphic_.get(); }
    // The picture as a bitmap; an empty one is made when the picture holds none.
    TBitmap* Bitmap();
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    // Throws EInvalidGraphic for an unknown extension or a file that cannot be read; the
    // picture keeps what it held.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName);
    TNotifyEvent OnChange;

private:
    void Take(std::unique_ptr<TBitmap> bitmap);
    void Changed() {
        if (OnChange) OnChange(this);
    }
    std::unique_ptr<TBitmap> graphic_;
};
