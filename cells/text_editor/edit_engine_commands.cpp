// The cursor, the selection and the editing commands of keys, characters and the mouse.
#include "edit_engine.h"
#include "platform/win/windows/caret.h"

#include <algorithm>

namespace {

// These are the Windows virtual-key codes that KeyDown receives. Code 8 is also the character code
// of backspace, so DoChar can compare a typed character with kKeyBackspace.
constexpr unsigned short kKeyBackspace = 8;
constexpr unsigned short kKeyEnter = 13;
constexpr unsigned short kKeyPageUp = 33;
constexpr unsigned short kKeyPageDown = 34;
constexpr unsigned short kKeyEnd = 35;
constexpr unsigned short kKeyHome = 36;
constexpr unsigned short kKeyLeft = 37;
constexpr unsigned short kKeyUp = 38;
constexpr unsigned short kKeyRight = 39;
constexpr unsigned short kKeyDown = 40;
constexpr unsigned short kKeyInsert = 45;
constexpr unsigned short kKeyDelete = 46;
constexpr unsigned short kKeyH = 72;
constexpr unsigned short kKeyK = 75;
constexpr unsigned short kKeyY = 89;

// Members 5 to 10 of the direction set as the text editor reads them.
constexpr auto kLineStart = static_cast<vBorderSet>(5);
constexpr auto kLineEnd = static_cast<vBorderSet>(6);
constexpr auto kWordLeft = static_cast<vBorderSet>(7);
constexpr auto kWordRight = static_cast<vBorderSet>(8);
constexpr auto kPageUp = static_cast<vBorderSet>(9);
constexpr auto kPageDown = static_cast<vBorderSet>(10);

bool IsEmpty(const vBorderSetOf& set) {
    for (uint8_t b : set.bytes)
        if (b) return false;
    return true;
}

// Wraps one direction in a set, because the mask's FindPos takes a whole set and not a single
// member.
vBorderSetOf Only(vBorderSet member) {
    vBorderSetOf set;
    set << member;
    return set;
}

}  // namespace

// Decides whether a move or click extends the selection. With selectWithCtrlShift on, Shift alone
// is not enough: Ctrl must be down too.
bool vEditEngine::ShiftHeld(const vShiftSet& shift) const {
    return shift.Contains(vssShift) && (!selectWithCtrlShift || shift.Contains(vssCtrl));
}

// Must be asked before the text changes, since it compares selEnd with the current line length.
// Callers keep the answer and, after the edit, put selEnd at the new end of the line.
bool vEditEngine::AtSelectionEnd(int32_t line) const {
    return HasLine(line) && selEnd.line == line && selEnd.col == lines.Length(line);
}

// Steps back over delimiters, then over the word before them. With a space as delimiter and the
// text "ab cd", column 5 gives 3 and column 3 gives 0.
int32_t vEditEngine::WordStartBefore(std::string_view text, int32_t c) const {
    auto delimiter = [&](int32_t i) { return wordDelimiters.find(text[static_cast<size_t>(i)]) != std::string::npos; };
    int32_t i = std::min(c, static_cast<int32_t>(text.size())) - 1;
    // Columns 0 and 1 and an empty text end here, so the lambda is not called with an index
    // outside the text.
    if (i <= 0) return 0;
    while (i > 0 && delimiter(i)) --i;
    while (i > 0 && !delimiter(i - 1)) --i;
    return i;
}

// Finds the end of a word, not the start of the next one. With a space as delimiter and the text
// "ab cd", column 0 gives 2 and column 2 gives 5. Starting at c + 1 makes the result move on by at
// least one character until the end of the text.
int32_t vEditEngine::WordEndAfter(std::string_view text, int32_t c) const {
    const int32_t n = static_cast<int32_t>(text.size());
    auto delimiter = [&](int32_t i) { return wordDelimiters.find(text[static_cast<size_t>(i)]) != std::string::npos; };
    int32_t i = std::min(c + 1, n);
    while (i < n && delimiter(i)) ++i;
    while (i < n && !delimiter(i)) ++i;
    return i;
}

// The column is bounded only from below, so the cursor may stand past the end of its line; the
// editing methods allow for that. Clearing extendSelection at the end makes it a request for one
// move: a later move must ask for extension again.
void vEditEngine::SetCursorPos(int32_t col, int32_t line) {
    xPos = col;
    yPos = line;
    CorrectCursorPos();
    extendSelection = 0;
}

void vEditEngine::SetSelectionTo(vTextPoint point, bool extend) {
    extendSelection = extend;
    SetCursorPos(point.col, point.line);
}

