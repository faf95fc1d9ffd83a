#pragma once
// VCLDisplayDriver: the display driver that draws with GDI on the device context of its
// painting record. Points and rectangles of the drawing operations are shifted by the
// drawing origin (xOffset, yOffset), text rectangles included, so that text and its
// rectangle stay together; the caller's rectangles are not changed.
//
// Two hard errors are thrown as plain strings: "zerros handles" (no window) and "ApplyFont
// handle empty" (a font without a handle). Without a context every operation leaves things
// as they are; GDI results are not examined otherwise.
//
// Threads: the UI thread, inside a paint cycle.
#include "display_driver.h"
#include "platform/vcl/graphics/graphics.h"

class VCLDisplayDriver : public vDisplayDriver<TCanvas> {
public:
    VCLDisplayDriver() = default;
    ~VCLDisplayDriver() override;

    void BeforePaint(OLDCANVASSTATE& state, bool restore) override;
    vDisplayDriver* CreateCopy() override;
    void SetClipRect(const vRect<int>& rect) override;
    void RemoveClippings(bool force) override;
    void SetTextCharacterExtra(int extra) override;
    int GetTextCharacterExtra() override;
    void TextExtent(const qx& text, int& cx, int& cy, int count) override;
    void TextExtent(const char* text, int& cx, int& cy, int count) override;
    int GetCharWidthA(char c) override;
    void TextOutA(int x, int y, const char* text, int count) override;
    void TextOutRect(int x, int y, const char* text, RECT* rect, int count) override;
    void ChangeFont(const qx& face) override;
    qx GetFontName() override;
    void ChangeFontInk(unsigned color) override;
    void ChangeFontPaper(unsigned color) override;
    void ChangeFontBold(bool on) override;
    void ChangeFontItalic(bool on) override;
    void ChangeFontUnderline(bool on) override;
    void ChangeFontSize(int points) override;
    int GetFontSize() override;
    bool IsHandleAssigned() override;
    void GetPenFromCanvas(int index) override;
    void GetBrushFromCanvas(int index) override;
    void CopyFontTo(vFont& font) override;
    // A brush whose record cannot be read is left as it was.
    void CopyBrushTo(vBrush& brush) override;
    void TextRect(RECT& rect, int x, int y, const qx& text, bool transparent) override;
    // Text laid out in the rectangle, unclipped; the rectangle moves with the origin.
    void DrawTextA(RECT& rect, const char* text) override;
    void SetTextFlags(uint8_t flags) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetBrushColorAsFontPaper() override;
    void ApplyPen(int index) override;
    void ApplyPen(const vPen& pen) override;
    void ApplyBrush(int index) override;
    void ApplyBrush(const vBrush& brush) override;
    void ApplyFont(int index) override;
    void ApplyFont(const vFont& font) override;
    void FillRect(int left, int top, int right, int bottom) override;
    void InvertRect(const vRect<int>& rect) override;
    void InvertRect(int left, int top, int right, int bottom) override;

    // The context's pen goes into pen (whose handle is not rebuilt).
    void CopyPenTo(vPen& pen);
    // Binds a device context outside a paint cycle and reads its pen, brush and font into
    // the presets 0; a null context only clears the binding.
    void SetCanvas(HDC context);

    HRGN clipRegion = nullptr;
    bool clipped = false;

private:
    RECT Shifted(int left, int top, int right, int bottom) const;
    // The record of the context's current font; false when there is none.
    bool ReadCurrentFont(LOGFONTA& record);
    // Selects preset 0's font; the font-changing operations end here.
    void SelectScratchFont();
};
