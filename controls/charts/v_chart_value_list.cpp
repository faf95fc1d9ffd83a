/*
 * Serves chart values from a float array or, when source is set, through the source's callbacks,
 * in which case edits leave the array alone. Statistics are computed on demand: a getter runs
 * RecalcStats when they are stale. The order byte, which Sort sets, tells LocateBracket whether it
 * may use a binary search, and AddChartValue takes its insertion place from that bracket.
 */
#include "v_chart_value_list.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// True when a belongs before b (or is equal) in the order.
bool Before(float a, float b, bool descending) { return descending ? a >= b : a <= b; }

// Equal elements keep their sequence, because shifting stops at the first element that may stand
// before v. An empty range, with lo above hi, is left alone.
void InsertionSort(float* a, int lo, int hi, bool descending) {
    for (int i = lo + 1; i <= hi; ++i) {
        const float v = a[i];
        int j = i - 1;
        while (j >= lo && !Before(a[j], v, descending)) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
    }
}

// The first element of each part is the pivot; elements equal to it stay in the first
// part. The smaller part recurses, so the depth stays logarithmic.
void QuickSort(float* a, int lo, int hi, bool descending) {
    while (hi - lo + 1 >= 11) {
        const float pivot = a[lo];
        int store = lo;
        // Elements from lo + 1 to store belong before the pivot or equal it. Shown on five values,
        // 5, 8, 3, 9, 1 becomes 5, 3, 1, 9, 8 ascending; the swap after the loop then puts 5 in
        // its final place, so neither part includes it again.
        for (int j = lo + 1; j <= hi; ++j)
            if (Before(a[j], pivot, descending)) std::swap(a[++store], a[j]);
        std::swap(a[lo], a[store]);
        if (store - lo < hi - store) {
            QuickSort(a, lo, store - 1, descending);
            lo = store + 1;
        } else {
            QuickSort(a, store + 1, hi, descending);
            hi = store - 1;
        }
    }
    InsertionSort(a, lo, hi, descending);
}

}  // namespace

int vChartValueList::Count() const { return source ? source->Count() : values->count; }

int vChartValueList::CompareValueIndex(int a, int b) {
    const double va = GetValue(a), vb = GetValue(b);
    const int result = va < vb ? -1 : (va > vb ? 1 : 0);
    // For values 3 and 7 the answer is -1, or 1 when Order is descending.
    return Order == loDescending ? -result : result;
}

double vChartValueList::GetMaxValue() {
    if (statsStale_) RecalcStats();
    return maxValue_;
}

double vChartValueList::GetMinValue() {
    if (statsStale_) RecalcStats();
    return minValue_;
}

double vChartValueList::GetTotal() {
    if (statsStale_) RecalcStats();
    return total_;
}

double vChartValueList::GetTotalABS() {
    if (statsStale_) RecalcStats();
    return totalAbs_;
}

double vChartValueList::Range() { return GetMaxValue() - GetMinValue(); }

void vChartValueList::LocateBracket(double value, int& low, int& high) {
    low = high = -1;
    const int n = values->count;
    if (n == 0) return;
    const float* v = values->data;
    const uint8_t order = OrderByte();
    if (order == kUnordered) {
        for (int i = 0; i + 1 < n; ++i) {
            // The first pair that encloses the value without falling wins; a single unordered
            // value has no pair and so no bracket.
            if (v[i] <= value && value <= v[i + 1]) {
                if (value == v[i]) low = high = i;
                else if (value == v[i + 1]) low = high = i + 1;
                else low = i, high = i + 1;
                return;
            }
        }
        return;
    }
    if (order != kAscending && order != kDescending) return;
    const bool ascending = order == kAscending;
    const double firstValue = v[0], lastValue = v[n - 1];
    if (value < std::min(firstValue, lastValue) || value > std::max(firstValue, lastValue)) return;
    // Answered separately because the search below never moves lo onto the last index.
    if (value == lastValue) {
        low = high = n - 1;
        return;
    }
    // lo stays at or before the value and hi after it. In ascending 10, 20, 30, 40 a value of 20
    // gives low 1 and high 2.
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (ascending ? v[mid] <= value : v[mid] >= value) lo = mid;
        else hi = mid;
    }
    low = lo, high = hi;
}

