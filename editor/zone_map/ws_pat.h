#pragma once
// vWSPat: one zone rectangle of the zone map, standing for a sample of the shown
// instrument: X spans the key range (X1 = key high + 1), Y the velocity range (both ends
// included). A labelled point at its centre carries the sample's name. Every change of the
// rectangle is written back into the sample's header at once, each range bound stored
// whole, so a note read on the audio thread sees the old or the new bound.
//
// Threads: the user-interface thread only.
#include "editor/curve_editor/inplace_curve.h"

class TPointSeries;
class TfrmMain;
class vSample;

class vWSPat : public vInplaceCurve {
public:
    vWSPat(TCustomChart* chart, vMainCoreLink* owner);
    ~vWSPat() override;

    int BringToFront() override;
    // Tells the owner link, renews the label and writes the ranges into the sample.
    void Changed() override;
    void SetModified() override {}
    void SetEndByCount(double) override {}
    void SetSelected(bool selected) override { SetSelected(selected, false); }
    // Unless quiet, also links the sample to this zone (on) or unlinks it (off).
    void SetSelected(bool selected, bool quiet);
    double GetScale() override { return Scale; }
    // value rounded to a whole number when it lies within tolerance of it.
    double Snap(double value, double tolerance) override;

    // The rectangle from the sample's ranges; nothing without a sample.
    void SyncFromSample();
    // The label point at the centre: vertical text under 60 px of width.
    void RefreshLabel();
    // The marked state, shown by a red pen.
    bool IsMarked() const;
    void SetMarked(bool marked);
    bool IsSelected() const { return settings.selected != 0; }

    double Scale = 1.0;
    vSample* Sample = nullptr;  // not owned
    TfrmMain* Owner = nullptr;  // not owned
    TPointSeries* LabelSeries;
};
