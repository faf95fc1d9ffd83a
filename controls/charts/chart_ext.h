#pragma once
// TChartExt: the library's chart control, a chart with a mouse layer on top: axes dragged with
// the left button scroll and with the right button zoom (the pointer is pushed back from the
// screen edges so the drag can go on), a fast XOR cross follows the mouse over the plot,
// the values of chosen series under the mouse are reported as "name=value" text, points of
// the active series are moved or added, Ctrl-presses place two position lines, and a plain
// right click opens ExtraPopupMenu.
//
// Charts built in code call EndLoading (Loaded), which hooks the axis drag into OnClickAxis
// and makes the five built-in fast pointers (row, column, the two fast-cursor signs at the
// plot's left and top edges, the keyboard input cursor).
//
// Threads: the UI thread only.
#include <functional>
#include <memory>
#include <vector>

#include "chart_ext_prop.h"
#include "fast_pointers.h"
#include "platform/chart/chart_tools.h"
#include "platform/vcl/forms/menus.h"

class TChartExt : public TChart {
public:
    explicit TChartExt(TComponent* owner);
    ~TChartExt() override;
    AnsiString ClassName() const override { return "TChartExt"; }

    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)> OnMouseLeave;
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnDblClickChart;
    std::function<void(TObject* Sender, const AnsiString& info)> OnCursorInfo;
    TNotifyEvent OnActiveSeriesChanged;
    TNotifyEvent OnRefreshNsInfo;
    // A note preview started (isStop false) or stopped.
    std::function<void(TObject* Sender, TShiftState Shift, int col, int row, bool isStop)> OnNPreview;
    std::function<void(TObject* Sender, TChartAxis* axis, bool& allowAdvScroll, bool& allowAdvZoom)>
        OnAllowManipulateAxis;
    std::function<void(TObject* Sender, TChartSeries* ActiveSeries, int X, int Y, bool& processed,
                       int& prevActSerIndex1)>
        OnMovePoint;

    bool NeedFastCursor = true;
    bool AllowAddPointsToSeries = false;
    bool NeedFastLineCursor = true;
    TChartSeries* ActiveSeries = nullptr;
    // Opened at the screen cursor by a right click without Shift, Ctrl or Alt whose release
    // lies within 3 pixels of the press (not owned).
    TPopupMenu* ExtraPopupMenu = nullptr;
    int ActiveRow = 0;
    // Also moves the active line tool and the keyboard input shape onto the row.
    void SetActiveRow(int row);
    // The note grid.
    std::unique_ptr<TChartExtProp> ExtDrawer;
    // Reports every note preview as stopped; with clear, removes them.
    void StopActiveNs(bool clear);
    // The pixel geometry of the pointed row and column (left -1: not visible).
    void CalcPRow();
    void CalcPCol();
    TRect RowPointerRect() const { return rowPtr_; }
    TRect ColumnPointerRect() const { return colPtr_; }
    bool HoverShown() const { return hoverX_ != -1; }
    // Milliseconds slept after every mouse move; 0 sleeps not at all.
    int UnloadCpuTime = 1;
    AnsiString ChartHint;
    AnsiString AxisHint;

    // The series reported by OnCursorInfo, in order.
    std::vector<TLineSeries*> InfoSeries;
    TColorLineTool* ClickLineLeft = nullptr;
    TColorLineTool* ClickLineRight = nullptr;
    // The range to which DoMovePoint holds moved Y values.
    double MovePointMin = 0.0;
    double MovePointMax = 1.0;
    // While not 0, Paint draws nothing; callers raise it around bulk changes.
    int PaintLock = 0;
    // Freed (and cleared) before the next drawing.
    TObject* FreeBeforeDraw = nullptr;
    // The components CreateBWColors visits.
    std::vector<TComponent*> ChartTools;
    // Pictures of the built-in pointers (not owned); none draws nothing.
    TBitmap* PointerImageVert = nullptr;
    TBitmap* PointerImageHorz = nullptr;
    TBitmap* FastCursorImageVert = nullptr;
    TBitmap* FastCursorImageHorz = nullptr;
    TBitmap* InputKeybCursorImage = nullptr;
    // The fast pointers of this chart.
    std::unique_ptr<TPointerRedrawer> Redrawer;
    static constexpr int kBuiltInPointers = 5;
    bool Painting() const { return painting_; }

    // The keys: Enter centres the active octave, Left and Right move the keyboard input
    // column (the top axis follows by OutOfBorderReturnPerc), Up and Down the active row; Shift
    // held stops panning, and its release stops the note previews. OnKeyDown and OnKeyUp run
    // first.
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;

    // The text OnCursorInfo gets at pixel x: "title=value " items joined by tabs.
    AnsiString CursorInfo(int x);
    bool CrossShown() const { return crossX_ != -1; }
    POINT CrossPosition() const { return {crossX_, crossY_}; }
    TChartAxis* DraggedAxis() const { return dragAxis_; }
    bool NeedDrawInvertedMiscObjects() const { return (CrossShown() && NeedFastLineCursor) || HoverShown(); }
    // Puts the XOR cross back after the window got the buffer again, only inside clip when
    // one is given.
    void DrawInvertedMiscObjects(HRGN clip = nullptr);
    // Starts an axis drag, then calls the OnClickAxis handler the chart had when loaded.
    void hClickAxis(TObject* Sender, TChartAxis* Axis, TMouseButton Button, TShiftState Shift, int X, int Y);

protected:
    void Loaded() override;
    void Paint() override;
    void DoOnBeforeDrawChart() override;
    void DoOnAfterDraw() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void Dispatch(TMessage& message) override;

private:
    void DragAxis(TShiftState shift, int x, int y);
    void PushBackFromScreenEdges();
    void EraseCross();
    void Unload();
    void ShowFastCursor(bool show);
    bool FastCursorPosition(int id, int* x, int* y);

    struct Press {
        TMouseButton button = mbLeft;
        TShiftState shift = 0;
        int x = 0, y = 0;
    } press_;
    bool moving_ = false;
    int prevActSerIndex1_ = -1;
    TChartAxis* dragAxis_ = nullptr;
    int originX_ = 0, originY_ = 0;
    double dragMin_ = 0, dragMax_ = 0, dragValue_ = 0;
    TChartClickAxis keptClickAxis_;
    int crossX_ = -1, crossY_ = -1;
    int hoverX_ = -1, hoverY_ = -1;
    TRect rowPtr_{-1, -1, -1, -1}, colPtr_{-1, -1, -1, -1};
    void EraseHover(TShiftState shift, bool stopPreview);
    bool painting_ = false;
};
