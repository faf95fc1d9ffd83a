/*
 * A single-line edit box that holds its text as bytes and its selection as two byte offsets, an
 * anchor and a moving caret, either of which may be the greater. Keys, mouse and clipboard end in
 * MoveCaret or SetSelText, which update that state, then scroll, repaint and, for new text, fire
 * OnChange. Both offsets must stay within the text, so code that alters the text also sets them.
 * The system caret is made in DoEnter and dropped in DoExit, with a flag to track it.
 */
#include "edit.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>

#include "control_parts.h"
#include "panel.h"
#include "platform/win/windows/caret.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/input/user_input.h"

namespace {
constexpr int kEditEdge = 2;  // the sunken edge
constexpr int kMargin = 1;    // between the edge and the text
constexpr int kInner = kEditEdge + kMargin;
}  // namespace

TEdit::TEdit(TComponent* AOwner) : TCustomControl(AOwner) {
    TabStop = true;
    Cursor = crIBeam;
    ControlStyle |= csOpaque;
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

TEdit::~TEdit() {
    // Once this destructor ends, virtual calls no longer reach TEdit::DoExit, so a caret still
    // held must go here.
    if (hasCaret_) DestroyCaret();
}

void TEdit::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomControl::PublishProperties(list);
    // Static because the list keeps a pointer to it.
    static const TPropInfo text{"Text", tkLString, [](const TObject* o) { return static_cast<const TEdit*>(o)->Text(); },
                                [](TObject* o, const AnsiString& v) { static_cast<TEdit*>(o)->SetText(v); }};
    list.push_back(&text);
}

void TEdit::SetText(const AnsiString& text) {
    // Equal text leaves the caret, selection and scroll alone and fires no OnChange.
    if (text.str() == text_) return;
    text_ = text.str();
    anchor_ = caret_ = 0;
    scroll_ = 0;
    UpdateCaret();
    Invalidate();
    Change();
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

void TEdit::SetSelStart(int start) {
    MoveCaret(std::clamp(start, 0, static_cast<int>(text_.size())), false);
}

void TEdit::SetSelLength(int length) {
    anchor_ = SelStart();
    caret_ = std::clamp(anchor_ + std::max(length, 0), 0, static_cast<int>(text_.size()));
    UpdateCaret();
    Invalidate();
}

void TEdit::SelectAll() {
    anchor_ = 0;
    caret_ = static_cast<int>(text_.size());
    UpdateCaret();
    Invalidate();
}

void TEdit::SetSelText(const AnsiString& text) {
    const int start = SelStart();
    const int length = SelLength();
    // Backspace at the start of the text and Delete at its end arrive here with nothing to do, and
    // fire no OnChange.
    if (length == 0 && text.IsEmpty()) return;
    text_.replace(start, length, text.str());
    anchor_ = caret_ = start + text.Length();
    UpdateCaret();
    Invalidate();
    Change();
}

// Does not clamp position: callers pass one already between 0 and the text's length.
void TEdit::MoveCaret(int position, bool extend) {
    caret_ = position;
    if (!extend) anchor_ = position;
    UpdateCaret();
    Invalidate();
}

// Each byte moves the pen by its own width: positions are found by walking the bytes, without
// copying or measuring the text whole (a pasted line may be megabytes long).
int TEdit::TextX(int position) {
    int widths[256] = {};
    MeasureCharWidths(*Font(), widths);
    int64_t pen = kInner - scroll_;
    const size_t end = std::min(static_cast<size_t>(std::max(position, 0)), text_.size());
    for (size_t i = 0; i < end; ++i) pen += widths[static_cast<unsigned char>(text_[i])];
    return static_cast<int>(std::clamp<int64_t>(pen, INT_MIN, INT_MAX));
}

int TEdit::PositionAt(int x) {
    // The pens only grow: the nearest is one of the two around x (the earlier on a tie).
    int widths[256] = {};
    MeasureCharWidths(*Font(), widths);
    int64_t pen = kInner - scroll_;
    for (size_t i = 0; i < text_.size(); ++i) {
        const int64_t next = pen + widths[static_cast<unsigned char>(text_[i])];
        // With pen at 3 and a byte 8 wide, next is 11: x = 7 is a tie and gives i, x = 8 gives i +
        // 1. An x left of the text makes x - pen negative and gives 0.
        if (next >= x) return static_cast<int>(x - pen <= next - x ? i : i + 1);
        pen = next;
    }
    return static_cast<int>(text_.size());
}

void TEdit::UpdateCaret() {
    const int visible = std::max(Width() - 2 * kInner, 1);
    const int caretX = TextX(caret_) + scroll_ - kInner;  // from the start of the text
    // At the default width of 121, visible is 115. A caret 200 pixels into the text with scroll_
    // at 0 gives 200 - 115 + 1 = 86, which puts it at client x 3 + 200 - 86 = 117, the last pixel
    // before the right inset.
    if (caretX < scroll_) scroll_ = caretX;
    else if (caretX >= scroll_ + visible) scroll_ = caretX - visible + 1;
    if (hasCaret_) SetCaretPos(TextX(caret_), kInner);
}

void TEdit::DoEnter() {
    Invalidate();
    if (!hasCaret_) {
        CreateCaret(Handle(), nullptr, 1, MeasureText(*Font(), "Wg").cy);
        // Set before UpdateCaret, which places the system caret only when the flag is on.
        // ShowCaret follows because a new caret starts hidden.
        hasCaret_ = true;
        UpdateCaret();
        ShowCaret(Handle());
    }
    TCustomControl::DoEnter();
}

void TEdit::DoExit() {
    Invalidate();
    if (hasCaret_) {
        DestroyCaret();
        hasCaret_ = false;
    }
    TCustomControl::DoExit();
}

void TEdit::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        // Claims the arrow keys but not Tab, which stays free to move the focus.
        message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomControl::DefaultHandler(message);
}

