#pragma once
// The extended chart that the test plug-in's editor shows, built the same way by the test that
// drags it: 400 x 300, no title and no axis labels (so that its layout does not depend on the
// fonts), the bottom axis from 0 to 10 with a solid red band from 4 to 6.
#include "controls/charts/chart_ext.h"
#include "platform/chart/chart_tools.h"

namespace chart_test {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr TColor kBandColor = clRed;
constexpr double kBandStart = 4;
constexpr double kBandEnd = 6;

inline void BuildChart(TChartExt& chart) {
    chart.BeginLoading();
    chart.SetBounds(0, 0, kWidth, kHeight);
    chart.Title.Visible = false;
    chart.SetColor(clWhite);
    chart.BottomAxis()->Labels = false;
    chart.LeftAxis()->Labels = false;
    chart.BottomAxis()->SetMinMax(0, 10);
    chart.LeftAxis()->SetMinMax(0, 100);
    auto* band = new TColorBandTool(&chart);
    band->SetParentChart(&chart);
    band->Axis = chart.BottomAxis();
    band->StartValue = kBandStart;
    band->EndValue = kBandEnd;
    band->Color = kBandColor;
    chart.EndLoading();
}

}  // namespace chart_test
