#pragma once
// TfrmCurveEd: the chart window docked in the main form in two uses. In curve mode it shows
// and edits a breakpoint curve of a profile: its points (added, dragged, deleted, drawn
// freehand) and its sustain and loop zones. In wave mode it shows a sample, mono or stereo,
// with its zones (start, loop point and end lines), the position cursor and the selection
// cursors that the wave commands use. Both have the beat grid, scroll and zoom of the time
// axis and eight play pointers whose places the main form gives.
//
// The curve's X and Y arrays are the series' borrowed value lists, so point edits change the
// curve in place; the curve publishes its points for the voices when a press that edited them
// ends (and again at every UpdateCurveZones). Zone lines write the zones at once, each field
// whole; while another thread holds the sample reads' gate the bounds they were moved to are
// held (vHeldZoneWrites), apart from the lines, until the next idle pass, the user's next input
// or the editor's close writes them (curve_zones.cpp).
//
// Threads: the UI thread only, but for WriteHeldZones in the editor's closing sequence.
#include <functional>

#include "controls/charts/fast_pointers.h"
#include "foundation/dual_list.h"
#include "held_zone_writes.h"
#include "one_zone.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"

class TAnnotationTool;
class TChartAxis;
class TChartExt;
class TChartSeries;
class TColorBandTool;
class TColorLineTool;
class TDragPointTool;
class TFSeries;
class TImage;
class TPanel;
class vMainCoreLink;
class vParamCurve;
class vSample;
class vSampleChartSource;

// A popup menu built from a separated list of captions; its items are copied into a menu
// item's submenu.
class SoftPopupMenu {
public:
    explicit SoftPopupMenu(TComponent* owner);
    void Build(const AnsiString& list, bool clear, const AnsiString& separator, TNotifyEvent onClick);
    void CopyTo(TMenuItem* item, bool clear);
    TPopupMenu* menu;
    AnsiString qx;  // an item with this caption is ticked
};

class TfrmCurveEd : public TForm {
public:
    explicit TfrmCurveEd(TComponent* AOwner);
    ~TfrmCurveEd() override;
    AnsiString ClassName() const override { return "TfrmCurveEd"; }

    // The two uses of the form.
    void PrepareCurveMode();
    void PrepareWaveMode();
    bool WaveMode() const { return waveMode; }
    // Eight pointers on the chart's redrawer, ids 0..7; refresh is called by RefreshPlayPointers.
    void SetupPlayPointers(TFastPtrPositionEvent position, TFastPtrDrawEvent draw,
                           std::function<void(TChartExt*)> refresh);
    void RefreshPlayPointers();

    // Binding. Exceptions while binding are swallowed; the chart repaints once.
    void SetWave(const AnsiString& caption, vSample* sample);
    void SetCurve(const AnsiString& caption, vParamCurve* curve, bool resetView);
    void BindCurveLists(bool bind);
    void SetValueRange(double minimum, double maximum);
    void ResetView();
    // Seconds per beat (0: no beat grid); the curve's X scale follows it.
    void SetBeatLength(double seconds);
    double BeatLength() const { return beatLength; }

    // Cursors, in frames of the bound sample. The position cursor is a place before a frame,
    // read back at most at the wave's end (the place after its last frame).
    void SetPositionCursor(int frame);
    int GetPositionCursor();
    void SetSelection(int a, int b);
    void GetSelection(int& from, int& to);
    void ShowCursors(bool show);
    void SetCursorAt(bool first, double x);

    // Zones (curve_zones.cpp). What needs the sample reads' gate is done when the gate is free,
    // else by the next idle pass (RetryGatedWork): the editor's passes never wait for it. A
    // rebuild writes the moves held back first.
    void RebuildZones();
    void RefreshZones();
    // Idle: the zones' refresh and the zone lines' writes the gate held back, and the wave drawn
    // again where its data could not be read.
    void RetryGatedWork();
    // A zone line of the shown sample moved: written into the zone now when the gate is free,
    // else held until it is (RetryGatedWork, WriteHeldZones). True when it was written now.
    bool WriteZoneBounds(int32_t zoneId, const vHeldZoneWrites::vBounds& moved);
    // The moves held back written into their own samples' zones; with wait, waiting for the gate
    // (the user's input before any command, the editor's close), else only when it is free.
    // True when none is held back any more.
    bool WriteHeldZones(bool wait);
    bool ZonesUnwritten() const { return !heldZones_.Empty(); }
    // Drops, unwritten, the moves held for samples that go; true when there was one.
    bool ForgetHeldZones(const std::function<bool(const vSample*)>& gone) { return heldZones_.Forget(gone); }
    // Whether a zone line is being dragged.
    bool ZoneLineDragged() const;
    // Idle: the curve's whole zone follows its last point, the zones are checked again.
    void UpdateCurveZones();
    void ReloadZoneBounds();
    void SetShownCurveZones(bool showZone2, bool showZone3);
    // The active zone's id; -1 without one.
    int ActiveZoneId() const { return Zones[ActiveZone] ? Zones[ActiveZone]->zoneId : -1; }
    // The first series' X scale and its value axis (the curve's, in curve mode).
    double CurveXScale() const;
    TChartAxis* ValueAxis() const { return Axis1; }
    void SelectZone(int index);
    void SelectZoneById(int id);
    void DeleteZone(const AnsiString& name);
    AnsiString GetActiveZoneName();
    void CreateZoneFromCursors();
    void AddWaveZone(const AnsiString& name, int id, double start, double loop, double end);
    void AddCurveZone(const AnsiString& name, int id, double start, double end);
    AnsiString GetNextZoneList(bool excludeActive);
    AnsiString GetLoopTypeList();
    void PreparePopup();
    // A command of the editor's menu: it runs only while what the menu was opened on stands.
    TNotifyEvent MenuCommand(TNotifyEvent command);

