// Measuring and drawing lines, painting the editor and repainting what changed.
#include "cells/drawing/frames.h"
#include "edit_engine.h"
#include "edit_paint_scope.h"
#include "platform/win/windows/caret.h"

#include <algorithm>

namespace {

int32_t ClampCol(int32_t col, int32_t length) { return col == INT_MAX ? INT_MAX : std::clamp(col, 0, length); }

}  // namespace

void vEditEngine::HideOwnCaret() {
    if (!noCaret && driver && driver->CheckWinHandle()) HideCaret(driver->CheckWinHandle());
}

void vEditEngine::DrawLine(int32_t index, int32_t left, int32_t top, int32_t right, int32_t* pos, bool measureOnly,
                           bool stopMode, bool caret) {
    if (!driver || !HasLine(index)) return;
    vEditLine line = lines.Line(index);
    const bool whole = DrawLine(line, left, top, right, index, pos, measureOnly, stopMode, caret);
    lines.SetMeasure(index, line.height, line.width, whole);
}

bool vEditEngine::DrawLine(vEditLine& line, int32_t left, int32_t top, int32_t right, int32_t index, int32_t* pos,
                           bool measureOnly, bool stopMode, bool caret) {
    if (!driver) return false;
    vEditPaintScope scope(driver);
    highlightDepth = 0;
    if (measureOnly && charWidthsValid && !charWidths.empty()) return DrawLineCachedL(line, left, stopMode, pos, right);
    highlightLevel = 0;
    int32_t textX = left + gutterWidth + 2;
    drawSelStart = selStart;
    drawSelEnd = selEnd;
    if (drawSelEnd < drawSelStart) std::swap(drawSelStart, drawSelEnd);
    line.UnpackAppear();
    SetLineFont(0);

    const std::string_view text = line.text;
    const int32_t length = line.Length();
    int32_t height = line.height;
    // A position given outside stop mode asks for that character's pixel end. (The ends of a
    // scrolled line are pixel values that may be anything, -1 included: no mark is read from them.)
    const bool charToPixel = pos && !stopMode;
    const int32_t given = pos ? *pos : 0;
    const int32_t walkEnd = charToPixel ? std::clamp(given + 1, 0, length) : length;
    const int32_t walkStart = charToPixel ? 0 : std::clamp(given, 0, length);
    int32_t p = walkStart;
    // Before the first character both ends stand at the text's start.
    prevCharEnd = charEnd = textX + xScroll;

    if (index == markedLine) line.MarkAppearDiap(ClampCol(markedFrom, length), ClampCol(markedTo, length), 7, 2, true);
    const bool overwrite = Flag(efIsOverwrite);
    const bool noSelection = (selStart == selEnd && !overwrite) || hideSelection || selStart.col == INT_MAX ||
                             selEnd.col == INT_MAX;
    if (!noSelection) {
        const int32_t o = overwrite ? 1 : 0;
        int32_t from = -1;
        int32_t to = INT_MAX;
        if (index == drawSelStart.line && index == drawSelEnd.line) {
            from = drawSelStart.col;
            to = drawSelEnd.col + o;
        } else if (index == drawSelStart.line) {
            from = drawSelStart.col;
        } else if (index == drawSelEnd.line) {
            from = 0;
            to = drawSelEnd.col + o;
        } else if (drawSelStart.line < index && index < drawSelEnd.line) {
            from = 0;
        }
        if (from >= 0) line.MarkAppearDiap(ClampCol(from, length), ClampCol(to, length), 7, 1, true);
    }

    const bool cursorLine = index == yPos;
    if (p >= length) {
        // The height first: a line just made (by Enter) has none yet, and the caret on it
        // must reach below the view for the view to follow it.
        int w = 0;
        int h = 0;
        driver->TextExtent("M", w, h, 1);
        height = h;
        if (cursorLine && !stopMode) {
            const int32_t x = textX + xScroll;
            caretRect = overwrite ? vRect<int>{x, top, x + driver->GetCharWidthA(' '), top + height - 1}
                                  : vRect<int>{x - 1, top, x + 1, top + height - 1};
        }
        charEnd = prevCharEnd = 0;
    } else {
        if (caret && cursorLine && focused) HideOwnCaret();
        const bool tableValid = charWidthsValid && !charWidths.empty();
        const bool tableFilling = !charWidths.empty() && !charWidthsValid;
        // A caret right of the limit is still measured, its steps not drawn, so that the view
        // can follow it there (after a long paste).
        bool caretAhead = caret && cursorLine && xPos >= p && xPos <= walkEnd;
        while (p < walkEnd && (textX + xScroll < right || caretAhead)) {
            const bool shown = textX + xScroll < right;
            if (line.HasAppear()) ProcessAppearanceChange(line, p);
            int32_t stepEnd = p + 1;
            if (!stopMode && !tableFilling) {
                // Up to the next change; asked for a character's pixel ends, the walk takes
                // that last character alone, so that prevCharEnd is where it begins.
                stepEnd = line.HasAppear() ? std::min(line.NextChangeAfter(p), walkEnd) : walkEnd;
                if (charToPixel && stepEnd == walkEnd && walkEnd - 1 > p) stepEnd = walkEnd - 1;
            }
            const char* chars = text.data() + p;
            const int count = stepEnd - p;
            int w = 0;
            int h = height;
            if (tableValid) {
                for (int32_t i = p; i < stepEnd; ++i)
                    w += i < static_cast<int32_t>(charWidths.size()) ? charWidths[static_cast<size_t>(i)] : 0;
            } else if (tableFilling) {
                w = driver->GetCharWidthA(*chars);
                if (p < static_cast<int32_t>(charWidths.size())) charWidths[static_cast<size_t>(p)] = w;
            } else {
                driver->TextExtent(chars, w, h, count);
            }
            height = std::max(height, h);
            if (caret && cursorLine && xPos >= p && xPos <= stepEnd) {
                int c = 0;
                int ch = 0;
                // At the step's end the caret stands after what was just measured.
                if (xPos == stepEnd && !tableValid && !tableFilling) c = w;
                else if (xPos > p) driver->TextExtent(chars, c, ch, xPos - p);
                const int32_t x = textX + xScroll + c;
                const int32_t caretTop = top + height - h;
                if (overwrite) {
                    const char under = xPos < length ? text[static_cast<size_t>(xPos)] : ' ';
                    caretRect = vRect<int>{x, caretTop, x + driver->GetCharWidthA(under), top + height};
                } else {
                    caretRect = vRect<int>{x - 1, caretTop, x + 1, top + height};
                }
                caretAhead = false;
            }
            if (!measureOnly && shown) {
                // The line's own rows only: a row more would cover the next line's top when one
                // line is redrawn alone.
                RECT clip{textX + xScroll, top, textX + xScroll + w, top + height};
                driver->TextOutRect(textX + xScroll, top + height - h, chars, &clip, count);
            }
            textX += w;
            prevCharEnd = charEnd;
            charEnd = textX + xScroll;
            p = stepEnd;
        }
        if (p == walkEnd && line.HasChangesAt(p)) ProcessAppearanceChange(line, p);
    }
    line.SetMaxH(height);
    // Measured from its start to its end, the line's height and width are the whole line's.
    const bool whole = walkStart == 0 && p >= length;
    if (whole) line.width = length == 0 ? 0 : textX;
    if (stopMode && pos) *pos = p;
    if (!measureOnly) {
        *driver->brushes[0] = brush;
        driver->brushes[0]->SetColor(font.paper);
        driver->ApplyBrush(0);
        driver->FillRect(textX + xScroll, top, right, top + height);
    }
    while (highlightDepth > 0) RestoreHightLight(false);
    if (!measureOnly && xScroll + left + gutterWidth + 2 > 0)
        driver->FillRect(xScroll + left + gutterWidth, top, xScroll + left + gutterWidth + 2, top + height);
    if (focused && cursorLine && !stopMode) SetFocus(true);
    if (!charWidths.empty() && !charWidthsValid) charWidthsValid = true;
    line.FreeAppear();
    return whole;
}

