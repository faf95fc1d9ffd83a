#pragma once
// TfrmCurveEd: the curve editor (profile curves) and the wave editor docked in the main
// form. For now it carries only what the main form sets and calls.
//
// Threads: the UI thread only.
#include <cstdint>
#include <functional>

#include "platform/vcl/forms/forms.h"

class TChartExt;
class TColorLineTool;
class TMenuItem;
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

    // The wave role's cursors in frames. Until the editor is built the selection is the
    // whole wave (the wave commands limit it) and the cursors stay where they are.
    void GetSelection(int& from, int& to) {
        from = 0;
        to = INT32_MAX;
    }
    void SetSelection(int, int) {}
    int GetPositionCursor() { return 0; }
    void SetPositionCursor(int) {}
    void ShowCursors(bool) {}

    vMainCoreLink* Core = nullptr;
    std::function<void()> OnFocusRequest;
    // Cut, Copy and Paste of the wave role's menu, and "Delete active zone" after a zone went.
    std::function<void(TMenuItem*)> OnEditCommand;
    TChartExt* chCurves = nullptr;
    TColorLineTool* ctCursor0 = nullptr;
    TColorLineTool* ctCursor1 = nullptr;
    TColorLineTool* ctCursor2 = nullptr;

private:
    bool waveMode_ = false;
};