// Clamps the cursor into the text and lets the selection follow it. It needs lastCursor to hold
// the position before the move, so RememberInvalidateObjects has to run before the cursor is
// changed.
void vEditEngine::CorrectCursorPos() {
    // An owner's redraw request leaves (-1, -1) as the previous cursor: a selection grown
    // from it starts at the text's first position instead.
    const vTextPoint previous{std::max(lastCursor.X, 0), std::clamp(lastCursor.Y, 0, std::max(LineCount() - 1, 0))};
    // Whichever end stood at the previous cursor is the one that moves; the other is the anchor.
    // The ends are not put in order here, so selStart may lie after selEnd.
    const bool startAtPrevious = selStart == previous;
    yPos = std::clamp(yPos, 0, std::max(LineCount() - 1, 0));
    xPos = std::max(xPos, 0);
    const vTextPoint cursor{xPos, yPos};
    if (extendSelection) {
        // With no selection yet, or with the old cursor at neither end, a new selection is
        // anchored at the old cursor. Moving from column 3 to 4 with both ends at 3 gives start 4
        // and end 3; the next step to 5 moves the start and leaves 3 as anchor.
        const bool apart = selEnd == selStart || (previous != selEnd && previous != selStart);
        if (startAtPrevious) {
            selStart = cursor;
            if (apart) selEnd = previous;
        } else {
            selEnd = cursor;
            if (apart) selStart = previous;
        }
        hideSelection = false;
    } else if (!Flag(efKeepSelection)) {
        // A plain move keeps the stored ends and only stops them from being drawn, so code that
        // reads selStart and selEnd must not take them for a visible selection.
        hideSelection = true;
    }
}

// Swaps when the first argument is the smaller, so the later point ends up first. Callers
// therefore pass (selEnd, selStart) to get selStart at or before selEnd; the other order of
// arguments would reverse the selection.
void vEditEngine::NormalizeSelection(vTextPoint& a, vTextPoint& b) {
    if (a < b) std::swap(a, b);
}

// Applies the pending shift in cursorShift once, then clears it.
void vEditEngine::DoCursorXYShifting() {
    if (lines.Empty()) return;
    const int32_t line = yPos + cursorShift[1];
    yPos = std::clamp(line, 0, LineCount() - 1);
    if (line == yPos) {
        const int32_t length = lines.Length(yPos);
        xPos = std::clamp(xPos + cursorShift[0], 0, std::max(Flag(efIsOverwrite) ? length - 1 : length, 0));
    }
    cursorShift[0] = cursorShift[1] = 0;
}

void vEditEngine::MakeCursorVisible() {
    if (!HasLine(yPos)) return;
    // The cursor's line is shown whole: it is judged by its index against the first shown line
    // and the heights of the lines from there, not by where a line was last painted (a line
    // never shown has no place yet). Lines are added above it while they fit with it.
    if (yPos < topLine) topLine = yPos;
    int64_t shown = MeasuredHeight(yPos);
    int32_t first = yPos;
    while (first > topLine && shown + MeasuredHeight(first - 1) <= visualHeight) shown += MeasuredHeight(--first);
    topLine = first;
    // The caret is measured where its line now stands before it is compared with the view.
    const auto top = static_cast<int32_t>(shown - lines.Height(yPos));
    // Measuring the line is what refreshes caretRect, so it is needed whenever the cursor or the
    // line's place differs from the last known one. Without it the horizontal test below would use
    // an old caret.
    if (lastCursor.X != xPos || lastCursor.Y != yPos || lines.Top(yPos) != top) {
        lines.SetTop(yPos, top);
        RedrawLine(yPos, true, true);
    }
    // xScroll is zero or negative and is added to text positions. A caret ending at 530 in a view
    // 500 wide lowers it by 30.
    if (caretRect.left < gutterWidth) xScroll += gutterWidth - caretRect.left;
    else if (caretRect.right > visualWidth) xScroll -= caretRect.right - visualWidth;
    // A positive scroll would push the start of the text away from the gutter.
    xScroll = std::min(xScroll, 0);
}

