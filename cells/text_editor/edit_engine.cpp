/*
 * Fills the stored lines from text, joins them back, keeps the editing switches, and converts
 * between columns and pixels. Heights and pixel positions come from DrawLine run in measuring
 * mode: a line's height stays with the stored line, while the edges of the character where the
 * walk stopped are left in prevCharEnd and charEnd, to be read before the next walk overwrites
 * them. Whatever shortens the text here then calls KeepPointsInText, so that the cursor stays on
 * an existing line.
 */
#include "edit_engine.h"

#include "edit_paint_scope.h"
#include "platform/win/windows/caret.h"

#include <algorithm>

namespace {

// The order matters: colour changes name an entry by its place plus one, so argument 2 picks
// 0x000080. The table has 22 entries, so the first colour registered later gets index 22.
constexpr uint32_t kRegisteredColors[] = {0,        0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                          0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                          0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0,        0,
                                          0,        0,        0,        0};

// What ends each line but the last in the editor's text.
constexpr std::string_view kEditLineBreak = "\r\n";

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
    ForgetVerticalGoal();
    if (singleLine) {
        if (LineCount() > 1) DeleteRange(1, LineCount() - 1, false);
        // SetText needs row 0 to exist, so an editor without lines gets an empty one first.
        if (lines.Empty()) lines.InsertRows(0, std::string_view());
        lines.SetText(0, text);
    } else {
        if (!append) lines.Clear();
        lines.InsertRows(LineCount(), text);
    }
    if (colour) DoSyntaxHighLightAt(0, LineCount() - 1);
    KeepPointsInText();
}

void vEditEngine::KeepPointsInText() {
    if (lines.Empty()) return;
    const int32_t last = LineCount() - 1;
    yPos = std::clamp(yPos, 0, last);
    xPos = std::clamp(xPos, 0, lines.Length(yPos));
    for (vTextPoint* p : {&selStart, &selEnd})
        if (p->col != INT_MAX && (p->line < 0 || p->line > last)) *p = vTextPoint{lines.Length(last), last};
}

std::string vEditEngine::GetTextString() const { return lines.Joined(kEditLineBreak); }

qx vEditEngine::GetText() {
    // Written in place: a text as large as a paste makes it is copied once, not twice. (Lines
    // hold no zero byte: loads and pastes end at one, and none is typed.)
    qx text;
    text.SetLength(static_cast<int32_t>(std::min<size_t>(lines.JoinedSize(kEditLineBreak), qx::kEndPosition)), ' ');
    lines.CopyJoined(kEditLineBreak, text.c_str());
    return text;
}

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

// -1 sets 530 ms but leaves caretBlinkTime as it was. A value equal to the remembered one is still
// passed to Windows, yet the result is then false.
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
    if (lines.Empty() || selStart.col != 0 || selStart.line != 0) return false;
    return selEnd.line == LineCount() - 1 && selEnd.col >= lines.Length(LineCount() - 1);
}

// The count is kept until recompute is true, so pass true after topLine, heights or the view
// change. A row cut off at the bottom counts: rows of 30 in a height of 100 give 4.
int32_t vEditEngine::GetVisibleRowCount(bool recompute) {
    if (visibleRows != 0 && !recompute) return visibleRows;
    int32_t count = 0;
    int64_t sum = 0;
    while (sum < visualHeight && topLine + count < LineCount()) {
        sum += MeasuredHeight(topLine + count);
        ++count;
    }
    visibleRows = count;
    return count;
}

// Both edges belong to a row, so a y on an edge shared by two rows gives the upper one. A y in
// none of the rows gives the last visible one.
int32_t vEditEngine::GetLineUnderPixY(int32_t y) {
    const int32_t count = GetVisibleRowCount(false);
    for (int32_t i = topLine; i < topLine + count && i < LineCount(); ++i)
        if (lines.Top(i) <= y && y <= lines.Top(i) + lines.Height(i)) return i;
    return topLine + count - 1;
}

void vEditEngine::CalcSizes() {
    vEditPaintScope scope(driver);
    if (driver) {
        // MeasuredHeight skips lines already measured whole, so without this the old heights would
        // stay.
        lines.ForgetHeights();
        int64_t filled = 0;
        int32_t i = std::max(topLine, 0);
        for (; filled < visualHeight && i < LineCount(); ++i) filled += MeasuredHeight(i);
        if (HasLine(i)) MeasuredHeight(i);
        if (HasLine(yPos)) MeasuredHeight(yPos);
    }
    sizesValid = true;
}

int32_t vEditEngine::MeasuredHeight(int32_t line) {
    if (!lines.MeasuredWhole(line)) DrawLine(line, 0, lines.Top(line), INT_MAX, nullptr, true, false, false);
    return lines.Height(line);
}

// The indent of the nearest line at or above that has something other than spaces; 0 when none
// has.
int32_t vEditEngine::DetectXSkip(int32_t line) const {
    for (int32_t i = std::min(line, LineCount() - 1); i >= 0; --i) {
        const size_t first = lines.Text(i).find_first_not_of(' ');
        if (first != std::string_view::npos) return static_cast<int32_t>(first);
    }
    return 0;
}

int32_t vEditEngine::GetSymbolPosAtPix(int32_t index, int32_t value, int32_t, bool toPixel) {
    if (!HasLine(index) || !driver) return 0;
    vEditPaintScope scope(driver);
    if (toPixel) {
        int32_t pos = value;
        DrawLine(index, 0, lines.Top(index), INT_MAX, &pos, true, false, false);
        // Halved before adding, so the sum cannot overflow; edges 7 and 13 give 3 + 6 = 9.
        return (prevCharEnd >> 1) + (charEnd >> 1);
    }
    prevCharEnd = 0;
    int32_t r = 0;
    DrawLine(index, 0, lines.Top(index), value, &r, true, true, false);
    if (!Flag(efIsOverwrite)) {
        // Between characters the nearer edge wins: with edges 10 and 20, x 13 steps back to the
        // column before the character, while 15 is a tie and stays after it. Overwriting always
        // steps back, onto the character itself.
        if (r > 0 && std::abs(charEnd - value) > std::abs(value - prevCharEnd)) --r;
    } else if (r > 0) {
        --r;
    }
    // Past the line's end the column goes on in space widths, and GrowLine is called for it:
    // length 5 ending at 50, x 83 and spaces of 10 give 5 + 3 = 8. The max keeps a zero width out
    // of the division.
    if (value > charEnd && value > prevCharEnd && Flag(efIsContinuousLine)) {
        const int space = std::max(driver->GetCharWidthA(' '), 1);
        r = std::min(r, lines.Length(index)) + (value - charEnd) / space;
        GrowLine(index, r);
    }
    return r;
}

int32_t vEditEngine::CaretPixelX(int32_t index, int32_t col) {
    if (!HasLine(index) || !driver) return 0;
    // Measured up to the character at col, the walk leaves where it begins in prevCharEnd.
    const int32_t middle = GetSymbolPosAtPix(index, col, 0, true);
    if (Flag(efIsOverwrite)) return middle;
    return col < lines.Length(index) ? prevCharEnd : charEnd;
}