void TEdit::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // The modifiers must match exactly, so Ctrl+Shift+C does not copy. A key the base handler set
    // to 0 matches nothing here or in EditKey.
    const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
    const bool ctrl = mods == ssCtrl, shifted = mods == ssShift;
    if (ctrl && (key == 'C' || key == VK_INSERT)) {
        CopyToClipboard();
    } else if ((ctrl && key == 'X') || (shifted && key == VK_DELETE)) {
        CutToClipboard();
    } else if ((ctrl && key == 'V') || (shifted && key == VK_INSERT)) {
        PasteFromClipboard();
    } else {
        EditKey(key, shift);
        return;
    }
    key = 0;
}

void TEdit::EditKey(WORD& key, TShiftState shift) {
    const bool extend = shift & ssShift;
    const int end = static_cast<int>(text_.size());
    switch (key) {
    case VK_LEFT:
        // With offsets 2 to 5 selected, plain Left goes to 2 and plain Right to 5, whichever end
        // the caret is at.
        MoveCaret(SelLength() && !extend ? SelStart() : std::max(caret_ - 1, 0), extend);
        break;
    case VK_RIGHT:
        MoveCaret(SelLength() && !extend ? SelStart() + SelLength() : std::min(caret_ + 1, end), extend);
        break;
    case VK_HOME: MoveCaret(0, extend); break;
    case VK_END: MoveCaret(end, extend); break;
    case VK_DELETE:
        // Selects the next byte by stepping the caret over it, for ClearSelection to remove.
        if (SelLength() == 0 && caret_ < end) caret_ = caret_ + 1;
        ClearSelection();
        break;
    default: return;
    }
    key = 0;
}

bool TEdit::CopyToClipboard() {
    if (SelLength() == 0 || !OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const std::string text = text_.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
    bool copied = false;
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1)) {
        if (void* bytes = GlobalLock(block)) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            copied = SetClipboardData(CF_TEXT, block) != nullptr;
        }
        // After a successful SetClipboardData the system owns the block, so it is freed only on
        // failure.
        if (!copied) GlobalFree(block);
    }
    CloseClipboard();
    return copied;
}

void TEdit::CutToClipboard() {
    if (CopyToClipboard()) ClearSelection();
}

void TEdit::PasteFromClipboard() {
    if (!OpenClipboard(nullptr)) return;
    std::optional<std::string> text;
    if (IsClipboardFormatAvailable(CF_TEXT)) {
        HANDLE block = GetClipboardData(CF_TEXT);
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            // Bounded by the block's size in case it holds no zero byte, and copied because the
            // block belongs to the clipboard once that is closed.
            text.emplace(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    if (!text) return;
    text->resize(std::min(text->size(), text->find_first_of("\r\n")));
    if (MaxLength > 0) {
        // Selected bytes are about to be replaced, so they count as room: MaxLength 10, 8 bytes of
        // text and 3 selected leave 5.
        const int room = MaxLength - static_cast<int>(text_.size()) + SelLength();
        if (room <= 0) return;
        text->resize(std::min(text->size(), static_cast<size_t>(room)));
    }
    const AnsiString pasted(*text);
    SetSelText(CharCase == ecUpperCase ? pasted.UpperCase() : CharCase == ecLowerCase ? pasted.LowerCase() : pasted);
}

// Control characters, such as the 3 that Ctrl+C sends, type nothing. The unsigned cast lets
// Cyrillic bytes, 128 and above, through where char is signed.
void TEdit::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    if (key == '\b') {
        if (SelLength() == 0 && caret_ > 0) anchor_ = caret_ - 1;
        ClearSelection();
    } else if (static_cast<unsigned char>(key) >= 32 && key != 127) {
        const int room = MaxLength > 0 ? MaxLength - static_cast<int>(text_.size()) + SelLength() : 1;
        if (room <= 0) return;
        const AnsiString typed(key);
        SetSelText(CharCase == ecUpperCase ? typed.UpperCase() : CharCase == ecLowerCase ? typed.LowerCase() : typed);
    }
}

void TEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // Focus comes first, so that DoEnter can make the system caret before MoveCaret places it.
        if (CanFocus()) SetFocus();
        MoveCaret(PositionAt(x), shift & ssShift);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TEdit::MouseMove(TShiftState shift, int x, int y) {
    if ((shift & ssLeft) && MouseCapture()) MoveCaret(PositionAt(x), true);
    TCustomControl::MouseMove(shift, x, y);
}

void TEdit::Paint() {
    TCanvas& c = *Canvas();
    TRect rect = ClientRect();
    DrawSunkenEdge(c, rect);
    c.Brush.Style = bsSolid;
    c.Brush.Color = Enabled() ? Color() : clBtnFace;
    c.FillRect(rect);
    c.Font = *Font();
    if (!Enabled()) c.Font.Color = clBtnShadow;
    const AnsiString text(text_);
    c.Brush.Style = bsClear;
    c.TextRect(rect, kInner - scroll_, kInner, text);
    if (SelLength() == 0 || !Focused()) return;  // the selection shows only with the focus
    c.Brush.Style = bsSolid;
    c.Brush.Color = clHighlight;
    c.Font.Color = clHighlightText;
    const int left = std::max(TextX(SelStart()), rect.Left);
    const int right = std::min(TextX(SelStart() + SelLength()), rect.Right);
    // Redraws the selected bytes from their own pen position, so they land on the plain text
    // already drawn.
    c.TextRect({left, rect.Top, right, rect.Bottom}, TextX(SelStart()), kInner, SelText());
}