bool vEditEngine::DrawLineCachedL(vEditLine& line, int32_t left, bool stopMode, int32_t* pos, int32_t right) {
    int32_t textX = left + gutterWidth + 2;
    const int32_t length = line.Length();
    const bool charToPixel = pos && !stopMode;
    const int32_t given = pos ? *pos : 0;
    const int32_t walkEnd = charToPixel ? std::clamp(given + 1, 0, length) : length;
    int32_t p = charToPixel ? 0 : std::clamp(given, 0, length);
    prevCharEnd = charEnd = textX + xScroll;
    if (p >= length) {
        int w = 0;
        int h = 0;
        driver->TextExtent("M", w, h, 1);
        line.SetMaxH(h);
        line.width = 0;
    } else {
        for (; p < walkEnd && textX + xScroll < right; ++p) {
            textX += p < static_cast<int32_t>(charWidths.size()) ? charWidths[static_cast<size_t>(p)] : 0;
            prevCharEnd = charEnd;
            charEnd = textX + xScroll;
        }
        if (right == INT_MAX && p >= length) line.width = textX;
    }
    if (stopMode && pos) *pos = p;
    // The widths give no height: only an empty line is measured whole here.
    return length == 0;
}

void vEditEngine::Paint(bool measure, bool toEnd) {
    if (measure) {
        if (!sizesValid) CalcSizes();
        return;
    }
    if (!driver) return;
    vEditPaintScope scope(driver);
    driver->RemoveClippings(true);
    DrawGuiter();
    driver->SetTextFlags(2);
    visibleRows = 0;
    SetClipRect();
    int32_t y = 0;
    int32_t i = topLine;
    int32_t lastHeight = 0;
    // A line shown for the first time is measured whole before it is drawn: its height does
    // not depend on how much of it the view shows.
    for (; y < visualHeight && i < LineCount(); ++i) {
        lines.SetTop(i, y);
        MeasuredHeight(i);
        DrawLine(i, 0, y, toEnd ? INT_MAX : visualWidth, nullptr, false, false, true);
        lastHeight = lines.Height(i);
        y += lastHeight;
        ++visibleRows;
    }
    if (HasLine(i)) {
        lines.SetTop(i, y);
        MeasuredHeight(i);
        DrawLine(i, 0, y, visualWidth, nullptr, true, false, false);
    }
    if (y < visualHeight - 1) {
        *driver->brushes[0] = brush;
        driver->brushes[0]->SetColor(font.paper);
        driver->ApplyBrush(0);
        driver->FillRect(0, y, visualWidth, visualHeight);
        if (lines.Empty()) pageRows = 1;
        else pageRows = lastHeight ? visibleRows + (visualHeight - y) / lastHeight : visibleRows;
    } else {
        pageRows = visibleRows;
    }
    driver->RemoveClippings(true);
}

