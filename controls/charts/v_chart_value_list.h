#pragma once
// vChartValueList: a chart value list over a float array of its own or borrowed from
// someone else (a curve); a borrowed array is never freed here.
//
// Threads: the UI thread only.
#include "foundation/varray.h"
#include "platform/chart/chart_value_list.h"

class vChartValueList : public TChartValueList {
public:
    vChartValueList(TChartSeries* owner, const AnsiString& name)
        : TChartValueList(owner, name), values(new vArray<float>) {}
    ~vChartValueList() override {
        if (!borrowed) delete values;
        values = nullptr;
    }
    vChartValueList(const vChartValueList&) = delete;
    vChartValueList& operator=(const vChartValueList&) = delete;
    AnsiString ClassName() const override { return "vChartValueList"; }

    vArray<float>* values;
    bool borrowed = false;
};
