/*
 * Builds what the curve editor tests drive: a fresh form for each test, put in wave or curve mode
 * by a constructor flag, on a chart of fixed size so that pixel positions can be computed. The
 * form's notifications end up in the counters of its link. After a change of the axis range,
 * Layout has to run before px, which converts values through the current layout.
 */
#pragma once
// A curve and wave editor form on its own, a sample with frames and a link that counts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_series.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/main_form/main_core.h"
#include "instruments/curves/param_curve.h"
#include "instruments/samples/sample.h"
#include "platform/chart/chart_tools.h"

namespace curve_editor_testing {

struct CountingLink : vMainCoreLink {
    void NotifyChanged(int) override { ++changed; }
    void SetModified(int) override { ++modified; }
    double GetTickTime() override { return 0.001; }
    int changed = 0, modified = 0;
};

// frames frames per channel of a slow sine, at 44100 Hz.
inline std::unique_ptr<vSample> MakeSample(int frames, int channels) {
    auto sample = std::make_unique<vSample>();
    sample->header.rate = 44100;
    sample->header.channels = channels;
    // Guard samples lie on both sides of the frames, so frame 0 is stored at index g.
    const int g = vSample::kGuardCount;
    for (int c = 0; c < channels; ++c) {
        auto* data = new vArray<float>;
        data->Resize(frames + 2 * g);
        for (int i = 0; i < frames; ++i) data->data[g + i] = 0.8f * static_cast<float>(std::sin(i * (c + 1) * 0.002));
        (c == 0 ? sample->leftChannel : sample->rightChannel) = data;
    }
    sample->PrepareData(g);
    return sample;
}

class EditorForm : public testing::Test {
protected:
    explicit EditorForm(bool wave) : form(new TfrmCurveEd(nullptr)) {
        if (wave) form->PrepareWaveMode();
        else form->PrepareCurveMode();
        form->Core = &link;
        chart()->SetBounds(0, 0, 600, 300);
        chart()->RecalcLayout();
    }
    // This body runs before the members are destroyed, so link, which Core points to, outlives the
    // form.
    ~EditorForm() override { delete form; }
    TChartExt* chart() const { return form->chCurves; }
    int px(double v) const { return chart()->BottomAxis()->CalcPosValue(v); }
    void Layout() { chart()->RecalcLayout(); }

    CountingLink link;
    TfrmCurveEd* form;
};

}  // namespace curve_editor_testing
