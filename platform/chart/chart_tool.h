#pragma once
// TTeeCustomTool: the base of the chart's tools. A tool draws before or after the series and
// hears the chart's mouse events before the chart handles them itself.
//
// Threads: the UI thread only.
#include "platform/vcl/controls/controls.h"

class TCustomChart;

enum TChartToolEvent { cteBeforeDrawSeries, cteAfterDraw };
enum TChartMouseEvent { cmeDown, cmeMove, cmeUp };

class TTeeCustomTool : public TComponent {
public:
    explicit TTeeCustomTool(TComponent* owner) : TComponent(owner) {}
    // Leaves its chart first.
    ~TTeeCustomTool() override;
    AnsiString ClassName() const override { return "TTeeCustomTool"; }

    TCustomChart* ParentChart() const { return chart_; }
    // Leaves the old chart's tool list and joins the end of the new one's.
    void SetParentChart(TCustomChart* chart);
    bool Active = true;

    // Drawing: cteBeforeDrawSeries for tools drawn behind the series, cteAfterDraw otherwise.
    virtual void ChartEvent(TChartToolEvent event) { (void)event; }
    virtual void ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) {
        (void)event, (void)button, (void)shift, (void)x, (void)y;
    }
    // Whether the tool draws before the series.
    virtual bool DrawsBehind() const { return false; }

protected:
    void Repaint();

private:
    friend class TCustomChart;
    TCustomChart* chart_ = nullptr;
};