    // Handlers.
    void chCurvesAllowScroll(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll);
    void chCurvesUndoZoom(TObject* Sender);
    void chCurvesZoom(TObject* Sender);
    void chCurvesBeforeZoom(TObject* Sender, bool& allow);
    void chCurvesBeforeDrawAxes(TObject* Sender);
    void chCurvesMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void chCurvesMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void chCurvesMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void chCurvesDblClickChart(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void chCurvesMovePoint(TObject* Sender, TChartSeries* ActiveSeries, int X, int Y, bool& processed,
                           int& prevActSerIndex1);
    void ctDragPointDragPointToolDoAddEvent(TDragPointTool* Sender, double& newXValue, bool& allowAdd,
                                            TChartSeries* Series, double& newYValue);
    void ctDragPointDragPointToolDoDragEvent(TDragPointTool* Sender, int dragedPointIndex, bool& allowDrag,
                                             TChartSeries* Series, double& newYValue, double& newXValue);
    void ctDragPointDragPointToolDoDeleteEvent(TDragPointTool* Sender, int index, bool& allowDelete,
                                               TChartSeries* Series);
    void popmOnChannelsPopup(TObject* Sender);
    void miCutClick(TObject* Sender);
    void miCopyClick(TObject* Sender);
    void miPasteClick(TObject* Sender);
    void miShowHiddenCursorsClick(TObject* Sender);
    void miCreateZoneClick(TObject* Sender);
    void miCursorfromZoneClick(TObject* Sender);
    void miSelectZoneClick(TObject* Sender);
    void miDelZoneClick(TObject* Sender);
    void miLoopIsSustainClick(TObject* Sender);
    void NextZoneItemClick(TObject* Sender);
    void LoopTypeItemClick(TObject* Sender);

    // Components.
    TPanel* Panel1;
    TChartExt* chCurves;
    TImage* imgBottomPointer;
    TAnnotationTool* ctParamHint;
    TColorLineTool *ctCursor1, *ctCursor2, *ctCursor0, *ctZerro1, *ctZerro2, *ctMax1, *ctMin1;
    TDragPointTool* ctDragPoint;
    TColorBandTool *ctBand1, *ctBand2;
    TPopupMenu* popmOnChannels;
    TMenuItem *miCut, *miCopy, *miPaste, *miShowHiddenCursors, *miCreateZone, *miCursorfromZone, *miSelectZone,
        *miDelZone, *miSetNextZone, *miSetLoopType, *miLoopIsSustain;

    // State.
    bool waveMode = false;
    TFSeries* Series1 = nullptr;
    TFSeries* Series2 = nullptr;
    TChartAxis* Axis1 = nullptr;
    TChartAxis* Axis2 = nullptr;
    vParamCurve* Curve = nullptr;
    vSample* Sample = nullptr;
    // The link to the main form (not owned).
    vMainCoreLink* Core = nullptr;
    double beatLength = 0;
    double minScrollBottom = 0.001, minScrollVert = 0.001;
    bool showZone2 = false, showZone3 = false;
    vDualList<vOneZ> Zones;
    // The zones' refresh the gate held back, for the next idle pass.
    bool ZonesUnrefreshed = false;
    int downX = 0, downY = 0, selectX = 0, selectY = 0;
    double valueMin = 0, valueMax = 0;
    int ActiveZone = -1;
    SoftPopupMenu* softMenu1;
    SoftPopupMenu* softMenu2;
    std::function<void(TChartExt*)> OnRefreshPointers;
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnChartMouseDown;
    std::function<void(TMenuItem* item)> OnEditCommand;
    std::function<void()> OnFocusRequest;
    bool rangeSelect = false;

protected:
    void Dispatch(TMessage& message) override;

private:
    void FreeAxes();
    TChartAxis* SetupCustomAxis(double startPercent, double endPercent);
    TFSeries* MakeSeries(TChartAxis* axis, TColor color, int pointerSize);
    void PlaceValueLines();
    void CheckZoomedAxis(TChartAxis* axis, double savedMin, double savedMax, bool vertical);
    // The point edits of this press end: the curve publishes its points.
    void PublishEditedPoints();
    double ClampValue(double v) const;
    void SetModified();
    void NotifyChanged();
    int SampleRate() const;
    int SampleLength() const;

    struct SavedRange {
        double minimum = 0, maximum = 1;
    } savedBottom, savedAxis1, savedAxis2;
    vSampleChartSource* waveSource;
    vHeldZoneWrites heldZones_;
    bool pointsEdited = false;
    std::vector<TBitmap*> pointerImages;
};
