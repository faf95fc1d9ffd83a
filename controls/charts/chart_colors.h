#pragma once
// Switching a chart and its series to black and white and back: the records remember the
// colours, the switch forces black, white and light grey.
//
// Threads: the UI thread (the chart's).
#include <cstdint>
#include <vector>

#include "platform/chart/chart.h"

// The colours of one axis.
struct AXISCOLORREMEMBER {
    TColor labelsFont = 0;
    TColor axisLine = 0;
    TColor grid = 0;
    TColor minorGrid = 0;
    TColor minorTicks = 0;
    TColor ticks = 0;
    TColor innerTicks = 0;
    TColor titleFont = 0;

    void GetColors(TChartAxis* axis);
    void RestColors(TChartAxis* axis);
    // Everything black except the grid, light grey; the record is not used.
    void ForceBWColors(TChartAxis* axis);
};

// A series whose line pen gets its own width in black and white.
struct SERIESMODIFIER {
    AnsiString name;         // the series' Name
    int32_t bwWidth = 1;     // the line pen width in black and white
    int32_t savedWidth = 1;  // the width before the switch
    uint8_t skip = 0;        // set: the entry is ignored
};

// The colours of one chart and its series.
struct CHARTCOLORS {
    static constexpr int kSeries = 20;
    static constexpr int kModifiers = 20;

    int32_t bevel = 0;
    TColor titleFont = 0;
    TColor titleBrush = 0;
    TColor titleFrame = 0;
    TColor foot = 0;
    TColor title = 0;
    int32_t gradientShown = 0;
    int32_t titleBrushStyle = 0;
    int32_t footBrushStyle = 0;
    TColor chart = 0;
    TColor seriesColors[kSeries] = {};
    TColor labelBackColors[kSeries] = {};
    TColor labelFontColors[kSeries] = {};
    AXISCOLORREMEMBER bottomAxis, leftAxis, rightAxis, topAxis;
    SERIESMODIFIER modifiers[kModifiers];
    int32_t modifierCount = 0;

    void GetColors(TChart* chart);
    void RestColors(TChart* chart);
    // Black and white; nothing is stored (call GetColors first to be able to go back).
    void ForceBWColors(TChart* chart);
    // Each returns the chart's series count.
    int GetSeries(TChart* chart);
    int RestSeries(TChart* chart);
    int CreateSeriesBW(TChart* chart);
    // The first of the modifierCount entries named exactly name, or -1.
    int FindModif(const AnsiString& name) const;

private:
    // The colours of series from the 21st on, so that any chart goes back as it was.
    struct SeriesColours {
        TColor series, labelBack, labelFont;
    };
    std::vector<SeriesColours> moreSeries_;
    int remembered_ = 0;
};
