#pragma once
// vInteractiveEngine: the base of the engines that show something on a window and react to
// the user (the sheet, the in-place editors, the text editor). It fixes the operations a
// host calls, keeps the state every engine shares, holds the display driver the engine
// draws through (lent by a book or a control, or owned when copied) and the informed
// object that hears the engine's events (never owned).
//
// Hosts set the size, offset and driver first, then pass input in the order it happens,
// pointer positions in window pixels (the engines take xOffset and yOffset off).
//
// Threads: the thread of the host window; a book's lock guards engines shared further.
#include "variable_value_sourcer.h"
#include "cells/drawing/vcl_display_driver.h"
#include "foundation/obj_array.h"
#include "foundation/shift_members.h"
#include "foundation/value_templates.h"
#include "foundation/vobject.h"
#include "platform/win/gdi/gdi.h"
#include "storage/drawing/draw_values.h"

#include <cstdint>

// Where a key or a drag moves: 0 stay, 1 up, 2 left, 3 right, 4 down; engines give the
// other members their own meanings.
enum vBorderSet : int {
    vbsNone = 0,
    vbsUp = 1,
    vbsLeft = 2,
    vbsRight = 3,
    vbsDown = 4,
    vbsUpLeft = 5,
    vbsUpRight = 6,
    vbsDownLeft = 7,
    vbsDownRight = 8,
};
using vBorderSetOf = vSet<vBorderSet, 0, 11>;

class vInteractiveEngine : public vObject {
public:
    static constexpr uint16_t kKeyShift = 16;
    static constexpr uint16_t kKeyControl = 17;
    // What the colour getters answer without a driver.
    static constexpr TColor kNoDriverColor = 1;

    vInteractiveEngine();
    ~vInteractiveEngine() override;
    vInteractiveEngine(const vInteractiveEngine&) = delete;
    vInteractiveEngine& operator=(const vInteractiveEngine&) = delete;

    virtual bool IsInvalidRegions() { return false; }
    virtual void SetInformedObject(vVariableValueSourcer* object) { informed = object; }
    virtual vVariableValueSourcer* GetInformedObject() { return informed; }
    virtual bool ProcessCommandKey(unsigned short key) = 0;
    virtual void GetCursorPosInPixels(int& x, int& y) { x = y = 0; }
    virtual void MoveCursorToPixPoint(int, int, vBorderSetOf*) {}
    virtual void MoveCursorTo(int, int, vBorderSetOf*, bool, bool) {}
    virtual void SetFocus(bool on) { focused = on; }
    virtual void SetXYOffset(int x, int y);
    // Edges included: xOffset <= x <= xOffset + visualWidth, the same vertically.
    virtual bool IsInPixRect(int x, int y);
    // Deletes an owned driver; a lent one stays set.
    virtual void DeleteCanvas();
    virtual void SetVisualSize(int width, int height);
    virtual void Refresh() { Invalidate(); }
    virtual void Invalidate();
    virtual TColor GetColorOfSelection() { return BrushColor(14); }
    virtual void SetColorOfSelection(TColor c) { SetBrushColor(14, c); }
    virtual TColor GetColorOfHGrid() { return PenColor(8); }
    virtual void SetColorOfHGrid(TColor c) { SetPenColor(8, c); }
    virtual TColor GetColorOfVGrid() { return PenColor(7); }
    virtual void SetColorOfVGrid(TColor c) { SetPenColor(7, c); }
    virtual TColor GetColorOfFocus() { return BrushColor(11); }
    virtual void SetColorOfFocus(TColor c) { SetBrushColor(11, c); }
    virtual TColor GetColorOfMarkedLine() { return BrushColor(12); }
    virtual void SetColorOfMarkedLine(TColor c) { SetBrushColor(12, c); }
    virtual TColor GetColorOfOutBk() { return BrushColor(13); }
    virtual void SetColorOfOutBk(TColor c) { SetBrushColor(13, c); }
    virtual TColor GetColorOfBk() { return BrushColor(9); }
    virtual void SetColorOfBk(TColor c) { SetBrushColor(9, c); }
    virtual void LoadDefaultsFromCanvas();
    virtual bool IsDisplayDriverAssigned() { return driver != nullptr; }
    // The first rectangle holding the point, each taken normalised with its edges; null
    // when none does.
    virtual vRect<int>* IsInRects(int x, int y, ObjArray<vRect<int>>& rects);
    virtual void DoPaint() {}
    virtual void KeyDown(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions);
    virtual void KeyUp(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions);
    virtual void MouseDown(int, int, vShiftSet&) {}
    virtual void MouseUp(int, int, vShiftSet&) {}
    virtual void MouseDblClick(int, int, vShiftSet&) {}
    virtual void MouseMove(int, int, vShiftSet&) {}
    virtual bool MouseLeave(int, int, vShiftSet&) { return true; }
    virtual void DoChar(unsigned short, vShiftSet&) {}
    virtual void MouseWheel(vShiftSet&, int, int, int, bool&) {}
    virtual qx GetText() { return qx(""); }

    // Lends a driver: the previous one is released first; the engine will not delete it.
    void SetDisplayDriver(VCLDisplayDriver* lent);
    // Owns a copy of src's driver (its presets) and loads the font and brush from it.
    void CopyCanvasFrom(vDisplayDriver<TCanvas>& src);

    AnsiString name;
    bool focused = false;
    bool hideSelection = false;
    bool noCaret = false;
    bool pressFromOwner = false;
    bool keepSelectionOnClick = false;
    vRect<int> cellRect;
    vRect<int> caretRect;
    vVariableValueSourcer* informed = nullptr;
    int32_t charsToSwallow = 0;
    uint8_t cursorKind = 0;
    TPoint mousePress{};
    vShiftSet lastShift;
    bool commandPrefix = false;
    vDisplayDriver<TCanvas>* driver = nullptr;
    bool ownsDriver = false;
    vFont font;
    vBrush brush;
    bool fullRepaint = false;
    bool buttonDown = false;
    bool clipboardKeys = true;
    bool keyLeavesEditor = false;
    int32_t visualWidth = 0;
    int32_t visualHeight = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    TPoint lastCursor{};
    int32_t cursorShift[2] = {0, 0};
    int32_t xPos = 0;
    int32_t yPos = 0;
    vShiftSet heldKeys;

private:
    TColor BrushColor(int preset);
    void SetBrushColor(int preset, TColor c);
    TColor PenColor(int preset);
    void SetPenColor(int preset, TColor c);
};
