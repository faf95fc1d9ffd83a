#pragma once
// Gradients of chart panels, shapes, bands and annotations: two or three colours (the middle
// one at Balance %), in one of the directions the chart offers, and translucent fills.
#include "platform/vcl/graphics/graphics.h"

enum TGradientDirection { gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft, gdFromCenter, gdRadial };

class TChartGradient : public TPersistent {
public:
    AnsiString ClassName() const override { return "TChartGradient"; }
    void Assign(const TPersistent* source) override;
    void PublishProperties(std::vector<PPropInfo>& list) const override;
    bool Visible = false;
    TGradientDirection Direction = gdTopBottom;
    TColor StartColor = clWhite;
    TColor MidColor = clNone;  // clNone: two colours only
    TColor EndColor = clYellow();
    int Balance = 50;

    // Fills rect on the canvas's DC; with a transparency T (percent) the gradient covers what
    // is there at (100 - T) % opacity.
    void Draw(TCanvas& canvas, const TRect& rect, int transparency = 0) const;

private:
    static constexpr TColor clYellow() { return 0x00FFFF; }
};

// Fills rect with colour at (100 - transparency) % opacity over what is there.
void FillBlended(TCanvas& canvas, const TRect& rect, TColor color, int transparency);
