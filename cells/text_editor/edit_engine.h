#pragma once
// vEditEngine: the text editor. Lines with appearance runs (edit_line.h, kept in edit_lines.h),
// a cursor and a selection, editing by keys, characters, mouse and clipboard, and pixel-exact
// painting through the display driver: each line is measured with the font changes in force
// at each position, lines have their own heights, text sits on the line's bottom, and only
// what changed since an operation began is repainted (RememberInvalidateObjects …
// RedrawChanges). A line is measured when it is painted or its height is first needed (the
// rows of the view, the caret): a long text costs what is shown of it.
//
// The host lends the driver (SetDisplayDriver) and gives the painting record its window;
// the engine has no line until text is loaded. Each paint or measure opens a paint cycle on
// the painting record, which holds that record's write level; the engine has no lock of its
// own.
//
// Threads: the UI thread of the host control.
#include "cells/drawing/canvas_common_set.h"
#include "coloring_holders.h"
#include "custom_inplace_edit_engine.h"
#include "edit_line.h"
#include "edit_lines.h"
#include "mask_holder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// 0: C-like source colouring; 1 and 2: plain multi-line text; 3: plain single-line text.
using VEDITPRESET = uint8_t;

// Asked first about every key and character; a handled one goes no further.
class vEditKeyHook {
public:
    virtual ~vEditKeyHook() = default;
    virtual void OnKey(unsigned short& code, vShiftSet& shift, bool& handled, bool keyUp, bool isChar) = 0;
};

class vEditEngine : public vCustomInplaceEditEngine {
public:
    static constexpr int kHighlightSlots = 4;

    vEditEngine();
    ~vEditEngine() override;

    // Input and painting (edit_engine_commands.cpp, edit_engine_paint.cpp).
    bool ProcessCommandKey(unsigned short key) override;
    void GetCursorPosInPixels(int& x, int& y) override;
    void MoveCursorToPixPoint(int x, int y, vBorderSetOf* entry) override;
    void MoveCursorTo(int col, int line, vBorderSetOf* entry, bool collapse, bool redraw) override;
    void SetFocus(bool on) override;
    void DoPaint() override { PaintEdit(); }
    void KeyDown(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions) override;
    void KeyUp(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions) override;
    void MouseDown(int x, int y, vShiftSet& shift) override;
    void MouseUp(int, int, vShiftSet&) override { buttonDown = false; }
    void MouseDblClick(int, int, vShiftSet&) override {}
    void MouseMove(int, int, vShiftSet& shift) override;
    bool MouseLeave(int, int, vShiftSet&) override { return true; }
    void DoChar(unsigned short c, vShiftSet& shift) override;
    void MouseWheel(vShiftSet& shift, int, int, int, bool&) override { lastShift = shift; }
    qx GetText() override;

    // Text (edit_engine.cpp). Without singleLine the text is split at every CR LF (empty
    // pieces kept) and, from now on, at a lone LF as well; tabs expand to multiples of 8.
    void LoadText(const std::string& text, bool append, bool colour, bool singleLine);
    std::string GetTextString() const;
    void FillDemoText();
    void SetMultiLine(bool on);
    bool SetIsOverwrite(bool on);
    bool SetAllowGrowText(bool on);
    void SetGuiterWidth(int width) { gutterWidth = width > 1 ? width : 2; }
    bool SetCaretBlinkTime(int milliseconds);
    int GetCaretBlinkTime() const { return caretBlinkTime; }
    int32_t QuerryRegisterColor(uint32_t color);
    bool IsAllSelected() const;
    int32_t GetVisibleRowCount(bool recompute);
    int32_t GetLineUnderPixY(int32_t y);
    // Measures again the lines from the top of the view until they fill it, the line below
    // them and the cursor's line; the others' heights go, to be measured when first needed.
    void CalcSizes();
    // The line's height, measured first to the line's end when it was not yet.
    int32_t MeasuredHeight(int32_t line);
    int32_t DetectXSkip(int32_t line) const;
    int32_t GetSymbolPosAtPix(int32_t line, int32_t value, int32_t unused, bool toPixel);
    int32_t LineCount() const { return lines.Count(); }
    bool HasLine(int32_t i) const { return i >= 0 && i < LineCount(); }

    // Painting (edit_engine_paint.cpp).
    // Draws or measures `line` as the line at index (the cursor, selection and marked range
    // of that line apply to it); it takes its height, and its width when measured to its
    // end. Returns whether it was measured to its end.
    bool DrawLine(vEditLine& line, int32_t left, int32_t top, int32_t right, int32_t index, int32_t* pos,
                  bool measureOnly, bool stopMode, bool caret);
    // The same for the stored line at index, which keeps what the measuring gave.
    void DrawLine(int32_t index, int32_t left, int32_t top, int32_t right, int32_t* pos, bool measureOnly,
                  bool stopMode, bool caret);
    bool DrawLineCachedL(vEditLine& line, int32_t left, bool stopMode, int32_t* pos, int32_t right);
    void Paint(bool measure, bool toEnd);
    void PaintEdit() {
        if (driver) Paint(false, false);
    }
    void RepaintAll(bool measureFirst);
    void RedrawChanges(bool pageMove);
    void RedrawLine(int32_t line, bool measureOnly, bool caret);
    void RememberInvalidateObjects();
    void SetClipRect();
    void DrawGuiter();
    void SetLineFont(int) { driver->ApplyFont(font); }

