#pragma once
// TfrmCurveEd: the curve editor (profile curves) and the wave editor docked in the main
// form. For now it carries only what the main form sets and calls.
//
// Threads: the UI thread only.
#include <functional>

#include "platform/vcl/forms/forms.h"

class vMainCoreLink;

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

    vMainCoreLink* Core = nullptr;
    std::function<void()> OnFocusRequest;

private:
    bool waveMode_ = false;
};
