/*
 * Implements a text label, a check box, a captioned frame and a group of radio buttons built on
 * that frame. Setters store the value and ask for a repaint, and the Paint methods draw everything
 * from that stored state. The label also resizes itself when its text or font changes. In the
 * check box a user's click and an assignment from code meet in SetChecked, while the radio group
 * notes in MouseDown whether a row was hit and lets Click fire only then.
 */
#include "stdctrls.h"

#include "control_parts.h"
#include "panel.h"

namespace {
constexpr int kCheckMarkSize = 13;  // the check box's and the radio button's mark
constexpr int kRadioRow = 20;       // a radio group's row height
constexpr int kGroupInset = 2;      // the group box's frame

void PrepareText(TCanvas& c, TControl& control) {
    c.Font = *control.Font();
    // A clear brush lets the text stand on what is already painted instead of filling a box behind
    // it.
    c.Brush.Style = bsClear;
}
}  // namespace

// ---- TLabel ----

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    ParentColor = true;
    AutoSize = true;
    SetBounds(0, 0, 65, 17);
    // Measured with the font that changed: asking Font() here, while it copies the
    // parent's font, would take the copy for a change of the label's own.
    Font()->OnChange = [this](TObject* font) { FitTo(*static_cast<TFont*>(font)); };
}

void TLabel::PublishProperties(std::vector<PPropInfo>& list) const {
    TGraphicControl::PublishProperties(list);
    list.push_back(CaptionPropInfo<TLabel>());
}

void TLabel::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    // An opaque control promises to fill its whole area; a transparent label skips that fill in
    // Paint, so the flag and transparent_ have to change together.
    if (transparent) ControlStyle &= ~csOpaque;
    else ControlStyle |= csOpaque;
    Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
    AutoSize = autoSize;
    AdjustBounds();
}

void TLabel::AdjustBounds() { FitTo(*Font()); }

// Takes the font as a parameter so that the font's change handler can pass the one that changed.
// For a right-justified label at left 10 and 65 wide, a text 40 wide gives a left of 10 + 65 - 40
// = 35. The size is left alone without AutoSize.
void TLabel::FitTo(const TFont& font) {
    if (!AutoSize) return;
    const SIZE size = MeasureText(font, caption_);
    // A right-justified label keeps its right edge.
    const int left = alignment_ == taRightJustify ? Left() + Width() - size.cx : Left();
    SetBounds(left, Top(), size.cx, size.cy);
}

void TLabel::Paint() {
    TCanvas& c = *Canvas();
    if (!transparent_) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = Color();
        c.FillRect(ClientRect());
    }
    PrepareText(c, *this);
    const int width = c.TextWidth(caption_);
    const int x = alignment_ == taLeftJustify ? 0 : alignment_ == taRightJustify ? Width() - width : (Width() - width) / 2;
    c.TextRect(ClientRect(), x, 0, caption_);
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
    TabStop = true;
    ControlStyle |= csOpaque;
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomControl::PublishProperties(list);
    list.push_back(CaptionPropInfo<TCheckBox>());
    // The list keeps a pointer to this entry, so it is static and outlives the call.
    static const TPropInfo checked{
        "Checked", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TCheckBox*>(o)->Checked()); },
        [](TObject* o, const AnsiString& v) { static_cast<TCheckBox*>(o)->SetChecked(TextBool(v)); }};
    list.push_back(&checked);
}

// The click event fires on every real change, from code as well, and after checked_ is stored so
// that a handler reads the new state. It calls the inherited Click by name, because this class's
// own Click would toggle the box back.
void TCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Invalidate();
    TCustomControl::Click();
}

void TCheckBox::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    Invalidate();
}

// Fires no event itself: SetChecked does so once the state has changed.
void TCheckBox::Click() { SetChecked(!checked_); }

void TCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && CanFocus()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCheckBox::KeyPress(char& key) {
    // Handlers see the key first, and one that replaces the space keeps the box from toggling.
    TCustomControl::KeyPress(key);
    if (key == ' ') SetChecked(!checked_);
}

void TCheckBox::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    // Centres the mark vertically: at a height of 17 it starts at (17 - 13) / 2 = 2.
    const int top = (Height() - kCheckMarkSize) / 2;
    TRect box{0, top, kCheckMarkSize, top + kCheckMarkSize};
    DrawSunkenEdge(c, box);
    c.Brush.Color = Enabled() ? clWindow : clBtnFace;
    c.FillRect(box);
    if (checked_) {
        // The tick: three pixels thick, from the left middle down and up to the right.
        c.Pen.Color = Enabled() ? clWindowText : clBtnShadow;
        c.Pen.Width = 1;
        for (int i = 0; i < 3; ++i) {
            c.MoveTo(box.Left + 2, box.Top + 4 + i);
            c.LineTo(box.Left + 4, box.Top + 6 + i);
            c.LineTo(box.Left + 8, box.Top + 2 + i);
        }
    }
    PrepareText(c, *this);
    if (!Enabled()) c.Font.Color = clBtnShadow;
    c.TextOut(kCheckMarkSize + 4, (Height() - c.TextHeight(caption_)) / 2, caption_);
}

