#pragma once
// The display driver: the one drawing interface of the sheets and the text editing engine.
// vDisplayDriver<TCanvas> carries the preset pens, brushes and fonts, the drawing origin and
// the pointers to the painting record, the engine and the image source; its own drawing
// operations do nothing. VCLDisplayDriver (vcl_display_driver.h) draws on the device context
// of the painting record.
//
// Presets are selected by number; the active indexes remember what is selected, so that
// ActivatePen, ActivateBrush and ActivateFont cost nothing when the preset is in place.
// Anything else put into the context makes the matching index -1.
//
// Threads: the UI thread, inside a paint cycle (vPainter) that holds the painting lock.
#include "canvas_common_set.h"
#include "foundation/dual_list.h"
#include "foundation/qx.h"
#include "foundation/value_templates.h"
#include "platform/win/gdi/gdi.h"
#include "storage/drawing/draw_values.h"

#include <cstdint>

class vInteractiveEngine;
template <class TCanvas>
class vCustomNamedImageSource;

class vCustomDisplayDriver {
public:
    virtual ~vCustomDisplayDriver() = default;
    virtual void BeginPaint(bool, HWND) {}
};

template <class TCanvas>
class vDisplayDriver : public vCustomDisplayDriver {
public:
    static constexpr int kPenCount = 10;
    static constexpr int kBrushCount = 15;
    static constexpr int kFontCount = 8;

    vDisplayDriver() { LoadPresets(); }
    ~vDisplayDriver() override = default;
    vDisplayDriver(const vDisplayDriver&) = delete;
    vDisplayDriver& operator=(const vDisplayDriver&) = delete;

    void BeginPaint(bool begin, HWND window) override;
    virtual HWND CheckWinHandle();
    // Throws "zerros handles" when there is no painting record or no window.
    virtual HWND GetWinHandle();
    virtual HDC CheckHandle();
    virtual HDC GetHandle();
    virtual void SetHandle(HDC context);
    virtual void BeforePaint(OLDCANVASSTATE&, bool) {}
    // A new driver of the same kind on which Assign (this) was called; the caller owns it.
    virtual vDisplayDriver* CreateCopy() { return nullptr; }
    // Copies the active indexes, the presets (as new values), the origin and the painting
    // record; fontHeight, parent and imagesSource stay.
    virtual void Assign(const vDisplayDriver* source);
    virtual void SetClipRect(const vRect<int>&) {}
    virtual void RemoveClippings(bool) {}
    virtual void SetTextCharacterExtra(int) {}
    virtual int GetTextCharacterExtra() { return 0; }
    virtual void TextExtent(const qx&, int&, int&, int) {}
    virtual void TextExtent(const char*, int&, int&, int) {}
    virtual int GetCharWidthA(char) { return 0; }
    virtual void TextOutA(int, int, const char*, int) {}
    virtual void TextOutRect(int, int, const char*, RECT*, int) {}
    virtual void DrawTextA(RECT&, const char*) {}
    virtual void ChangeFont(const qx&) {}
    virtual qx GetFontName() { return qx(""); }
    virtual void ChangeFontInk(unsigned) {}
    virtual void ChangeFontPaper(unsigned) {}
    virtual void ChangeFontBold(bool) {}
    virtual void ChangeFontItalic(bool) {}
    virtual void ChangeFontUnderline(bool) {}
    virtual void ChangeFontSize(int) {}
    virtual int GetFontSize() { return 0; }
    virtual bool IsHandleAssigned() { return false; }
    virtual void GetPenFromCanvas(int) {}
    virtual void GetBrushFromCanvas(int) {}
    virtual void CopyFontTo(vFont&) {}
    virtual void CopyBrushTo(vBrush&) {}
    virtual void TextRect(RECT&, int, int, const qx&, bool) {}
    virtual void SetTextFlags(uint8_t flags);
    virtual void MoveTo(int, int) {}
    virtual void LineTo(int, int) {}
    virtual void Line(int x1, int y1, int x2, int y2);
    virtual void SetBrushColorAsFontPaper() {}
    virtual void ActivatePen(int index);
    virtual void ActivateBrush(int index);
    virtual void ActivateFont(int index);
    virtual void ApplyPen(int) {}
    virtual void ApplyPen(const vPen&) {}
    virtual void ApplyBrush(int) {}
    virtual void ApplyBrush(const vBrush&) {}
    virtual void ApplyFont(int) {}
    virtual void ApplyFont(const vFont&) {}
    virtual void FillRect(int, int, int, int) {}
    virtual void InvertRect(const vRect<int>&) {}
    virtual void InvertRect(int, int, int, int) {}

    // Appends the tabulated presets (system colours read now).
    void LoadPresets();
    // Makes the next Activate* select again; engines call it before they paint.
    void ResetActiveObjects();
    void SetXYOffset(int x, int y);
    void SetParent(vInteractiveEngine* engine) { parent = engine; }
    void SetImagesSource(vCustomNamedImageSource<TCanvas>* source) { imagesSource = source; }
    void GetFontFromCanvas(int index);

    int32_t fontHeight = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    vDualList<vPen> pens;
    vDualList<vBrush> brushes;
    vDualList<vFont> fonts;
    POINT lastPoint{};
    CANVASCOMMONSET* common = nullptr;
    vInteractiveEngine* parent = nullptr;
    vCustomNamedImageSource<TCanvas>* imagesSource = nullptr;
    int32_t activePen = -1;
    int32_t activeBrush = -1;
    int32_t activeFont = -1;
};

// A paint cycle as a scope: begun by the constructor, ended by the destructor, also when
// painting throws.
template <class Driver>
class vPainter {
public:
    vPainter(Driver* painting, HWND window) : driver(painting) { driver->BeginPaint(true, window); }
    ~vPainter() { driver->BeginPaint(false, nullptr); }
    vPainter(const vPainter&) = delete;
    vPainter& operator=(const vPainter&) = delete;

    Driver* driver;
};
