// Copy, cut and paste of text ranges through the clipboard (CF_TEXT, Windows-1251 bytes
// ending in a zero). Copying switches the keyboard layout to Russian around the clipboard
// work, so that the system tags the text with the Cyrillic code page, and switches back on
// every way out.
#include "edit_engine.h"
#include "cells/text/text_clipboard.h"
#include "platform/win/input/clipboard.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The clipboard's text up to its zero (or the block's end).
std::string TakeClipboardText() {
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        const size_t size = GlobalSize(block);
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            text.assign(bytes, strnlen(bytes, size));
            GlobalUnlock(block);
        }
    }
    return text;
}

}  // namespace

void vEditEngine::CopyRangeToClipboard(vTextPoint from, vTextPoint to, bool copy, bool cut) {
    if (from.col == INT_MAX || to.col == INT_MAX || lines.Empty()) return;
    vTextPoint a = from;
    vTextPoint b = to;
    if (b < a) std::swap(a, b);
    if (!HasLine(a.line)) return;
    if (b.line >= LineCount()) b = vTextPoint{lines.Length(LineCount() - 1), LineCount() - 1};
    a.col = std::clamp(a.col, 0, lines.Length(a.line));
    b.col = std::clamp(b.col, 0, lines.Length(b.line));

    std::string text;
    if (copy) {
        if (a.line == b.line) {
            text = lines.Text(a.line).substr(static_cast<size_t>(a.col), static_cast<size_t>(b.col - a.col));
        } else {
            text = lines.Text(a.line).substr(static_cast<size_t>(a.col));
            for (int32_t i = a.line + 1; i < b.line; ++i) {
                text += "\r\n";
                text += lines.Text(i);
            }
            text += "\r\n";
            text += lines.Text(b.line).substr(0, static_cast<size_t>(b.col));
        }
    }
    // The text leaves the lines only once the clipboard holds it.
    if (!text.empty() && !PutTextOnClipboard(text)) return;
    if (!cut) return;
    if (a.line == b.line) {
        lines.Replace(a.line, a.col, b.col - a.col, {});
        Recolour(a.line);
        MarkChanged(a.line);
    } else {
        const std::string_view rest = lines.Text(b.line).substr(static_cast<size_t>(b.col));
        lines.Replace(a.line, a.col, lines.Length(a.line) - a.col, rest);
        Recolour(a.line);
        DeleteRange(a.line + 1, b.line - a.line, false);
        selStart = selEnd;
        if (!needRepaintAll) MarkChanged(a.line);
    }
    SetCursorPos(a.col, a.line);
}

void vEditEngine::PasteRangeFromClipboard(int32_t col, int32_t line, bool select) {
    if (!OpenClipboard(driver ? driver->CheckWinHandle() : nullptr)) return;
    if (!IsClipboardFormatAvailable(CF_TEXT)) {
        CloseClipboard();
        return;
    }
    const std::string text = TakeClipboardText();
    CloseClipboard();
    if (!HasLine(line)) return;

    const int32_t c = std::clamp(col, 0, lines.Length(line));
    const std::string tail(lines.Text(line).substr(static_cast<size_t>(c)));
    lines.Replace(line, c, lines.Length(line) - c, {});
    // The line is measured again, whole, when it is next needed.
    lines.ForgetHeight(line);
    if (select) selStart = vTextPoint{c, line};
    // The rows go in together after the line, which then takes the first of them: the lines
    // after them move once. They are measured when they are shown.
    const int32_t rows = lines.InsertRows(line + 1, text);
    lines.Append(line, lines.Text(line + 1));
    lines.Erase(line + 1, 1);
    const int32_t current = line + rows - 1;
    for (int32_t i = line; i < current; ++i) Recolour(i);
    const int32_t e = lines.Length(current);
    lines.Append(current, tail);
    if (select) selEnd = vTextPoint{e, current};
    SetCursorPos(e, current);
    Recolour(current);
    if (current >= topLine + GetVisibleRowCount(true)) topLine = std::max(current - visibleRows + 2, 0);
    if (rows > 1) needRepaintAll = true;
}
