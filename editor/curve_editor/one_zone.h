#pragma once
// vOneZ: one zone of the sample or curve an editor shows, as draggable lines on its chart.
// A wave zone has a start, a loop and an end line in seconds; a curve zone a start line (the
// zone's loop point) and an end line in the curve's X units times the series' X scale. The
// lines are kept in order while dragged and every move is written back into the zone.
//
// Threads: the UI thread only.
#include <cstdint>
#include <memory>

#include "controls/charts/v_color_line_tool.h"
#include "foundation/named_object.h"

class TfrmCurveEd;
class vCZone;
class vWaveZone;

// Owns one chart tool.
class vChartToolHolder {
public:
    vChartToolHolder(const AnsiString& holderName, vColorLineTool* owned) : name(holderName), tool(owned) {}
    AnsiString name;
    std::unique_ptr<vColorLineTool> tool;
};

class vOneZ : public vNamedObject {
public:
    explicit vOneZ(TfrmCurveEd* owner) : editor(owner) {}

    void CreateLines(double start, double end);
    void SetLineValues(double start, double loop, double end);
    // In model units; write stores the change in the zone (TfrmCurveEd::WriteZoneBounds) and
    // marks the instrument changed (a wave zone's move held back, once it is written).
    void SetStart(bool write, double x);
    void SetEnd(bool write, double x);
    void SetLoop(bool write, double x);
    void CenterLoop();
    void LineDragged(TObject* line);
    void BindWaveZone(vWaveZone* zone);
    void BindCurveZone(vCZone* zone);
    void ReloadCurveBounds();
    void SetLoopType(int type, bool write);
    void SetZoneEnabled(int value, bool write);
    void SetNextZone(int value, bool write);
    bool IsSustainLoop();
    void SetSustainLoop(bool value, bool write);
    void RefreshCaption();
    void SetSelected(bool selected);
    // The zone of that id (-1: this one's) in the bound sample or curve, or null.
    vWaveZone* GetWaveZone(int zoneId = -1);
    vCZone* GetCurveZone();

    // The lines in model units: the smaller and larger of start and end, the loop point.
    double GetLow() const;
    double GetHigh() const;
    double GetLoop() const;
    bool LoopShown() const;

    int zoneId = -1;
    TfrmCurveEd* editor;
    std::unique_ptr<vChartToolHolder> startLine, loopLine, endLine;
    AnsiString text2;

private:
    // The instrument marked changed, the zones checked again at idle, when the change is written;
    // else the Save button looked at again.
    void MarkChanged(bool written);
    vColorLineTool* MakeLine(const char* holderName, double value, std::unique_ptr<vChartToolHolder>& holder);
    double Margin() const;
    double Scale() const;
    int Rate() const;
};