// Returns the target and leaves xPos and yPos alone, but it is not free of effects: it may trim or
// pad a line, move topLine and set the vertical goal. The groups below run one after another, each
// starting from the position the one before it reached.
vTextPoint vEditEngine::FindNextPosByDir(const vBorderSetOf& d, bool) {
    keyLeavesEditor = false;
    int32_t c = xPos;
    int32_t l = yPos;
    if (!HasLine(l)) return vTextPoint{c, l};
    auto length = [&] { return lines.Length(l); };
    auto isDelimiter = [&](char ch) { return wordDelimiters.find(ch) != std::string::npos; };

    if (d.Contains(vbsLeft)) {
        if (mask) c = mask->FindPos(c, d, false);
        else if (c > 0) --c;
    } else if (d.Contains(vbsRight)) {
        if (mask) {
            c = mask->FindPos(c, d, false);
        } else if (c < length()) {
            ++c;
            // Text of fixed length has no place after its last character: with length 5, a step
            // right from column 4 stays at 4.
            if (!Flag(efAllowGrowText)) c = std::min(c, length() - 1);
        } else if (Flag(efIsContinuousLine)) {
            // Moving right past the end pads the line with a space, so that the new column exists
            // in the text.
            ++c;
            GrowLine(l, c);
        }
    }

    const bool up = d.Contains(vbsUp) && l > 0;
    if (up || (d.Contains(vbsDown) && l < LineCount() - 1)) {
        // The pixel position is taken before the trailing spaces are trimmed, because the cursor
        // may stand among them.
        const int32_t x = VerticalMoveX(l, c);
        FreeLastSpaces(l);
        l += up ? -1 : 1;
        c = GetSymbolPosAtPix(l, x, 0, false);
        KeepVerticalGoal(x, c, l);
    }

    if (d.Contains(kLineEnd)) {
        FreeLastSpaces(l);
        // After the last character, where typing appends; a mask keeps its last editable place.
        c = length();
        if (mask) {
            c = length() - 1;
            if (!mask->IsPositionEditable(c)) c = mask->FindPos(c, Only(vbsLeft), false);
        }
        if (!Flag(efAllowGrowText)) c = std::min(c, length() - 1);
    } else if (d.Contains(kLineStart)) {
        FreeLastSpaces(l);
        int32_t target = 0;
        if (mask && !mask->IsPositionEditable(0)) target = mask->FindPos(0, Only(vbsRight), false);
        // Without a mask, Home alternates between column 0 and the first character that is not a
        // space. On "   ab" column 5 goes to 0, then to 3, then back to 0.
        if (c == target && !mask) {
            const size_t first = lines.Text(l).find_first_not_of(' ');
            c = first == std::string_view::npos ? 0 : static_cast<int32_t>(first);
        } else {
            c = target;
        }
    } else if (d.Contains(kWordLeft)) {
        FreeLastSpaces(l);
        if (c > 0) {
            // The trimming above may have left the column beyond the end of the line.
            c = std::min(c, length());
            c = mask ? mask->FindPos(c, Only(vbsLeft), true) : WordStartBefore(lines.Text(l), c);
        } else if (l > 0) {
            // From column 0 the move continues at the end of the line above.
            --l;
            c = length();
        }
    } else if (d.Contains(kWordRight)) {
        FreeLastSpaces(l);
        c = std::min(c, length());
        if (c < length()) {
            c = mask ? mask->FindPos(c, Only(vbsRight), true) : WordEndAfter(lines.Text(l), c);
        } else if (l < LineCount() - 1) {
            ++l;
            c = 0;
            while (c < length() && isDelimiter(lines.Text(l)[static_cast<size_t>(c)])) ++c;
        }
    }

    if (LineCount() > 1 && (d.Contains(kPageUp) || d.Contains(kPageDown))) {
        const int32_t x = VerticalMoveX(l, c);
        FreeLastSpaces(l);
        const int32_t last = LineCount() - 1;
        // Before the first paint pageRows is 0: a page is then one line, so nothing moves.
        const int32_t page = std::max(pageRows, 1);
        if (d.Contains(kPageUp)) {
            l = std::clamp(l - page + 1, 0, last);
            topLine = std::clamp(topLine - page + 1, 0, last);
        } else {
            l = std::clamp(l + page - 1, 0, last);
            topLine = std::clamp(topLine + page - 1, 0, last);
        }
        c = GetSymbolPosAtPix(l, x, 0, false);
        KeepVerticalGoal(x, c, l);
    }
    return vTextPoint{c, l};
}

// The remembered goal counts only while the cursor stands exactly where the last vertical move put
// it; otherwise the cursor's own pixel position is used. This lets the cursor pass through a short
// line and return to its former place on a longer one.
int32_t vEditEngine::VerticalMoveX(int32_t line, int32_t col) {
    return verticalGoalAt == vTextPoint{col, line} ? verticalGoalX + xScroll : CaretPixelX(line, col);
}

void vEditEngine::KeepVerticalGoal(int32_t x, int32_t col, int32_t line) {
    // Stored without the scroll, so that scrolling between two moves does not shift it: x 120 at
    // scroll -30 is kept as 150 and read back as 150 at scroll 0.
    verticalGoalX = x - xScroll;
    verticalGoalAt = vTextPoint{col, line};
}

