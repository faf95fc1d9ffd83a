#pragma once
// TChartExt: the library's chart control. So far it carries the range to which moved point
// values are held and the paint lock; its mouse and keyboard layer comes on top of this.
//
// Threads: the UI thread only.
#include "platform/chart/chart.h"

class TChartExt : public TChart {
public:
    using TChart::TChart;
    AnsiString ClassName() const override { return "TChartExt"; }
    // The range to which DoMovePoint holds moved Y values.
    double MovePointMin = 0.0;
    double MovePointMax = 1.0;
    // While not 0, Paint draws nothing; callers raise it around bulk changes.
    int PaintLock = 0;

protected:
    void Paint() override {
        if (PaintLock == 0) TChart::Paint();
    }
};
