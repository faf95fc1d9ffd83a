#include "edit_engine.h"

#include "edit_paint_scope.h"
#include "platform/win/windows/caret.h"

#include <algorithm>

namespace {

constexpr uint32_t kRegisteredColors[] = {0,        0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                          0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                          0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0,        0,
                                          0,        0,        0,        0};

// Tabs become spaces up to the next multiple of 8 columns.
void ExpandLineTabs(std::string& text) {
    if (text.find('\t') == std::string::npos) return;
    std::string out;
    for (char c : text) {
        if (c == '\t') out.append(8 - out.size() % 8, ' ');
        else out += c;
    }
    text.swap(out);
}

}  // namespace

vEditEngine::vEditEngine() : registeredColors(std::begin(kRegisteredColors), std::end(kRegisteredColors)) {
    lastCursor = TPoint{-1, -1};
    highlightFonts[0].paper = 0xC0C0C0;
    highlightFonts[0].ink = 0x800000;
    highlightFonts[0].ReassignLog();
    font.paper = 0xFFFFFF;
    font.ReassignLog();
    canvasCommonSet.textFlags = 2;
}

vEditEngine::~vEditEngine() { vEditEngine::SetFocus(false); }

void vEditEngine::LoadText(const std::string& source, bool append, bool colour, bool singleLine) {
    // A zero byte ends the text, as it ends a C string.
    const std::string text = source.substr(0, source.find('\0'));
    topLine = 0;
    if (singleLine) {
        if (LineCount() > 1) DeleteRange(1, LineCount() - 1, false);
        if (lines.empty()) lines.push_back(std::make_unique<vEditLine>(text));
        else lines[0]->text = text;
    } else {
        if (!append) lines.clear();
        size_t from = 0;
        for (;;) {
            const size_t lf = text.find('\n', from);
            if (lf == std::string::npos) {
                lines.push_back(std::make_unique<vEditLine>(text.substr(from)));
                break;
            }
            const size_t end = lf > from && text[lf - 1] == '\r' ? lf - 1 : lf;
            lines.push_back(std::make_unique<vEditLine>(text.substr(from, end - from)));
            from = lf + 1;
        }
        for (auto& line : lines) ExpandLineTabs(line->text);
    }
    if (colour) DoSyntaxHighLightAt(0, LineCount() - 1);
    KeepPointsInText();
}

void vEditEngine::KeepPointsInText() {
    if (lines.empty()) return;
    const int32_t last = LineCount() - 1;
    yPos = std::clamp(yPos, 0, last);
    xPos = std::clamp(xPos, 0, Line(yPos)->Length());
    for (vTextPoint* p : {&selStart, &selEnd})
        if (p->col != INT_MAX && (p->line < 0 || p->line > last)) *p = vTextPoint{Line(last)->Length(), last};
}

std::string vEditEngine::GetTextString() const {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i]->text;
    }
    return text;
}

qx vEditEngine::GetText() { return qx(GetTextString().c_str()); }

void vEditEngine::FillDemoText() { LoadText("int char\r\nint char", false, true, false); }

void vEditEngine::SetMultiLine(bool on) {
    SetFlag(efIsMultiLine, on);
    if (on) return;
    if (LineCount() > 1) DeleteRange(1, LineCount() - 1, false);
    KeepPointsInText();
    Invalidate();
}

bool vEditEngine::SetIsOverwrite(bool on) {
    const bool changed = Flag(efIsOverwrite) != on;
    SetFlag(efIsOverwrite, on);
    return changed;
}

bool vEditEngine::SetAllowGrowText(bool on) {
    const bool changed = Flag(efAllowGrowText) != on;
    SetFlag(efAllowGrowText, on);
    return changed;
}

bool vEditEngine::SetCaretBlinkTime(int milliseconds) {
    if (milliseconds == -1) return ::SetCaretBlinkTime(530) != 0;
    if (milliseconds != caretBlinkTime) {
        caretBlinkTime = milliseconds;
        return ::SetCaretBlinkTime(static_cast<UINT>(milliseconds)) != 0;
    }
    ::SetCaretBlinkTime(static_cast<UINT>(milliseconds));
    return false;
}

int32_t vEditEngine::QuerryRegisterColor(uint32_t color) {
    const auto found = std::find(registeredColors.begin(), registeredColors.end(), color);
    if (found != registeredColors.end()) return static_cast<int32_t>(found - registeredColors.begin());
    registeredColors.push_back(color);
    return static_cast<int32_t>(registeredColors.size()) - 1;
}

bool vEditEngine::IsAllSelected() const {
    if (lines.empty() || selStart.col != 0 || selStart.line != 0) return false;
    return selEnd.line == LineCount() - 1 && selEnd.col >= lines.back()->Length();
}

int32_t vEditEngine::GetVisibleRowCount(bool recompute) {
    if (visibleRows != 0 && !recompute) return visibleRows;
    int32_t count = 0;
    int64_t sum = 0;
    while (sum < visualHeight && topLine + count < LineCount()) {
        sum += lines[static_cast<size_t>(topLine + count)]->height;
        ++count;
    }
    visibleRows = count;
    return count;
}

int32_t vEditEngine::GetLineUnderPixY(int32_t y) {
    const int32_t count = GetVisibleRowCount(false);
    for (int32_t i = topLine; i < topLine + count; ++i) {
        const vEditLine* line = Line(i);
        if (line && line->y <= y && y <= line->y + line->height) return i;
    }
    return topLine + count - 1;
}

void vEditEngine::CalcSizes(int32_t first, int32_t last) {
    vEditPaintScope scope(driver);
    if (driver && !lines.empty()) {
        if (LineCount() == 1) {
            first = 0;
            last = 0;
        } else if (last == -1 || last >= LineCount()) {
            last = LineCount() - 1;
        }
        for (int32_t i = std::max(first, 0); i <= last; ++i)
            DrawLine(*lines[static_cast<size_t>(i)], 0, lines[static_cast<size_t>(i)]->y, INT_MAX, i, nullptr, true,
                     false, false);
    }
    sizesValid = true;
}

int32_t vEditEngine::DetectXSkip(int32_t line) const {
    for (int32_t i = std::min(line, LineCount() - 1); i >= 0; --i) {
        const std::string& text = lines[static_cast<size_t>(i)]->text;
        const size_t first = text.find_first_not_of(' ');
        if (first != std::string::npos) return static_cast<int32_t>(first);
    }
    return 0;
}

int32_t vEditEngine::GetSymbolPosAtPix(int32_t index, int32_t value, int32_t, bool toPixel) {
    vEditLine* line = Line(index);
    if (!line || !driver) return 0;
    vEditPaintScope scope(driver);
    if (toPixel) {
        int32_t pos = value;
        DrawLine(*line, 0, line->y, INT_MAX, index, &pos, true, false, false);
        return (prevCharEnd >> 1) + (charEnd >> 1);
    }
    prevCharEnd = 0;
    int32_t r = 0;
    DrawLine(*line, 0, line->y, value, index, &r, true, true, false);
    if (!Flag(efIsOverwrite)) {
        if (r > 0 && std::abs(charEnd - value) > std::abs(value - prevCharEnd)) --r;
    } else if (r > 0) {
        --r;
    }
    if (value > charEnd && value > prevCharEnd && Flag(efIsContinuousLine)) {
        const int space = std::max(driver->GetCharWidthA(' '), 1);
        r = std::min(r, line->Length()) + (value - charEnd) / space;
        GrowLine(index, r);
    }
    return r;
}