// Besides a change of focus, DrawLine calls this after it has measured the cursor's line, to put
// the caret at the new caretRect.
void vEditEngine::SetFocus(bool on) {
    vInteractiveEngine::SetFocus(on);
    if (noCaret) return;
    if (!on) {
        SetCaretBlinkTime(-1);
        DestroyCaret();
        return;
    }
    ::SetCaretBlinkTime(static_cast<UINT>(caretBlinkTime));
    HWND window = driver ? driver->CheckWinHandle() : nullptr;
    // A caret scrolled behind the gutter is not put up, nor is one put up without a window.
    if (!window || caretRect.left < gutterWidth - 2) return;
    // The system caret gets its size when it is created, and caretRect changes between the thin
    // insert form and the character-wide overwrite form, so it is made anew each time.
    DestroyCaret();
    CreateCaret(window, nullptr, caretRect.right - caretRect.left, caretRect.bottom - caretRect.top);
    SetCaretPos(xOffset + caretRect.left, yOffset + caretRect.top);
    ShowCaret(window);
}

void vEditEngine::GetCursorPosInPixels(int& x, int& y) {
    if (!HasLine(yPos)) {
        x = y = 0;
        return;
    }
    y = lines.Top(yPos) / 2 + lines.Height(yPos) / 2;
    x = GetSymbolPosAtPix(yPos, xPos, 0, true);
}

bool vEditEngine::ProcessCommandKey(unsigned short key) {
    if (key != kKeyH) return false;
    hideSelection = !hideSelection;
    needRepaintAll = true;
    PaintEdit();
    // The key press is followed by a character message; DoChar drops that one character, so the
    // command letter is not typed into the text.
    charsToSwallow = 1;
    return true;
}

// Runs in a fixed order: command prefix, snapshot, key hook, the key's own action, pending shift,
// move, redraw. Edits happen at once, while moves are gathered as directions in d and carried out
// together near the end.
void vEditEngine::KeyDown(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions) {
    vInteractiveEngine::KeyDown(key, shift, directions);
    const bool ctrl = shift.Contains(vssCtrl);
    if (key == kKeyK && ctrl) {
        commandPrefix = true;
        // A zero key matches no case and blocks the move further down, so the prefix key itself
        // does nothing more.
        key = 0;
    } else if (commandPrefix) {
        // The prefix covers one key only. A key that is no command goes on and is handled as
        // usual.
        commandPrefix = false;
        if (ProcessCommandKey(key)) return;
    }
    // Has to come before the hook and every edit: RedrawChanges compares with these values, and a
    // growing selection takes its anchor from lastCursor.
    RememberInvalidateObjects();
    bool change = false;
    bool handled = false;
    // The hook gets key and handled by reference. Setting handled skips the switch, but the
    // pending shift and directions from the caller still take effect, and the redraw runs in
    // either case.
    if (keyHook) {
        keyHook->OnKey(key, shift, handled, false, false);
        change = true;
    }
    vBorderSetOf own;
    vBorderSetOf& d = directions ? *directions : own;
    const bool plainShift = shift.Contains(vssShift);
    // When Ctrl+Shift is the way to select, Ctrl no longer means a move by words, so
    // Ctrl+Shift+Left extends by one character.
    const bool wordMove = ctrl && !(plainShift && selectWithCtrlShift);
    if (!handled) switch (key) {
        case 1: d << vbsNone; break;
        case 2:
            // With an impossible previous cursor, MakeCursorVisible takes the cursor as moved and
            // measures its line again.
            lastCursor = TPoint{-1, -1};
            d << vbsNone;
            change = true;
            break;
        case kKeyBackspace:
            if (ctrl) {
                DeleteWord(vbsLeft);
                change = true;
            } else {
                DeleteChar(kKeyBackspace);
            }
            break;
        case kKeyEnter:
            // A count of 0 asks InsertLines to split the line at the cursor.
            if (preset != 3) InsertLines(yPos, 0);
            break;
        case kKeyPageUp:
        case kKeyPageDown:
        case kKeyUp:
        case kKeyDown:
            // These keys add no direction themselves. If the caller passes none, the flag stays
            // set and the cursor stays put; otherwise FindNextPosByDir clears it.
            keyLeavesEditor = true;
            // Handed their directions, these keys move the cursor: the view follows it.
            change = !IsEmpty(d);
            break;
        case kKeyEnd:
            d << kLineEnd;
            change = true;
            break;
        case kKeyHome:
            d << kLineStart;
            change = true;
            break;
        case kKeyLeft:
            d << (wordMove ? kWordLeft : vbsLeft);
            change = true;
            break;
        case kKeyRight:
            d << (wordMove ? kWordRight : vbsRight);
            change = true;
            break;
        case kKeyInsert:
            if (ctrl) {
                CopyRangeToClipboard(selStart, selEnd, true, false);
            } else if (plainShift) {
                PasteRangeFromClipboard(xPos, yPos, true);
                change = true;
            } else {
                SetFlag(efIsOverwrite, !Flag(efIsOverwrite));
                change = true;
            }
            break;
        case kKeyDelete:
            if (ctrl) CopyRangeToClipboard(selStart, selEnd, false, true);
            else if (plainShift) CopyRangeToClipboard(selStart, selEnd, true, true);
            else DeleteChar(kKeyDelete);
            change = true;
            break;
        case kKeyY:
            if (!ctrl) break;
            if (LineCount() == 1 && yPos == 0) {
                // The only line is emptied and not removed, so the text keeps a line for the
                // cursor.
                lines.SetText(0, {});
                Recolour(0);
                MarkChanged(0);
                selStart = selEnd = vTextPoint{0, 0};
            } else {
                DeleteRange(yPos, 1, false);
            }
            // After the last line is deleted yPos is one past the end; the clamping in
            // SetCursorPos brings it back.
            SetCursorPos(0, yPos);
            change = true;
            break;
        default: break;
        }
    DoCursorXYShifting();
    const bool selecting = ShiftHeld(shift);
    // A key that edits or moves otherwise ends a run of vertical moves.
    if (change && !(d.Contains(vbsUp) || d.Contains(vbsDown) || d.Contains(kPageUp) || d.Contains(kPageDown)))
        ForgetVerticalGoal();
    if (!IsEmpty(d) && key != 0) {
        if (selecting && resetSelectionOnShiftMove) {
            // INT_MAX as a column marks an absent selection. CorrectCursorPos then finds the old
            // cursor at neither end and starts a new selection from it.
            selStart.col = selEnd.col = INT_MAX;
            ownerSelecting = false;
        }
        SetSelectionTo(FindNextPosByDir(d, selecting), selecting);
    }
    if (selecting && (d.Contains(vbsLeft) || d.Contains(vbsRight) || d.Contains(vbsUp) || d.Contains(vbsDown)))
        keyLeavesEditor = false;
    if (change || needRepaintAll) RedrawChanges(d.Contains(kPageUp) || d.Contains(kPageDown));
    resetSelectionOnShiftMove = false;
}

