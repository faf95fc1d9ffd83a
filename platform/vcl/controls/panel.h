#pragma once
// TCustomPanel and TPanel: a windowed container with a border and up to two bevels, its face
// in Color and a caption in the middle.
#include <algorithm>

#include "controls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// Draws width nested frames just inside rect, the top and left edges in top and the bottom and
// right edges in bottom, then shrinks rect by width on every side.
void Frame3D(TCanvas& canvas, TRect& rect, TColor top, TColor bottom, int width);

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);
    AnsiString ClassName() const override { return "TCustomPanel"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    TPanelBevel BevelOuter() const { return bevelOuter_; }
    TPanelBevel BevelInner() const { return bevelInner_; }
    int BevelWidth() const { return bevelWidth_; }
    int BorderWidth() const { return borderWidth_; }
    void SetBevelOuter(TPanelBevel b) { bevelOuter_ = b, Changed(); }
    void SetBevelInner(TPanelBevel b) { bevelInner_ = b, Changed(); }
    void SetBevelWidth(int w) { bevelWidth_ = std::max(w, 1), Changed(); }
    void SetBorderWidth(int w) { borderWidth_ = std::max(w, 0), Changed(); }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    // bsSingle: a sunken edge, 2 pixels with Ctl3D, else 1, outside the bevels.
    void SetBorderStyle(TBorderStyle style) { borderStyle_ = style, Changed(); }
    AnsiString Caption;
    // Where the caption sits on the line through the middle of the face.
    TAlignment Alignment = taCenter;

protected:
    void Paint() override;
    void AdjustClientRect(TRect& rect) const override;

private:
    void Changed();
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    int EdgeWidth() const { return borderStyle_ == bsSingle ? (Ctl3D ? 2 : 1) : 0; }
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
    AnsiString ClassName() const override { return "TPanel"; }
};
