/*
 * Runs and draws a button that can stay down within a group. A left press sets held_ and inside_,
 * mouse moves update inside_, and the release clears held_; Paint combines these with down_
 * through Pressed(). The toggle itself happens in Click, which the base class's mouse handling
 * raises before it calls MouseUp. A group has no object of its own: buttons carry their own group
 * index and AllowAllUp, and changes walk the parent's controls to keep the others in step.
 */
#include "buttons.h"

#include "control_parts.h"
#include "panel.h"
#include "platform/vcl/graphics/disabled_picture.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Every press is a click: the second of a quick pair is not taken as a double click.
    ControlStyle = (ControlStyle | csOpaque) & ~csDoubleClicks;
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::PublishProperties(std::vector<PPropInfo>& list) const {
    TGraphicControl::PublishProperties(list);
    list.push_back(CaptionPropInfo<TSpeedButton>());
}

void TSpeedButton::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    Invalidate();
}

// Calls f on the siblings of the same group, never on this button. Group 0 means no group, and
// without a parent there are no siblings to walk.
template <typename F>
void TSpeedButton::ForEachInGroup(F f) {
    if (groupIndex_ == 0 || !Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
        if (other && other != this && other->groupIndex_ == groupIndex_) f(*other);
    }
}

void TSpeedButton::SetGroupIndex(int index) {
    groupIndex_ = index;
    if (index == 0) {
        // groupIndex_ is already 0 here, so the rule in SetDown that keeps one button down does
        // not stop this one from coming up.
        SetDown(false);
        return;
    }
    // Writes down_ of the others directly: SetDown(false) would refuse to raise a button whose
    // allowAllUp_ is false.
    if (down_) ForEachInGroup([](TSpeedButton& other) {
        if (other.down_) other.down_ = false, other.Invalidate();
    });
}

void TSpeedButton::SetAllowAllUp(bool allow) {
    allowAllUp_ = allow;
    ForEachInGroup([allow](TSpeedButton& other) { other.allowAllUp_ = allow; });
}

void TSpeedButton::SetDown(bool down) {
    if (groupIndex_ == 0) down = false;
    if (down == down_) return;
    // Clicking the button that is down asks for SetDown(false) and ends here, so it stays down.
    if (down_ && !allowAllUp_ && groupIndex_ != 0) return;  // the group keeps one down
    down_ = down;
    if (down) ForEachInGroup([](TSpeedButton& other) {
        if (other.down_) other.down_ = false, other.Invalidate();
    });
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && Enabled()) {
        held_ = inside_ = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    if (held_) {
        const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
        if (inside != inside_) inside_ = inside, Invalidate();
    }
    TGraphicControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && held_) {
        // inside_ may keep its old value, since it counts only together with held_.
        held_ = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::Click() {
    // Toggles first, so that an OnClick handler already sees the new Down().
    if (groupIndex_ != 0) SetDown(!down_);
    TGraphicControl::Click();
}

void TSpeedButton::Paint() {
    TCanvas& c = *Canvas();
    TRect face = ClientRect();
    const bool pressed = Pressed();
    if (pressed) Frame3D(c, face, clBtnShadow, clBtnHighlight, 1);
    else Frame3D(c, face, clBtnHighlight, clBtnShadow, 1);
    c.Brush.Style = bsSolid;
    // A button that stays down shows a lighter face, as the classic scheme draws it.
    c.Brush.Color = down_ && !(held_ && inside_) ? clBtnHighlight : Color();
    c.FillRect(face);
    // A pressed button moves its picture and text one pixel right and down. A 16 pixel glyph on a
    // 23 pixel wide button starts at (23 - 16) / 2 = 3, or at 4 when pressed.
    const int shift = pressed ? 1 : 0;
    if (Glyph) {
        const int x = (Width() - Glyph->Width()) / 2 + shift, y = (Height() - Glyph->Height()) / 2 + shift;
        if (Enabled()) c.Draw(x, y, *Glyph);
        else DrawDisabledBitmap(c, x, y, *Glyph);
    }
    c.Font = *Font();
    if (!Enabled()) c.Font.Color = clBtnShadow;
    // The caption is drawn over the glyph, and a solid brush would fill the text's background and
    // hide it.
    c.Brush.Style = bsClear;
    const int x = (Width() - c.TextWidth(caption_)) / 2 + shift;
    const int y = (Height() - c.TextHeight(caption_)) / 2 + shift;
    c.TextRect(face, x, y, caption_);
}