void vEditEngine::DrawGuiter() {
    if (gutterWidth < 3) return;
    driver->ApplyBrush(1);
    DrawRect(*driver, vRect<int>{0, 0, gutterWidth - 1, visualHeight - 2}, vfsRaised, true);
}

void vEditEngine::SetClipRect() {
    cellRect = vRect<int>{gutterWidth, 0, visualWidth, visualHeight};
    driver->SetClipRect(cellRect);
}

void vEditEngine::RedrawLine(int32_t index, bool measureOnly, bool caret) {
    if (!driver || pressFromOwner) return;
    vEditPaintScope scope(driver);
    SetClipRect();
    if (HasLine(index)) DrawLine(index, 0, lines.Top(index), visualWidth, nullptr, measureOnly, false, caret);
    driver->RemoveClippings(true);
}

void vEditEngine::RememberInvalidateObjects() {
    lastCursor = TPoint{xPos, yPos};
    oldXScroll = xScroll;
    oldTopLine = topLine;
    oldSelStart = selStart;
    oldSelEnd = selEnd;
}

void vEditEngine::RepaintAll(bool measureFirst) {
    HideOwnCaret();
    if (measureFirst) {
        Paint(true, false);
        MakeCursorVisible();
        // Measuring the cursor's line put the caret up, where a line not painted yet (one
        // just pasted) may still place it: it comes off before lines are painted over it.
        HideOwnCaret();
    }
    Paint(false, false);
    needRepaintAll = false;
    changedLines.clear();
}

void vEditEngine::RedrawChanges(bool pageMove) {
    if (!driver) {
        changedLines.clear();
        needRepaintAll = false;
        return;
    }
    vEditPaintScope scope(driver);
    if (needRepaintAll || topLine != oldTopLine || xScroll != oldXScroll || pageMove) {
        RepaintAll(true);
        return;
    }
    bool caretHidden = false;
    auto redraw = [&](int32_t i) {
        if (!caretHidden) {
            HideOwnCaret();
            caretHidden = true;
        }
        RedrawLine(i, false, true);
        for (int32_t& changed : changedLines)
            if (changed == i) changed = INT_MAX;
    };
    const bool hasSelection = selStart.col != INT_MAX && selStart != selEnd;
    const bool hadSelection = oldSelStart.col != INT_MAX && oldSelStart != oldSelEnd;
    if ((hasSelection || hadSelection) && (oldSelStart != selStart || oldSelEnd != selEnd)) {
        const int32_t first = topLine;
        const int32_t last = topLine + GetVisibleRowCount(false);
        auto ordered = [&](vTextPoint a, vTextPoint b, vTextPoint& s, vTextPoint& e) {
            if (b < a) std::swap(a, b);
            if (a.line < first) a = vTextPoint{0, first};
            if (b.line > last) b.line = last;
            s = a;
            e = b;
        };
        vTextPoint ns;
        vTextPoint ne;
        vTextPoint os;
        vTextPoint oe;
        ordered(selStart, selEnd, ns, ne);
        ordered(oldSelStart, oldSelEnd, os, oe);
        for (int32_t i = first; i < last && i < LineCount(); ++i) {
            const bool inNew = ns.col != INT_MAX && ns.line <= i && i <= ne.line;
            const bool inOld = os.col != INT_MAX && os.line <= i && i <= oe.line;
            const bool endLine = i == ns.line || i == ne.line || i == os.line || i == oe.line;
            if (inNew != inOld || endLine) redraw(i);
        }
        oldSelStart = selStart;
        oldSelEnd = selEnd;
    }
    for (size_t k = 0; k < changedLines.size(); ++k) {
        const int32_t i = changedLines[k];
        if (i != INT_MAX) redraw(i);
    }
    // A moved cursor's line is measured there, and the caret placed.
    const int32_t topBefore = topLine;
    const int32_t scrollBefore = xScroll;
    MakeCursorVisible();
    if (topLine != topBefore || xScroll != scrollBefore) RepaintAll(false);
    changedLines.clear();
}
