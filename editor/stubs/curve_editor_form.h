#pragma once
// TfrmCurveEd: the curve editor (profile curves) and the wave editor docked in the main
// form. For now it carries only what the main form sets and calls.
//
// Threads: the UI thread only.
#include <functional>

#include "controls/charts/fast_pointers.h"
#include "platform/vcl/forms/forms.h"

class TChartAxis;
class TChartExt;
class vMainCoreLink;
class vParamCurve;
class vSample;

class TfrmCurveEd : public TForm {
public:
    explicit TfrmCurveEd(TComponent* AOwner);
    AnsiString ClassName() const override { return "TfrmCurveEd"; }

    // The two uses of the form.
    void PrepareCurveMode() { waveMode_ = false; }
    void PrepareWaveMode() { waveMode_ = true; }
    bool WaveMode() const { return waveMode_; }
    // Idle refreshes of the zones and the play pointers.
    void UpdateCurveZones() {}
    void RefreshPlayPointers() {}
    void SetupPlayPointers(TFastPtrPositionEvent, TFastPtrDrawEvent, std::function<void(TChartExt*)>) {}
    // What the form shows.
    void SetCurve(const AnsiString&, vParamCurve* curve, bool) { curve_ = curve; }
    void SetWave(const AnsiString&, vSample* sample) { sample_ = sample; }
    vParamCurve* Curve() const { return curve_; }
    vSample* Sample() const { return sample_; }
    void SetValueRange(double, double) {}
    // The zone id of the wave editor's active zone; -1 without a valid one.
    int ActiveZoneId() const { return -1; }
    void SetShownCurveZones(bool, bool) {}
    // The beat length of a tempo-synchronised curve (0: none); setting it scales the
    // curve's time axis by the engine's beat over the curve's locked beat.
    void SetBeatLength(double beat) { beatLength_ = beat; }
    double BeatLength() const { return beatLength_; }
    // The first series' X scale and the value axis of the first series.
    double CurveXScale() const { return 1.0; }
    TChartAxis* ValueAxis() const { return nullptr; }

    TChartExt* chCurves = nullptr;
    vMainCoreLink* Core = nullptr;
    std::function<void()> OnFocusRequest;

private:
    bool waveMode_ = false;
    vParamCurve* curve_ = nullptr;
    vSample* sample_ = nullptr;
    double beatLength_ = 0.0;
};
