#pragma once
// TImage: a picture shown at the top-left of a graphic control. Controls that draw from
// pictures (knob strips, button faces) refer to images placed on their form.
//
// Threads: the UI thread only.
#include "platform/vcl/controls/controls.h"
#include "graphics.h"

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    AnsiString ClassName() const override { return "TImage"; }

    // A change of the picture repaints the control.
    TPicture* Picture() { return &picture_; }
    // The picture's graphic is drawn leaving out its transparent colour.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

protected:
    void Paint() override;

private:
    void PictureChanged();

    TPicture picture_;
    bool transparent_ = false;
};
