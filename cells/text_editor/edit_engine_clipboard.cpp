// Copy, cut and paste of text ranges through the clipboard (CF_TEXT, Windows-1251 bytes
// ending in a zero). Copying switches the keyboard layout to Russian around the clipboard
// work, so that the system tags the text with the Cyrillic code page, and switches back on
// every way out.
#include "edit_engine.h"
#include "cells/text/text_clipboard.h"
#include "platform/win/input/clipboard.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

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

// The rows of a pasted text, ended at CR LF or at a lone LF, their tabs made spaces up to the
// next multiple of 8 columns.
std::vector<std::string> PastedRows(const std::string& text) {
    std::vector<std::string> rows;
    size_t from = 0;
    for (;;) {
        const size_t lf = text.find('\n', from);
        size_t end = lf == std::string::npos ? text.size() : lf;
        if (end > from && end == lf && text[lf - 1] == '\r') --end;
        const std::string_view row(text.data() + from, end - from);
        std::string& out = rows.emplace_back();
        if (row.find('\t') == std::string_view::npos) {
            out = row;
        } else {
            for (const char ch : row) {
                if (ch == '\t') out.append(8 - out.size() % 8, ' ');
                else out += ch;
            }
        }
        if (lf == std::string::npos) return rows;
        from = lf + 1;
    }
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

    std::vector<std::string> pieces = PastedRows(text);
    const int32_t c = std::clamp(col, 0, target->Length());
    const std::string tail = target->text.substr(static_cast<size_t>(c));
    target->text.erase(static_cast<size_t>(c));
    if (select) selStart = vTextPoint{c, line};
    target->text += pieces[0];
    // The other rows go in together: the lines after them move once.
    std::vector<std::unique_ptr<vEditLine>> added;
    for (size_t i = 1; i < pieces.size(); ++i) added.push_back(std::make_unique<vEditLine>(std::move(pieces[i])));
    lines.insert(lines.begin() + line + 1, std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    const int32_t current = line + static_cast<int32_t>(added.size());
    for (int32_t i = line; i < current; ++i) Recolour(i);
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
