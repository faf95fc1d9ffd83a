#include "sample_chart_source.h"

#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"

#include <mutex>

int vSampleChartSource::Count() {
    if (!sample) return 0;
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    return sample->GetLength();
}

void vSampleChartSource::SetViewSpan(int points, int pixels) {
    if (sample && pixels != 0) sample->SetDisplayRatio(points, pixels);
}

void vSampleChartSource::GetPointValues(int channel, int index, double& maximum, double& minimum) {
    float hi = 0.0f, lo = 0.0f;
    if (sample) {
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        sample->GetDisplayMinMax(channel, index, hi, lo);
    }
    maximum = hi;
    minimum = lo;
}

void vSampleChartSource::Statistics(int, double& minimum, double& maximum) {
    // A wave's axis range is fixed by the editor.
    minimum = -1.0;
    maximum = 1.0;
}