// The last two arguments tell the hook what it is given: true, false for a released key, false,
// true for a character, and both false for a pressed key.
void vEditEngine::KeyUp(unsigned short& key, vShiftSet& shift, vBorderSetOf* directions) {
    vInteractiveEngine::KeyUp(key, shift, directions);
    bool handled = false;
    if (keyHook) keyHook->OnKey(key, shift, handled, true, false);
}

void vEditEngine::DoChar(unsigned short c, vShiftSet& shift) {
    if (charsToSwallow > 0) {
        --charsToSwallow;
        return;
    }
    // Control characters are not typed; DEL (127) is one too: it comes with Ctrl+Backspace,
    // and an X server sends it with the Delete key.
    if ((c < 32 && c != kKeyBackspace) || c == 127) return;
    RememberInvalidateObjects();
    ForgetVerticalGoal();
    bool handled = false;
    unsigned short code = c;
    if (keyHook) keyHook->OnKey(code, shift, handled, false, true);
    // A backspace inserts nothing here, as KeyDown has already done the deletion. It still runs on
    // to RedrawChanges, where the view follows the cursor.
    if (!handled && code != kKeyBackspace && HasLine(yPos)) {
        const char ch = static_cast<char>(code & 0xFF);
        const std::string_view typed(&ch, 1);
        // Typing exactly at the end does not move selEnd in ProcessCharCountChange. If selEnd
        // stood at the end of the line, it is moved on below: in "abc" from 3 to 4.
        const bool atEnd = AtSelectionEnd(yPos);
        const int32_t col = xPos;
        const int32_t length = lines.Length(yPos);
        int32_t inserted = 0;
        if (Flag(efIsOverwrite)) {
            if (col < length) {
                lines.Replace(yPos, col, 1, typed);
                inserted = 1;
            } else if (Flag(efAllowGrowText)) {
                lines.Append(yPos, typed);
                inserted = 1;
            }
        } else {
            // Past the end the character is appended.
            lines.Replace(yPos, col, 0, typed);
            inserted = 1;
        }
        ProcessCharCountChange(col, inserted);
        // With a mask the cursor goes to the next position the mask offers, which need not be the
        // next column.
        if (!Flag(efNoMoveCursorThenInput)) xPos = mask ? mask->FindPos(col, Only(vbsRight), false) : col + inserted;
        if (!Flag(efAllowGrowText)) xPos = std::min(xPos, lines.Length(yPos) - 1);
        if (atEnd) selEnd.col = lines.Length(yPos);
        Recolour(yPos);
        MarkChanged(yPos);
    }
    DoCursorXYShifting();
    RedrawChanges(false);
}

