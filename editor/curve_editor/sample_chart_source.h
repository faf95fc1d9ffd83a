#pragma once
// vSampleChartSource: what a chart value list reads a sample's wave through: the sample's
// extremes per pixel column, never a copy of its data. Its length and data are read through
// the sample reader's gate: the hub's worker reads data in, and an unload on another thread
// frees it, under that gate.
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

    vSample* sample = nullptr;
};
