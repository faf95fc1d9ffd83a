/*
 * Builds the spectrum window and draws its octave lines; the numbers in it come from the main
 * form's analysis. The constructor lays out one chart with three series and a line tool, all empty
 * at first. The chart's callbacks then work from whatever those objects hold: undoing a zoom reads
 * the last point of serFFT, and the octave lines are computed from the value of ctNF. The
 * transform library is tied to visibility, so a hidden window has no transform to offer.
 */
#include "fft_form.h"

#include "controls/charts/chart_ext.h"
#include "controls/forms/named_control.h"
#include "editor/main_form/main_form.h"
#include "pitch_analysis.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_tools.h"
#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/panel.h"

namespace {

constexpr int kOctavePenDarker = 4210752;  // 64 off each colour byte

}  // namespace

TfrmFFT::TfrmFFT(TfrmMain* owner) : TForm(owner), MainForm(owner) {
    SetName("frmFFT");
    SetCaption("Wave frequency info");
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetPosition(poDesktopCenter);
    SetBounds(0, 0, 525, 359);

    chCurves = MakeNamedControl<TChartExt>(this, this, "chCurves");
    chCurves->SetAlign(alClient);
    chCurves->Gradient.Visible = true;
    chCurves->Gradient.StartColor = TColor(15524823);
    chCurves->Gradient.MidColor = TColor(13811101);
    chCurves->Gradient.EndColor = TColor(15722716);
    chCurves->SetColor(TColor(14536897));
    chCurves->Legend.Visible = false;
    chCurves->Title.Visible = false;
    chCurves->View3D = false;
    chCurves->MarginLeft = chCurves->MarginTop = chCurves->MarginRight = chCurves->MarginBottom = 0;
    chCurves->BottomAxis()->Title.Caption = "Frequency, Hz";
    chCurves->BottomAxis()->LabelsFormat = "0.#####";
    chCurves->BottomAxis()->Grid.Style = psDot;
    chCurves->BottomAxis()->MinorTickCount = 6;
    chCurves->LeftAxis()->Title.Caption = "Amplitude";
    chCurves->LeftAxis()->LabelsFormat = "0.#";
    chCurves->RightAxis()->Visible = false;
    chCurves->TopAxis()->Visible = false;
    chCurves->Zoom.MinimumPixels = 4;
    chCurves->Zoom.Pen.Color = clBlack;
    chCurves->Zoom.Pen.Style = psDot;
    chCurves->OnUndoZoom = [this](TObject* sender) { chCurvesUndoZoom(sender); };
    chCurves->OnBeforeDrawAxes = [this](TObject* sender) { chCurvesBeforeDrawAxes(sender); };

    serFFT = new TFastLineSeries(this);
    serFFT->SetName("serFFT");
    serFFT->SetSeriesColor(clRed);
    chCurves->AddSeries(serFFT);
    serPeak = new TPointSeries(this);
    serPeak->SetName("serPeak");
    serPeak->SetSeriesColor(clGreen);
    chCurves->AddSeries(serPeak);
    serSq = new TFastLineSeries(this);
    serSq->SetName("serSq");
    serSq->SetSeriesColor(TColor(0xFF0000));  // blue
    // Filled together with serFFT by each displayed analysis, but not drawn while inactive.
    serSq->Active = false;
    chCurves->AddSeries(serSq);

    ctNF = new TColorLineTool(this);
    ctNF->SetName("ctNF");
    ctNF->Axis = chCurves->BottomAxis();
    ctNF->Pen.Color = clGreen;
    ctNF->Pen.Width = 2;
    // The octave lines are computed from this line's value, so the user must not be able to move
    // it.
    ctNF->AllowDrag = false;
    ctNF->SetParentChart(chCurves);

    Panel1 = MakeNamedControl<TPanel>(this, this, "Panel1");
    // Flush with the right edge of the 525 wide form: 425 + 100.
    Panel1->SetBounds(425, 0, 100, 25);
    Panel1->SetVisible(false);
    sbCalcFFT = MakeNamedControl<TSpeedButton>(this, Panel1, "sbCalcFFT");
    sbCalcFFT->SetCaption("AutoTune");
    sbCalcFFT->SetBounds(2, 2, 96, 21);
    sbCalcFFT->OnClick = [this](TObject* sender) { sbCalcFFTClick(sender); };
}

// Also runs when the library was never loaded, so unloading has to accept that state.
TfrmFFT::~TfrmFFT() { DspLib.UnloadDspLibrary(); }

// Unloading comes first in either case, so a hidden window ends up without entries. Check
// DspLib.Init after this call before using DoFFT8192.
void TfrmFFT::ReloadDspLibrary() {
    DspLib.UnloadDspLibrary();
    if (Visible()) DspLib.LoadDspLibrary();
}

void TfrmFFT::ClearSpectrum() {
    serFFT->Clear();
    serPeak->Clear();
    serSq->Clear();
}

void TfrmFFT::chCurvesUndoZoom(TObject*) {
    const int n = serFFT->Count();
    // The last point is bin 4095. At 44100 Hz it lies at about 22044.6 Hz, so the axis runs from 0
    // to about 11022.3. An empty series has no last point, and the axis keeps its range.
    if (n > 0) chCurves->BottomAxis()->SetMinMax(0, serFFT->XValues()->GetValue(n - 1) / 2);
}

void TfrmFFT::chCurvesBeforeDrawAxes(TObject*) {
    TCanvas* canvas = chCurves->GetInternalCanvas();
    if (!canvas) return;
    canvas->Brush.Style = bsClear;
    canvas->Pen.Style = psDot;
    canvas->Pen.Width = 2;
    canvas->Pen.Mode = pmCopy;
    // One integer subtraction darkens all three channels only because each byte of MidColor is at
    // least 64: 0xD2BD9D - 0x404040 = 0x927D5D. A gradient colour with a smaller byte would borrow
    // from its neighbour and change the hue.
    canvas->Pen.Color = TColor(static_cast<int>(chCurves->Gradient.MidColor) - kOctavePenDarker);
    const TRect plot = chCurves->ChartRect();
    for (const double f : OctaveLineFrequencies(ctNF->Value)) {
        const int x = chCurves->BottomAxis()->CalcPosValue(f);
        // Octaves outside the zoomed range map beyond the plot and would be drawn over the axis
        // area.
        if (x < plot.Left || x > plot.Right) continue;
        canvas->MoveTo(x, plot.Bottom);
        canvas->LineTo(x, plot.Top);
    }
}

// The main form runs the analysis without a display, so the series in this window stay as they
// are.
void TfrmFFT::sbCalcFFTClick(TObject*) {
    if (MainForm) MainForm->sbCalcFFTClick(this);
}
