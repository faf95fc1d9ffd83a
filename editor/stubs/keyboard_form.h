#pragma once
// TfrmKeyb: the piano keyboard docked at the bottom of the main form. For now it carries
// only what the main form sets and wires: the chart it follows and the note events.
//
// Threads: the UI thread only.
#include <functional>

#include "platform/vcl/forms/forms.h"

class TChartExt;

class TfrmKeyb : public TForm {
public:
    explicit TfrmKeyb(TComponent* AOwner);
    AnsiString ClassName() const override { return "TfrmKeyb"; }

    // The idle pass's refresh of the keys shown.
    void IdleUpdate() {}

    TChartExt* LinkedChart = nullptr;
    bool FollowLinked = false;
    int MouseDownX = 0;
    int MouseDownY = 0;
    std::function<void(int note, int velocity)> OnNoteOn;
    std::function<void(int note, int velocity)> OnNoteOff;
};