void vEditEngine::DeleteChar(int code) {
    if (!Flag(efAllowDeleteChars)) return;
    if (!HasLine(yPos)) return;
    NormalizeSelection(selEnd, selStart);
    // For joins: ends at or below the given line go up by one before the line is erased.
    // DeleteRange is then told not to adjust them, or they would be moved twice.
    auto moveUpFrom = [&](int32_t from) {
        for (vTextPoint* p : {&selStart, &selEnd})
            if (p->col != INT_MAX && p->line >= from && p->line != INT_MAX) --p->line;
    };
    bool removed = false;
    bool atEnd = false;
    if (code == kKeyDelete) {
        if (xPos >= lines.Length(yPos)) {
            if (yPos < LineCount() - 1) {
                moveUpFrom(yPos + 1);
                lines.Append(yPos, lines.Text(yPos + 1));
                DeleteRange(yPos + 1, 1, true);
                Recolour(yPos);
            }
        } else {
            atEnd = AtSelectionEnd(yPos);
            lines.Replace(yPos, xPos, 1, {});
            removed = true;
        }
    } else if (code == kKeyBackspace) {
        if (xPos == 0) {
            if (yPos > 0) {
                // Noted before moveUpFrom changes the line number, which would make the test miss.
                const bool endOnJoined = selEnd.line == yPos && selEnd.col != INT_MAX;
                moveUpFrom(yPos);
                // The old length of the upper line is the joint: the cursor goes there, and an end
                // on the joined line is moved right by it. Joining "cd" to "ab" takes an end at
                // column 1 to column 3.
                const int32_t n = lines.Length(yPos - 1);
                lines.Append(yPos - 1, lines.Text(yPos));
                DeleteRange(yPos, 1, true);
                if (endOnJoined) selEnd.col += n;
                xPos = n;
                --yPos;
                Recolour(yPos);
            }
        } else {
            atEnd = AtSelectionEnd(yPos);
            --xPos;
            // A cursor beyond the end of the line only steps back; there is no character to
            // remove.
            if (xPos < lines.Length(yPos)) {
                lines.Replace(yPos, xPos, 1, {});
                removed = true;
            }
        }
    } else {
        Recolour(yPos);
        RedrawLine(yPos, false, true);
    }
    if (!removed) return;
    ProcessCharCountChange(xPos, -1);
    if (atEnd) selEnd.col = lines.Length(yPos);
    Recolour(yPos);
    RedrawLine(yPos, false, true);
}

void vEditEngine::DeleteWord(int direction) {
    if (direction != vbsLeft || xPos <= 0 || !HasLine(yPos)) return;
    const bool atEnd = AtSelectionEnd(yPos);
    const int32_t c = std::min(xPos, lines.Length(yPos));
    const int32_t start = WordStartBefore(lines.Text(yPos), c);
    lines.Replace(yPos, start, c - start, {});
    if (lines.Length(yPos) == 0) lines.SetText(yPos, " ");
    // In "ab cd" with a space as delimiter and the cursor at 5, start is 3 and the change is -2.
    // An end at 4 lands on 3, the start of the removed word.
    ProcessCharCountChange(start, start - xPos);
    xPos = start;
    if (atEnd) selEnd.col = lines.Length(yPos);
    Recolour(yPos);
    MarkChanged(yPos);
}

// noAdjust is for callers that have already moved the selection ends themselves.
void vEditEngine::DeleteRange(int32_t first, int32_t count, bool noAdjust) {
    if (count <= 0 || first < 0 || first >= LineCount()) return;
    count = std::min(count, LineCount() - first);
    const int32_t last = first + count - 1;
    const int32_t shownEnd = topLine + GetVisibleRowCount(false);
    if ((first >= topLine && first <= shownEnd) || (last >= topLine && last <= shownEnd)) needRepaintAll = true;
    lines.Erase(first, count);
    // Runs after the erase, because it clamps and places the ends by the lines that remain.
    if (!noAdjust) ProcessLinesCountChange(first, count, true);
    topLine = std::clamp(topLine, 0, std::max(LineCount() - 1, 0));
}

