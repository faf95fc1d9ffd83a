/*
 * Answers a chart's questions about one sample, trying the gate anew in each call that reads
 * length or extremes. Either call may set missed_, which stays set until TakeMissed collects it.
 */
#include "sample_chart_source.h"

#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"

#include <mutex>
#include <utility>

int vSampleChartSource::Count() {
    if (!sample) return 0;
    const std::unique_lock<vSampleReads::vGate> gate(vSampleReads::Gate(), std::try_to_lock);
    if (!gate.owns_lock()) {
        missed_ = true;
        // The remembered length holds only for the sample it was read from: after a switch to
        // another, a held gate gives 0, not the old sample's length.
        return sample == counted_ ? count_ : 0;
    }
    counted_ = sample;
    count_ = sample->GetLength();
    return count_;
}

void vSampleChartSource::SetViewSpan(int points, int pixels) {
    if (sample && pixels != 0) sample->SetDisplayRatio(points, pixels);
}

void vSampleChartSource::GetPointValues(int channel, int index, double& maximum, double& minimum) {
    // These zeros are the flat line drawn without a sample or while the gate is held.
    float hi = 0.0f, lo = 0.0f;
    if (sample) {
        const std::unique_lock<vSampleReads::vGate> gate(vSampleReads::Gate(), std::try_to_lock);
        if (gate.owns_lock()) sample->GetDisplayMinMax(channel, index, hi, lo);
        else missed_ = true;
    }
    maximum = hi;
    minimum = lo;
}

bool vSampleChartSource::TakeMissed() { return std::exchange(missed_, false); }

void vSampleChartSource::Statistics(int, double& minimum, double& maximum) {
    // A wave's axis range is fixed by the editor.
    minimum = -1.0;
    maximum = 1.0;
}
