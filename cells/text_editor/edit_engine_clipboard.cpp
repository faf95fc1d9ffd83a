// Copy, cut and paste of text ranges through the clipboard (CF_TEXT, Windows-1251 bytes
// ending in a zero). Copying switches the keyboard layout to Russian around the clipboard
// work, so that the system tags the text with the Cyrillic code page, and switches back on
// every way out.
#include "edit_engine.h"
#include "cells/text/text_clipboard.h"
#include "platform/win/input/clipboard.h"

#include <algorithm>
#include <cstring>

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
    if (from.col == INT_MAX || to.col == INT_MAX || lines.empty()) return;
    vTextPoint a = from;
    vTextPoint b = to;
    if (b < a) std::swap(a, b);
    if (!Line(a.line)) return;
    if (b.line >= LineCount()) b = vTextPoint{Line(LineCount() - 1)->Length(), LineCount() - 1};
    vEditLine& first = *Line(a.line);
    vEditLine& last = *Line(b.line);
    a.col = std::clamp(a.col, 0, first.Length());
    b.col = std::clamp(b.col, 0, last.Length());

    std::string text;
    if (copy) {
        if (a.line == b.line) {
            text = first.text.substr(static_cast<size_t>(a.col), static_cast<size_t>(b.col - a.col));
        } else {
            text = first.text.substr(static_cast<size_t>(a.col));
            for (int32_t i = a.line + 1; i < b.line; ++i) text += "\r\n" + Line(i)->text;
            text += "\r\n" + last.text.substr(0, static_cast<size_t>(b.col));
        }
    }
    // The text leaves the lines only once the clipboard holds it.
    if (!text.empty() && !PutTextOnClipboard(text)) return;
    if (!cut) return;
    if (a.line == b.line) {
        first.text.erase(static_cast<size_t>(a.col), static_cast<size_t>(b.col - a.col));
        Recolour(a.line);
        MarkChanged(a.line);
    } else {
        first.text.erase(static_cast<size_t>(a.col));
        first.text += last.text.substr(static_cast<size_t>(b.col));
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
    vEditLine* target = Line(line);
    if (!target) return;

    // Rows end at CR LF or at a lone LF.
    std::vector<std::string> pieces;
    size_t from = 0;
    for (;;) {
        const size_t lf = text.find('\n', from);
        if (lf == std::string::npos) {
            pieces.push_back(text.substr(from));
            break;
        }
        const size_t end = lf > from && text[lf - 1] == '\r' ? lf - 1 : lf;
        pieces.push_back(text.substr(from, end - from));
        from = lf + 1;
    }
    for (std::string& piece : pieces) {
        std::string out;
        for (char c : piece) {
            if (c == '\t') out.append(8 - out.size() % 8, ' ');
            else out += c;
        }
        piece.swap(out);
    }

    const int32_t c = std::clamp(col, 0, target->Length());
    const std::string tail = target->text.substr(static_cast<size_t>(c));
    target->text.erase(static_cast<size_t>(c));
    if (select) selStart = vTextPoint{c, line};
    target->text += pieces[0];
    Recolour(line);
    int32_t current = line;
    for (size_t i = 1; i < pieces.size(); ++i) {
        lines.insert(lines.begin() + current + 1, std::make_unique<vEditLine>(pieces[i]));
        ++current;
        Recolour(current);
    }
    vEditLine& last = *Line(current);
    const int32_t e = last.Length();
    last.text += tail;
    if (select) selEnd = vTextPoint{e, current};
    CalcSizes(line, current);
    SetCursorPos(e, current);
    Recolour(current);
    if (current >= topLine + GetVisibleRowCount(true)) topLine = std::max(current - visibleRows + 2, 0);
    if (pieces.size() > 1) needRepaintAll = true;
}