// Two uses: a positive count adds that many empty lines below index, and 0 splits the line at
// xPos, which assumes that the cursor is on that line.
void vEditEngine::InsertLines(int32_t index, int32_t count) {
    if (!HasLine(index)) return;
    if (count > 0) {
        // One line feed fewer than the rows wanted: a count of 3 passes two feeds, which separate
        // three empty rows.
        lines.InsertRows(index + 1, std::string(static_cast<size_t>(count - 1), '\n'));
        return;
    }
    if (index >= topLine) needRepaintAll = true;
    const int32_t column = xPos;
    const int32_t cut = std::clamp(column, 0, lines.Length(index));
    // A copy, because the line it is cut from is changed next and a view into it would not hold.
    std::string tail(lines.Text(index).substr(static_cast<size_t>(cut)));
    lines.Replace(index, cut, lines.Length(index) - cut, {});
    // The length before trailing spaces are trimmed. An end beyond it belongs to the part that
    // moved down.
    const int32_t k = lines.Length(index);
    Recolour(index);
    const int32_t w = DetectXSkip(index);
    tail.insert(0, static_cast<size_t>(w), ' ');
    lines.InsertRows(index + 1, std::string_view());
    FreeLastSpaces(index);
    // The tail as it is: a line feed a one-line load left in it does not split it.
    lines.SetText(index + 1, tail);
    lines.SetTop(index + 1, lines.Top(index) + lines.Height(index));
    SetCursorPos(w, index + 1);
    Recolour(index + 1);

    if (selStart.col == INT_MAX || selEnd.col == INT_MAX) return;
    if (selStart.line != selEnd.line) {
        if (selEnd.line != index) {
            ProcessLinesCountChange(index, 1, false);
            // Splitting at column 0 moves the whole content down, so a start on this line goes
            // with it.
            if (selStart.line == index && column == 0) ++selStart.line;
        } else if (k < selEnd.col) {
            selEnd = vTextPoint{lines.Length(index + 1), index + 1};
        }
    } else if (selStart.line == index) {
        // Within the split line: the rule kept from the library it replaces.
        NormalizeSelection(selEnd, selStart);
        if (column == 0) {
            ++selStart.line;
            ++selEnd.line;
        } else if (selStart.col < column && column < selEnd.col) {
            selEnd = vTextPoint{lines.Length(index + 1), index + 1};
        } else if (column < selStart.col) {
            selStart = vTextPoint{0, index + 1};
        }
    }
}

// A line of spaces alone becomes empty. The cursor is not touched, so a caller holding a column in
// this line must clamp it or compute it anew. Masked text is left whole.
void vEditEngine::FreeLastSpaces(int32_t index) {
    if (mask || !HasLine(index)) return;
    const std::string_view text = lines.Text(index);
    const size_t end = text.find_last_not_of(' ');
    const auto kept = static_cast<int32_t>(end == std::string_view::npos ? 0 : end + 1);
    if (kept == lines.Length(index)) return;
    lines.Replace(index, kept, lines.Length(index) - kept, {});
    // The spaces may have shown selected or under the overwrite caret: the line is redrawn.
    MarkChanged(index);
}

void vEditEngine::GrowLine(int32_t index, int32_t length) {
    if (!HasLine(index) || length <= lines.Length(index)) return;
    lines.Append(index, std::string(static_cast<size_t>(length - lines.Length(index)), ' '));
    Recolour(index);
    // New spaces inside a selection show selected: the line is redrawn.
    MarkChanged(index);
}

void vEditEngine::ProcessCharCountChange(int32_t col, int32_t delta) {
    // A removal of several characters (a word) takes an end inside them to where they began.
    auto moved = [&](int32_t end) { return delta < 0 ? std::max(end + delta, col) : end + delta; };
    // Works on the cursor's line, so it must run before yPos changes. Text inserted at either edge
    // stays outside the selection: with ends 2 and 5, a character at 2 gives 3 and 6, while one at
    // 5 changes nothing.
    if (selEnd.line == yPos && selEnd.col != INT_MAX && col < selEnd.col) selEnd.col = moved(selEnd.col);
    if (selStart.line == yPos && selStart.col != INT_MAX && (delta <= 0 ? col < selStart.col : col <= selStart.col))
        selStart.col = moved(selStart.col);
}

// For an insertion, first is the line above the new ones and does not move. For a removal it is
// the first line erased.
void vEditEngine::ProcessLinesCountChange(int32_t first, int32_t count, bool deleted) {
    if (Flag(efIsOverwrite) && !Flag(efAllowGrowText)) {
        // The ends are still kept within the text.
        for (vTextPoint* p : {&selStart, &selEnd})
            if (p->col != INT_MAX && p->line >= LineCount()) *p = vTextPoint{0, std::max(LineCount() - 1, 0)};
        return;
    }
    NormalizeSelection(selEnd, selStart);
    for (vTextPoint* p : {&selStart, &selEnd}) {
        if (p->col == INT_MAX) continue;
        if (!deleted) {
            if (p->line > first) p->line += count;
        } else if (p->line >= first && p->line <= first + count - 1) {
            const int32_t line = std::max(first - 1, 0);
            *p = vTextPoint{lines.Length(line), line};
        } else if (p->line > first + count - 1) {
            p->line -= count;
        }
    }
}

