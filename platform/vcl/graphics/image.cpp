/*
 * Draws a picture on a control and sends both picture and transparency changes through
 * PictureChanged, so that a replaced bitmap also takes on the current flag before the repaint.
 */
#include "image.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
    picture_.OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    PictureChanged();
}

void TImage::PictureChanged() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(picture_.Graphic())) bitmap->Transparent = transparent_;
    Invalidate();
}

void TImage::Paint() {
    if (TGraphic* graphic = picture_.Graphic()) Canvas()->Draw(0, 0, *graphic);
}
