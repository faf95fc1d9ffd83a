/*
 * Lays tool buttons side by side on a bar and paints both as plain faces. A button that gets a bar
 * as its parent, or is shown or hidden there, calls the bar's Arrange. The bar keeps no list of
 * its own but picks the tool buttons out of its child controls each time.
 */
#include "comctrls.h"

#include "control_parts.h"
#include "panel.h"

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

void TToolButton::SetParent(TWinControl* parent) {
    // The base call comes first, so that the bar already counts the button when it arranges.
    TGraphicControl::SetParent(parent);
    if (auto* bar = dynamic_cast<TToolBar*>(parent)) bar->Arrange();
}

void TToolButton::SetVisible(bool visible) {
    TGraphicControl::SetVisible(visible);
    if (auto* bar = dynamic_cast<TToolBar*>(Parent())) bar->Arrange();
}

void TToolButton::Paint() {
    TCanvas& c = *Canvas();
    TRect face = ClientRect();
    Frame3D(c, face, clBtnHighlight, clBtnShadow, 1);
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(face);
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
    ControlStyle |= csOpaque;
    SetBounds(0, 0, 150, 29);
}

int TToolBar::ButtonCount() const {
    int count = 0;
    for (int i = 0; i < ControlCount(); ++i) count += dynamic_cast<TToolButton*>(Controls(i)) ? 1 : 0;
    return count;
}

// The index counts tool buttons alone, skipping other children; past the end the result is null.
TToolButton* TToolBar::Buttons(int index) const {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TToolButton*>(Controls(i)); button && index-- == 0) return button;
    return nullptr;
}

void TToolBar::Arrange() {
    int x = 0;
    for (int i = 0; i < ButtonCount(); ++i) {
        TToolButton* button = Buttons(i);
        // Widths 23, 40 (hidden) and 23 give left edges 0 and 23 for the two visible buttons.
        if (!button->Visible()) continue;
        button->SetBounds(x, 0, button->Width(), button->Height());
        x += button->Width();
    }
}

void TToolBar::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
}