void vEditEngine::MouseDown(int x, int y, vShiftSet& shift) {
    buttonDown = true;
    mousePress = TPoint{x - xOffset, y - yOffset};
    // The owner handles this click itself; the press and its place are already noted by then.
    if (ownerTakesCtrlShiftClick && selectWithCtrlShift && shift.Contains(vssShift) && shift.Contains(vssCtrl)) return;
    if (!shift.Contains(vssLeftButton)) return;
    RememberInvalidateObjects();
    ForgetVerticalGoal();
    // Read by CorrectCursorPos during the move below, with the snapshot just taken as the anchor.
    extendSelection = ShiftHeld(shift);
    // The measuring compares x with text positions that include the horizontal scroll, so
    // the scroll is not taken off here: the click lands where it points.
    MoveCursorToPixPoint(x - xOffset, y - yOffset, nullptr);
    // The click's move is over also when it did not move the cursor (another line): a later
    // move must not extend the selection on its behalf.
    extendSelection = 0;
    // A Shift-click may drop a selection on other lines: those are repainted too.
    RedrawChanges(false);
}

void vEditEngine::MouseMove(int, int, vShiftSet& shift) {
    // A move without the left button ends the press, even if its release was not seen here.
    if (!shift.Contains(vssLeftButton)) buttonDown = false;
}

// With entry given, the cursor comes in from outside in that direction: moving left lands on the
// last character, moving right on column 0, moving up on the last line. These cases set the
// position directly and leave the selection alone; a click goes through SetCursorPos.
void vEditEngine::MoveCursorToPixPoint(int x, int y, vBorderSetOf* entry) {
    const int32_t t = GetLineUnderPixY(y);
    if (entry) {
        const vBorderSetOf& e = *entry;
        if (e.Contains(vbsLeft)) {
            if (HasLine(t)) {
                xPos = std::max(lines.Length(t) - 1, 0);
                yPos = t;
            }
        } else if (e.Contains(vbsRight)) {
            if (HasLine(t)) {
                xPos = 0;
                yPos = t;
            }
        }
        if (e.Contains(vbsUp)) {
            yPos = std::max(LineCount() - 1, 0);
            if (yPos > 0) xPos = GetSymbolPosAtPix(yPos, x, 0, false);
        } else if (e.Contains(vbsDown)) {
            yPos = 0;
            xPos = GetSymbolPosAtPix(0, x, 0, false);
        }
    } else if (HasLine(t)) {
        // The click's line is measured (and padded up to the click); the cursor goes there.
        int32_t c = GetSymbolPosAtPix(t, x, 0, false);
        if (!Flag(efAllowGrowText)) c = std::clamp(c, 0, std::max(lines.Length(t) - 1, 0));
        if (mask && !mask->IsPositionEditable(c)) {
            const int32_t left = mask->FindPos(c, Only(vbsLeft), false);
            const int32_t right = mask->FindPos(c, Only(vbsRight), false);
            // A result equal to c means that the mask found nothing on that side.
            const bool hasLeft = left != c && mask->IsPositionEditable(left);
            const bool hasRight = right != c && mask->IsPositionEditable(right);
            if (hasLeft && hasRight) {
                const int32_t leftEdge = GetSymbolPosAtPix(t, left, 0, true);
                const int32_t rightEdge = GetSymbolPosAtPix(t, right, 0, true);
                // The nearer editable place wins, the left one on a tie. With edges at 40 and 70,
                // a click at 50 goes left, since 10 is less than 20.
                c = x - leftEdge <= rightEdge - x ? left : right;
            } else {
                c = hasLeft ? left : hasRight ? right : 0;
            }
        }
        SetCursorPos(c, t);
    }
    RedrawLine(yPos, false, true);
}

// The counterpart of MoveCursorToPixPoint for a known column and line. Nothing passes through
// SetCursorPos, so the selection changes only where collapse sets both ends to the cursor.
void vEditEngine::MoveCursorTo(int col, int line, vBorderSetOf* entry, bool collapse, bool redraw) {
    if (entry) {
        const vBorderSetOf& e = *entry;
        if (e.Contains(vbsLeft)) {
            if (HasLine(line)) {
                yPos = line;
                xPos = mask ? mask->FindPos(lines.Length(line), e, false) : lines.Length(line) - 1;
                if (collapse) selStart = selEnd = vTextPoint{xPos, yPos};
            }
        } else if (e.Contains(vbsRight)) {
            if (HasLine(line)) {
                yPos = line;
                // The search starts one place before the text, so that column 0 itself can be
                // found.
                xPos = mask ? mask->FindPos(-1, e, false) : 0;
            }
            if (collapse) selStart = selEnd = vTextPoint{xPos, yPos};
        }
        if (e.Contains(vbsUp)) {
            yPos = std::max(LineCount() - 1, 0);
            xPos = col;
        } else if (e.Contains(vbsDown)) {
            yPos = 0;
            xPos = col;
        }
    } else {
        xPos = col;
        yPos = line;
    }
    if (redraw) RedrawLine(yPos, false, true);
}