int vChartValueList::AddChartValue(double value) {
    Changed();
    if (source) return 0;
    const int n = values->count;
    int index = n;
    // In ascending 10, 20, 30 a new 25 is bracketed by 1 and 2 and goes in at 2, while 35 is
    // appended. A value without a bracket is appended as well.
    if (n > 0 && value < values->data[0]) {
        index = 0;
    } else if (n > 0 && value <= values->data[n - 1]) {
        int low, high;
        LocateBracket(value, low, high);
        if (high >= 0) index = high;
    }
    values->InsertItem(index, static_cast<float>(value));
    return index;
}

void vChartValueList::ClearValues() {
    Changed();
    if (!source) values->Resize(0);
}

double vChartValueList::GetValue(int index) {
    if (source) {
        if (index < 0 || index >= source->Count()) return 0;
        double maximum = 0, minimum = 0;
        source->GetPointValues(channel, index, maximum, minimum);
        // With a view span set, this is the peak of the frames around index rather than a single
        // frame.
        return maximum;
    }
    return Own(index) ? values->data[index] : 0.0;
}

void vChartValueList::GetMinMax(int index, double& minimum, double& maximum) {
    if (source) {
        // The callback takes maximum before minimum, the reverse of this method's parameters.
        // index has to lie within the source, as it is passed on unchanged.
        source->GetPointValues(channel, index, maximum, minimum);
        return;
    }
    minimum = maximum = Own(index) ? values->data[index] : 0.0;
}

void vChartValueList::InsertChartValue(int index, double value) {
    Changed();
    if (source || index < 0) return;
    // An index past the end appends. The order byte is not updated here, so a caller inserting
    // into an ordered list has to choose a fitting place.
    values->InsertItem(std::min(index, values->count), static_cast<float>(value));
}

void vChartValueList::RecalcStats() {
    minValue_ = maxValue_ = total_ = totalAbs_ = 0;
    if (source) {
        // A source supplies only the extremes; both totals stay 0.
        source->Statistics(channel, minValue_, maxValue_);
    } else if (values->count > 0) {
        // Starting from the first value rather than 0 gives a list of negative values its true
        // maximum.
        minValue_ = maxValue_ = values->data[0];
        for (int i = 0; i < values->count; ++i) {
            const double v = values->data[i];
            minValue_ = std::min(minValue_, v);
            maxValue_ = std::max(maxValue_, v);
            total_ += v;
            // Fractions are cut off before summing: -2.7 and 1.5 add 2 and 1, giving 3, while
            // total_ gets -1.2.
            totalAbs_ += std::fabs(std::trunc(v));
        }
    }
    statsStale_ = false;
}

void vChartValueList::SetValue(int index, double value) {
    Changed();
    if (Own(index)) values->data[index] = static_cast<float>(value);
}

void vChartValueList::Delete(int index) { Delete(index, 1); }

void vChartValueList::Delete(int index, int count) {
    Changed();
    if (!Own(index) || count <= 0) return;
    // The count is cut at the end of the list: with 5 values, index 3 and count 10, two are
    // removed.
    values->Delete(index, std::min(count, values->count - index));
}

void vChartValueList::FillSequence() {
    Changed();
    if (source) return;
    for (int i = 0; i < values->count; ++i) values->data[i] = static_cast<float>(i);
}

double vChartValueList::First() {
    if (source) return source->Count() > 0 ? GetValue(0) : 0.0;
    return values->count > 0 ? values->data[0] : 0.0;
}

double vChartValueList::Last() {
    if (source) return source->Count() > 0 ? GetValue(source->Count() - 1) : 0.0;
    return values->count > 0 ? values->data[values->count - 1] : 0.0;
}

int vChartValueList::Locate(double value) {
    if (source) return -1;
    // The stored float is compared exactly with a double, so 0.5 can be found, but 0.1 cannot, as
    // its float form differs.
    for (int i = 0; i < values->count; ++i)
        if (values->data[i] == value) return i;
    return -1;
}

void vChartValueList::Sort() {
    if (source || (Order != loAscending && Order != loDescending)) return;
    Changed();
    const bool descending = Order == loDescending;
    // Only this list's array is reordered; a list paired with it by index keeps its sequence. A
    // borrowed array is sorted in place, so its owner sees the new order.
    if (values->count > 1) QuickSort(values->data, 0, values->count - 1, descending);
    SetOrderByte(descending ? kDescending : kAscending);
}

void vChartValueList::Scroll() {
    Changed();
    if (source || values->count < 2) return;
    // Moves the first value to the end and keeps the count: 1, 2, 3 becomes 2, 3, 1.
    std::rotate(values->data, values->data + 1, values->data + values->count);
}
