/*
 * Stores the values of one coordinate and answers questions about their extremes and sums. Each
 * method that alters the list ends up in Changed, which only marks the cached statistics stale;
 * the next getter of a statistic has RecalcStats walk the values once for all four. Order steers
 * AddChartValue, Sort and the sign of CompareValueIndex, while the methods that write at a given
 * index ignore it.
 */
#include "chart_value_list.h"

#include <algorithm>
#include <cmath>

TChartValueList::TChartValueList(TChartSeries* owner, const AnsiString& name) : Name(name), owner_(owner) {}

// GetValue gives 0 for an index out of range, so such a point compares as 0. In a descending list
// 2 against 5 gives 1.
int TChartValueList::CompareValueIndex(int a, int b) {
    double va = GetValue(a), vb = GetValue(b);
    int r = va < vb ? -1 : va > vb ? 1 : 0;
    return Order == loDescending ? -r : r;
}

double TChartValueList::GetMaxValue() {
    if (statsStale_) RecalcStats();
    return maxValue_;
}

double TChartValueList::GetMinValue() {
    if (statsStale_) RecalcStats();
    return minValue_;
}

double TChartValueList::GetTotal() {
    if (statsStale_) RecalcStats();
    return total_;
}

double TChartValueList::GetTotalABS() {
    if (statsStale_) RecalcStats();
    return totalAbs_;
}

int TChartValueList::AddChartValue(double value) {
    Changed();
    // Narrowed before the search, so that it compares at the precision of the stored values. The
    // search relies on the list being in order already, and puts an equal value after those
    // present.
    const float v = static_cast<float>(value);
    auto at = values_.end();
    if (Order == loAscending)
        at = std::upper_bound(values_.begin(), values_.end(), v);
    else if (Order == loDescending)
        at = std::upper_bound(values_.begin(), values_.end(), v, std::greater<float>());
    const auto index = at - values_.begin();
    values_.insert(at, v);
    return static_cast<int>(index);
}

void TChartValueList::ClearValues() {
    values_.clear();
    Changed();
}

double TChartValueList::GetValue(int index) { return ValidIndex(index) ? values_[static_cast<size_t>(index)] : 0.0; }

void TChartValueList::InsertChartValue(int index, double value) {
    // An index of -3 goes to the front; 99 in a list of 4 is cut to 4.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), values_.size());
    values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<float>(value));
    Changed();
}

void TChartValueList::RecalcStats() {
    minValue_ = maxValue_ = total_ = totalAbs_ = 0;
    // The first value seeds both extremes, so -3 and -1 give a maximum of -1, not 0. An empty list
    // leaves all four at 0.
    for (size_t i = 0; i < values_.size(); ++i) {
        const double v = values_[i];
        if (i == 0 || v < minValue_) minValue_ = v;
        if (i == 0 || v > maxValue_) maxValue_ = v;
        total_ += v;
        totalAbs_ += std::fabs(v);
    }
    statsStale_ = false;
}

void TChartValueList::SetValue(int index, double value) {
    if (!ValidIndex(index)) return;
    values_[static_cast<size_t>(index)] = static_cast<float>(value);
    Changed();
}

void TChartValueList::Delete(int index) { Delete(index, 1); }

void TChartValueList::Delete(int index, int count) {
    if (!ValidIndex(index) || count <= 0) return;
    // Added as size_t, so a huge count cannot overflow an int. Index 3 with count 10 in a list of
    // 5 erases the last 2.
    const size_t end = std::min(values_.size(), static_cast<size_t>(index) + static_cast<size_t>(count));
    values_.erase(values_.begin() + index, values_.begin() + static_cast<std::ptrdiff_t>(end));
    Changed();
}

void TChartValueList::FillSequence() {
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = static_cast<float>(i);
    Changed();
}

double TChartValueList::First() { return values_.empty() ? 0.0 : values_.front(); }

double TChartValueList::Last() { return values_.empty() ? 0.0 : values_.back(); }

int TChartValueList::Locate(double value) {
    for (int i = 0; i < Count(); ++i)
        if (GetValue(i) == value) return i;
    return -1;
}

double TChartValueList::Range() { return GetMaxValue() - GetMinValue(); }

void TChartValueList::Sort() {
    if (Order == loAscending) std::stable_sort(values_.begin(), values_.end());
    if (Order == loDescending) std::stable_sort(values_.begin(), values_.end(), std::greater<float>());
    Changed();
}

void TChartValueList::Scroll() {
    // An empty list has no begin() + 1 to rotate about. 4, 7, 9 becomes 7, 9, 4.
    if (values_.size() > 1) std::rotate(values_.begin(), values_.begin() + 1, values_.end());
    Changed();
}
