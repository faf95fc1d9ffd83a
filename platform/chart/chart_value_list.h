#pragma once
// TChartValueList: one coordinate of a series' points, stored as single-precision floats.
// Every operation is virtual, so that a derived list (values read through a callback or
// borrowed from elsewhere) is seen by every reader: the chart reads values only through it.
//
// Threads: the UI thread only.
#include <vector>

#include "platform/vcl/core/classes.h"

enum TChartListOrder { loNone, loAscending, loDescending };

class TChartSeries;

class TChartValueList : public TPersistent {
public:
    TChartValueList(TChartSeries* owner, const AnsiString& name);
    AnsiString ClassName() const override { return "TChartValueList"; }

    TChartSeries* Owner() const { return owner_; }
    AnsiString Name;
    TChartListOrder Order = loNone;
    bool DateTime = false;

    virtual int Count() const { return static_cast<int>(values_.size()); }
    // -1, 0 or 1 comparing the values of points a and b; negated for a descending order.
    virtual int CompareValueIndex(int a, int b);
    virtual double GetMaxValue();
    virtual double GetMinValue();
    virtual double GetTotal();
    virtual double GetTotalABS();
    // Keeps the order: an ordered list inserts the value in its place. Returns its index.
    virtual int AddChartValue(double value);
    virtual void ClearValues();
    virtual double GetValue(int index);
    // An index at or beyond the end appends.
    virtual void InsertChartValue(int index, double value);
    virtual void RecalcStats();
    virtual void SetValue(int index, double value);
    virtual void Delete(int index);
    virtual void Delete(int index, int count);
    // Every value becomes its index.
    virtual void FillSequence();
    // 0 for an empty list.
    virtual double First();
    virtual double Last();
    // The first index holding exactly value, or -1.
    virtual int Locate(double value);
    virtual double Range();
    // Sorts by Order (nothing for loNone).
    virtual void Sort();
    // Moves the first value to the end.
    virtual void Scroll();

    double operator[](int index) { return GetValue(index); }

protected:
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(values_.size()); }
    void Changed() { statsStale_ = true; }

    std::vector<float> values_;
    double minValue_ = 0, maxValue_ = 0, total_ = 0, totalAbs_ = 0;
    bool statsStale_ = true;

private:
    TChartSeries* owner_;
};
