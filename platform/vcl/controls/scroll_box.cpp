/*
 * Scrolls a container by moving its child controls, so their Left and Top hold scrolled places.
 */
#include "scroll_box.h"

#include <algorithm>

int TControlScrollBar::MaxPosition() const {
    int extent = 0;
    for (int i = 0; i < box_.ControlCount(); ++i) {
        const TControl* c = box_.Controls(i);
        if (!c->Visible()) continue;
        extent = std::max(extent, horizontal_ ? c->Left() + c->Width() : c->Top() + c->Height());
    }
    const int client = horizontal_ ? box_.ClientWidth() : box_.ClientHeight();
    // Children already sit position_ pixels back, so it is added again: a bottom edge now at 250,
    // scrolled by 50 in a client height of 100, gives 200.
    return std::max(extent + position_ - client, 0);
}

void TControlScrollBar::SetPosition(int position) {
    position = std::clamp(position, 0, MaxPosition());
    const int delta = position - position_;
    if (delta == 0) return;
    position_ = position;
    // Hidden children move too, though MaxPosition skips them, so they are in place when shown.
    for (int i = 0; i < box_.ControlCount(); ++i) {
        TControl* c = box_.Controls(i);
        if (horizontal_) c->SetLeft(c->Left() - delta);
        else c->SetTop(c->Top() - delta);
    }
    box_.Invalidate();
}

TScrollBox::TScrollBox(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle |= csOpaque;
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
}
