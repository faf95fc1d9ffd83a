#pragma once
// vSampleChartSource: what a chart value list reads a sample's wave through: the sample's
// extremes per pixel column, never a copy of its data. Its length and data are read through
// the sample reader's gate: the hub's worker reads data in, and an unload on another thread
// frees it, under that gate.
//
// The UI thread never waits for the gate: while another thread holds it, the length read last
// stands in and the extremes read as silence, and Missed says that the chart is to be drawn
// again.
//
// Threads: the UI thread only.
#include "controls/charts/v_chart_value_list.h"

class vSample;

class vSampleChartSource final : public vChartValueSource {
public:
    int Count() override;
    void SetViewSpan(int points, int pixels) override;
    void GetPointValues(int channel, int index, double& maximum, double& minimum) override;
    void Statistics(int channel, double& minimum, double& maximum) override;
    // Whether a read found the gate held since the last call.
    bool TakeMissed();

    vSample* sample = nullptr;

private:
    const vSample* counted_ = nullptr;  // compared only
    int count_ = 0;
    bool missed_ = false;
};