// ---- TGroupBox ----

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle |= csOpaque;
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomControl::PublishProperties(list);
    list.push_back(CaptionPropInfo<TGroupBox>());
}

void TGroupBox::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    Invalidate();
}

void TGroupBox::AdjustClientRect(TRect& rect) const {
    // Font() follows the parent's font, which is why it is not const.
    const int top = MeasureText(*const_cast<TGroupBox*>(this)->Font(), "Wg").cy;
    rect = {rect.Left + kGroupInset, rect.Top + top, rect.Right - kGroupInset, rect.Bottom - kGroupInset};
}

void TGroupBox::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    c.Font = *Font();
    const int textHeight = c.TextHeight("Wg");
    // An etched frame through the middle of the caption's line.
    TRect frame{0, textHeight / 2, Width(), Height()};
    Frame3D(c, frame, clBtnShadow, clBtnHighlight, 1);
    c.Pen.Color = clBtnHighlight;
    c.MoveTo(1, frame.Top + 1);
    c.LineTo(Width() - 2, frame.Top + 1);
    c.MoveTo(1, frame.Top + 1);
    c.LineTo(1, Height() - 2);
    if (caption_.IsEmpty()) return;
    // The solid brush fills behind the caption in the face colour, which breaks the frame line
    // where the text crosses it.
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.TextOut(8, 0, caption_);
}

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner) {
    TabStop = true;
    items_.OnChange = [this](TObject*) {
        // Removing rows can leave the index past the end; it then falls back to no choice. An
        // index that still fits is kept, whichever text now stands there.
        if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
        Invalidate();
    };
}

// An index outside the list means no choice, -1. No click event is fired here; that is left to
// Click after a mouse hit.
void TRadioGroup::SetItemIndex(int index) {
    if (index < 0 || index >= items_.Count()) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Invalidate();
}

// Painting and hit testing both use this rectangle, so a row is chosen exactly where it is drawn.
// Rows follow each other by kRadioRow: row 2 starts 40 pixels below the top of the inner area.
TRect TRadioGroup::ItemRect(int index) const {
    TRect client = ClientRect();
    AdjustClientRect(client);
    const int top = client.Top + index * kRadioRow;
    return {client.Left + 6, top, client.Right, top + kRadioRow};
}

void TRadioGroup::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Cleared on each press, so an earlier hit cannot count for this one. It is set for a hit on
    // the row already chosen too, so that click also reaches the handler.
    chose_ = false;
    if (button == mbLeft && Enabled()) {
        for (int i = 0; i < items_.Count(); ++i) {
            const TRect r = ItemRect(i);
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
                SetItemIndex(i);
                chose_ = true;
            }
        }
    }
    TGroupBox::MouseDown(button, shift, x, y);
}

void TRadioGroup::Click() {
    // A click on the caption or on empty space leaves chose_ false and is swallowed. The flag is
    // used up here, so one hit gives at most one event.
    if (chose_) TGroupBox::Click();
    chose_ = false;
}

void TRadioGroup::Paint() {
    TGroupBox::Paint();
    TCanvas& c = *Canvas();
    for (int i = 0; i < items_.Count(); ++i) {
        const TRect r = ItemRect(i);
        const int top = r.Top + (kRadioRow - kCheckMarkSize) / 2;
        c.Pen.Color = clBtnShadow;
        // Set again for each row, because PrepareText leaves the brush clear after the previous
        // row's text and the circle would not be filled.
        c.Brush.Style = bsSolid;
        c.Brush.Color = clWindow;
        c.Ellipse(r.Left, top, r.Left + kCheckMarkSize - 1, top + kCheckMarkSize - 1);
        if (i == itemIndex_) {
            c.Pen.Color = clWindowText;
            c.Brush.Color = clWindowText;
            // The circle spans 12 pixels and the dot runs from 4 to 8 within it, which leaves 4 on
            // every side.
            c.Ellipse(r.Left + 4, top + 4, r.Left + 8, top + 8);
        }
        PrepareText(c, *this);
        c.TextOut(r.Left + kCheckMarkSize + 4, r.Top + (kRadioRow - c.TextHeight(items_.Strings(i))) / 2, items_.Strings(i));
    }
}
