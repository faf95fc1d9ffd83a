// Three instances: a host thread restores instance C, whose library no editor shows, over and
// over, while A's and B's editors are open on the user-interface thread and a zone line of A's
// wave editor is dragged. Each restore frees C's instruments and samples and every editor hears
// of it, but an editor that shows none of them keeps its zones: the line follows the mouse
// through the passes between its moves, and neither editor rebuilds its zones afterwards. Each
// drag waits for a restore between its moves. Under AddressSanitizer in the test build and
// under ThreadSanitizer in its own (run_tsan.sh).
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "audio_thread.h"
#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/main_form/shown_model.h"
#include "instruments/live_edit/whole_field.h"
#include "platform/chart/chart_tools.h"

namespace {

using note_testing::PlayingSampler;

// Restores the instance from its own bank chunk on a thread of its own until stopped.
class Restorer {
public:
    explicit Restorer(vSampler& sampler) : sampler_(sampler) {
        void* data = nullptr;
        const VstInt32 size = sampler.getChunk(&data, false);
        bank_.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        thread_ = std::thread([this] {
            while (!stop_) {
                sampler_.setChunk(bank_.data(), static_cast<VstInt32>(bank_.size()), false);
                const std::lock_guard<std::mutex> hold(lock_);
                ++restores_;
                done_.notify_all();
            }
        });
    }
    ~Restorer() {
        stop_ = true;
        thread_.join();
    }
    // Returns once a restore that began after the call is over.
    void AwaitOne() {
        std::unique_lock<std::mutex> hold(lock_);
        const int64_t seen = restores_;
        done_.wait(hold, [&] { return restores_ >= seen + 2; });
    }
    int64_t Restores() {
        const std::lock_guard<std::mutex> hold(lock_);
        return restores_;
    }

private:
    vSampler& sampler_;
    std::string bank_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::condition_variable done_;
    int64_t restores_ = 0;
    std::thread thread_;
};

TfrmMain* OpenEditor(vSampler& sampler) {
    auto* form = new TfrmMain(nullptr);
    form->Sampler = &sampler;
    form->InitForHost();
    form->WaveEd->chCurves->SetBounds(0, 0, 400, 200);
    form->WaveEd->chCurves->RecalcLayout();
    return form;
}

std::vector<vOneZ*> ZonesOf(const TfrmMain& form) {
    std::vector<vOneZ*> zones;
    for (int i = 0; i < form.WaveEd->Zones.GetCount(); ++i) zones.push_back(form.WaveEd->Zones[i]);
    return zones;
}

TEST(UnrelatedRestores, AZoneLineDragGoesOnAndNoEditorRebuildsItsZones) {
    PumpWindowMessages();
    PlayingSampler a, b, c;
    vSample* wave = a.AddSine({.frames = 44100});
    b.AddSine({.frames = 22050});
    for (int i = 0; i < 3; ++i) c.AddSine({.frames = 4410});
    TfrmMain* shower = OpenEditor(a.sampler);
    TfrmMain* other = OpenEditor(b.sampler);
    shower->WaveEd->AddWaveZone("z", -1, 0.1, 0.3, 0.5);
    vOneZ* dragged = shower->WaveEd->Zones[shower->WaveEd->Zones.GetCount() - 1];
    const int32_t zoneId = dragged->zoneId;
    const std::vector<vOneZ*> shown = ZonesOf(*shower), otherShown = ZonesOf(*other);
    ASSERT_FALSE(otherShown.empty());
    TChartExt* chart = shower->WaveEd->chCurves;
    const int y = chart->ChartRect().Top + 20;
    const auto pass = [&] {
        const vFormPass calls(*shower);
        shower->EditorIdle();
        other->EditorIdle();
    };

    Restorer restorer(c.sampler);
    int64_t drags = 0;
    stress_testing::EditWhileBothPlay(a.sampler, c.sampler, [&](int64_t n) {
        if (testing::Test::HasFatalFailure()) return;  // the zones a failed round left may be gone
        vColorLineTool* line = dragged->loopLine->tool.get();
        const int from = chart->BottomAxis()->CalcPosValue(line->Value);
        line->ChartMouseEvent(cmeDown, mbLeft, ssLeft, from, y);
        ASSERT_TRUE(line->Dragging());
        for (const int step : {1, 2, 3}) {
            restorer.AwaitOne();
            pass();
            ASSERT_EQ(ZonesOf(*shower), shown) << "the zones are the ones the drag began on";
            const int x = from + (n % 2 == 0 ? 4 : -4) * step;
            line->ChartMouseEvent(cmeMove, mbLeft, ssLeft, x, y);
            EXPECT_DOUBLE_EQ(line->Value, chart->BottomAxis()->CalcPosPoint(x)) << "the line follows the mouse";
        }
        line->ChartMouseEvent(cmeUp, mbLeft, 0, from + (n % 2 == 0 ? 12 : -12), y);
        // The last move is written by the first pass that finds the reads' gate free, which a
        // restore may hold at any pass.
        for (int passes = 0;; ++passes) {
            ASSERT_LT(passes, 100) << "no pass wrote the drag";
            restorer.AwaitOne();
            pass();
            ASSERT_EQ(ZonesOf(*shower), shown) << "not rebuilt after the drag";
            ASSERT_EQ(ZonesOf(*other), otherShown) << "nor in the other editor";
            if (!shower->WaveEd->ZonesUnwritten()) break;
        }
        EXPECT_EQ(ReadWhole(wave->FindZone(zoneId)->record.loopStart), static_cast<int32_t>(std::trunc(44100 * line->Value)))
            << "the drag is written";
        ++drags;
    });
    EXPECT_GT(drags, 0);
    EXPECT_GT(restorer.Restores(), drags);
    delete other;
    delete shower;
    PumpWindowMessages();
}

}  // namespace
