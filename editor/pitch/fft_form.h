#pragma once
// TfrmFFT: the floating "Wave frequency info" window with the spectrum of the wave being
// edited (serFFT), its peaks (serPeak), the smoothed spectrum (serSq, hidden), a line at
// the wave's base-note frequency (ctNF) and dotted lines at its octaves. The main form
// makes it on first use, fills the series through its analysis, and frees it with itself.
//
// Threads: the UI thread only.
#include "dsp_lib_holder.h"
#include "platform/vcl/forms/forms.h"

class TChartExt;
class TColorLineTool;
class TFastLineSeries;
class TPanel;
class TPointSeries;
class TSpeedButton;
class TfrmMain;

class TfrmFFT : public TForm {
public:
    explicit TfrmFFT(TfrmMain* owner);
    ~TfrmFFT() override;
    AnsiString ClassName() const override { return "TfrmFFT"; }

    // Before each analysis: the entries cleared, then set again while the window shows.
    void ReloadDspLibrary();
    void UnloadDspLibrary() { DspLib.UnloadDspLibrary(); }
    // The three series emptied: the chart shows no spectrum.
    void ClearSpectrum();
    // The chart's undo-zoom: the lower half of the computed spectrum in view.
    void chCurvesUndoZoom(TObject* Sender);
    // Before the series: the octave lines around ctNF.
    void chCurvesBeforeDrawAxes(TObject* Sender);
    void sbCalcFFTClick(TObject* Sender);

    TfrmMain* MainForm;
    vDSLibHolder DspLib;
    TChartExt* chCurves;
    TFastLineSeries* serFFT;
    TPointSeries* serPeak;
    TFastLineSeries* serSq;
    TColorLineTool* ctNF;
    TPanel* Panel1;
    TSpeedButton* sbCalcFFT;
};