    // Appearance (edit_engine_appearance.cpp).
    // The unpacked changes of the line at pos.
    void ProcessAppearanceChange(const vEditLine& line, int32_t pos);
    void ChangeFont(uint16_t value);
    void ChangeFontPaper(uint16_t value);
    void ChangeFontInk(uint16_t value);
    void ChangeFontBold(uint16_t value, bool atDriver);
    void ChangeFontSize(uint16_t value, bool atDriver);
    void ChangeHightLight(uint16_t value);
    void RestoreHightLight(bool flag);

    // Colouring (edit_engine_coloring.cpp).
    void TuneFor(VEDITPRESET preset);
    void DoSyntaxHighLight(int32_t line);
    void DoSyntaxHighLightAt(int32_t first, int32_t last);
    // A run [start, end) in the font of holder (1 the first) added to the stored line's changes.
    void InsertHighLightAtLine(int32_t line, int32_t holder, int32_t& end, int32_t& start);

    // Cursor and editing (edit_engine_commands.cpp, edit_engine_clipboard.cpp).
    void SetCursorPos(int32_t col, int32_t line);
    void SetSelectionTo(vTextPoint point, bool extend);
    void CorrectCursorPos();
    static void NormalizeSelection(vTextPoint& a, vTextPoint& b);
    void DoCursorXYShifting();
    void MakeCursorVisible();
    vTextPoint FindNextPosByDir(const vBorderSetOf& directions, bool extend);
    void DeleteChar(int code);
    void DeleteWord(int direction);
    void DeleteRange(int32_t first, int32_t count, bool noAdjust);
    void InsertLines(int32_t line, int32_t count);
    void FreeLastSpaces(int32_t line);
    void GrowLine(int32_t line, int32_t length);
    void ProcessCharCountChange(int32_t col, int32_t delta);
    void ProcessLinesCountChange(int32_t first, int32_t count, bool deleted);
    void CopyRangeToClipboard(vTextPoint from, vTextPoint to, bool copy, bool cut);
    void PasteRangeFromClipboard(int32_t col, int32_t line, bool select);

    std::vector<int32_t> charWidths;
    bool charWidthsValid = false;
    CANVASCOMMONSET canvasCommonSet;
    std::string wordDelimiters;
    vEditLines lines;
    std::vector<uint32_t> registeredColors;
    vFont highlightFonts[2];
    std::vector<std::unique_ptr<vCustomColoringInfoHolder>> holders;
    bool enableSyntaxRelight = true;
    int32_t topLine = 0;
    int32_t extendSelection = 0;
    int32_t visibleRows = 0;
    int32_t pageRows = 0;
    int32_t prevCharEnd = 0;
    int32_t charEnd = 0;
    int32_t markedFrom = 0;
    int32_t markedTo = 0;
    int32_t markedLine = -1;
    int32_t caretBlinkTime = 530;
    vMaskHolder* mask = nullptr;
    vEditKeyHook* keyHook = nullptr;
    bool sizesValid = false;
    int32_t xScroll = 0;
    vTextPoint drawSelStart;
    vTextPoint drawSelEnd;
    bool needRepaintAll = false;
    VEDITPRESET preset = 0;
    std::vector<int32_t> changedLines;
    int32_t oldXScroll = 0;
    int32_t oldTopLine = 0;
    int32_t gutterWidth = 2;
    vFont highlightStack[kHighlightSlots];
    int32_t highlightDepth = 0;
    int32_t highlightLevel = 0xFFFF;

private:
    int32_t verticalGoalX = 0;
    vTextPoint verticalGoalAt;

    bool HasFocusedCaret() const { return focused && !noCaret; }
    void HideOwnCaret();
    void Recolour(int32_t line) {
        if (enableSyntaxRelight) DoSyntaxHighLight(line);
    }
    void MarkChanged(int32_t line) { changedLines.push_back(line); }
    // The font the appearance handlers change: the driver's at depth 0, else the saved slot.
    vFont* SavedSlot() { return highlightDepth > 0 ? &highlightStack[highlightDepth - 1] : nullptr; }
    bool ShiftHeld(const vShiftSet& shift) const;
    int32_t WordStartBefore(std::string_view text, int32_t c) const;
    int32_t WordEndAfter(std::string_view text, int32_t c) const;
    bool AtSelectionEnd(int32_t line) const;
    // After the lines were replaced: the cursor and the selection ends back within them.
    void KeepPointsInText();
    // Where the caret at col of the line stands, in pixels with the scroll: where the character
    // at col begins (the line's end past its last), or its middle under the overwriting block.
    int32_t CaretPixelX(int32_t line, int32_t col);
    // The pixel x a vertical move from col of the line keeps: a run of such moves keeps the x
    // it started from while the cursor stands where the run's last move left it and nothing
    // else changed (KeepVerticalGoal after each move, ForgetVerticalGoal on other changes).
    int32_t VerticalMoveX(int32_t line, int32_t col);
    void KeepVerticalGoal(int32_t x, int32_t col, int32_t line);
    void ForgetVerticalGoal() { verticalGoalAt = vTextPoint{}; }
    void JoinNextLine(int32_t line);
};
