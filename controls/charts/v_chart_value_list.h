#pragma once
// vChartValueList: a chart value list whose values are its own floats, floats borrowed
// from someone else (a curve; a borrowed array is never freed here), or read on demand
// from a value source (a wave) through its callbacks, so a wave is never copied into a
// chart. The float array's tagFlag is its order byte: 0 unordered, 1 ascending,
// 2 descending. Every change of the own values makes the statistics stale.
//
// Threads: the UI thread only.
#include "foundation/varray.h"
#include "platform/chart/chart_value_list.h"

// What a list reads a wave through.
class vChartValueSource {
public:
    virtual int Count() = 0;
    // Each later GetPointValues covers points / pixels frames around its index (pixels 0:
    // no change).
    virtual void SetViewSpan(int points, int pixels) = 0;
    // The largest and the smallest value around index (one frame without a span).
    virtual void GetPointValues(int channel, int index, double& maximum, double& minimum) = 0;
    virtual void Statistics(int channel, double& minimum, double& maximum) = 0;

protected:
    ~vChartValueSource() = default;
};

class vChartValueList : public TChartValueList {
public:
    static constexpr uint8_t kUnordered = 0, kAscending = 1, kDescending = 2;

    vChartValueList(TChartSeries* owner, const AnsiString& name)
        : TChartValueList(owner, name), values(new vArray<float>) {}
    ~vChartValueList() override {
        if (!borrowed) delete values;
        values = nullptr;
    }
    vChartValueList(const vChartValueList&) = delete;
    vChartValueList& operator=(const vChartValueList&) = delete;
    AnsiString ClassName() const override { return "vChartValueList"; }

    int Count() const override;
    int CompareValueIndex(int a, int b) override;
    double GetMaxValue() override;
    double GetMinValue() override;
    double GetTotal() override;
    double GetTotalABS() override;
    // Keeps the values in place: inserts where the value brackets (see LocateBracket);
    // with a source adds nothing and answers 0.
    int AddChartValue(double value) override;
    void ClearValues() override;
    // The source's maximum of point index, or the own value (0 outside the values).
    double GetValue(int index) override;
    void InsertChartValue(int index, double value) override;
    void RecalcStats() override;
    void SetValue(int index, double value) override;
    void Delete(int index) override;
    void Delete(int index, int count) override;
    void FillSequence() override;
    // An empty list answers 0.
    double First() override;
    double Last() override;
    int Locate(double value) override;
    double Range() override;
    // Quicksort by Order (first element as pivot, insertion sort under 11 elements); the
    // array's order byte takes the order. Nothing with a source.
    void Sort() override;
    void Scroll() override;

    // Minimum and maximum of point index (the source's span, or the value twice).
    void GetMinMax(int index, double& minimum, double& maximum);
    // The own values around value: (i, i) on a value, (i, i + 1) between two, (-1, -1)
    // when none brackets it.
    void LocateBracket(double value, int& low, int& high);
    uint8_t OrderByte() const { return values->tagFlag; }
    void SetOrderByte(uint8_t order) { values->tagFlag = order; }

    vArray<float>* values;
    bool borrowed = false;
    vChartValueSource* source = nullptr;
    int channel = 0;

private:
    bool Own(int index) const { return !source && index >= 0 && index < values->count; }
};
