// The editor's idle and paint passes while another thread holds the sample reads' gate, as a
// host's restore does while it cancels the streams: no pass waits for the gate, and the first
// pass after the gate is free shows the wave panel and the zones and writes the zone line that
// was moved meanwhile. Counted in rounds: the holder takes the gate and lets it go only once the
// editor's thread has run its passes, so a pass that waited for the gate would never end. Under
// AddressSanitizer in the test build and under ThreadSanitizer in its own (run_tsan.sh).
#include <condition_variable>
#include <mutex>
#include <thread>

#include "audio_thread.h"
#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/main_form/main_core.h"
#include "instruments/samples/sample.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/sample_reads.h"

namespace {

using note_testing::PlayingSampler;

// Holds the gate from Take until the editor's thread says it is done with the round.
class GateHolder {
public:
    GateHolder()
        : thread_([this] {
              for (;;) {
                  {
                      std::unique_lock<std::mutex> hold(lock_);
                      changed_.wait(hold, [this] { return stop_ || asked_ > held_; });
                      if (stop_) return;
                  }
                  // The gate first, then the holder's lock: in that order only.
                  const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
                  std::unique_lock<std::mutex> hold(lock_);
                  held_ = asked_;
                  changed_.notify_all();
                  changed_.wait(hold, [this] { return done_ == held_; });
              }
          }) {}
    ~GateHolder() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Returns once the holder has the gate.
    void Take() {
        std::unique_lock<std::mutex> hold(lock_);
        ++asked_;
        changed_.notify_all();
        changed_.wait(hold, [this] { return held_ == asked_; });
    }
    // Returns once the holder has let the gate go.
    void Release() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            done_ = held_;
        }
        changed_.notify_all();
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int asked_ = 0, held_ = 0, done_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

TEST(GateHeldPasses, NoPassWaitsForTheGateAndTheFirstFreePassCatchesUp) {
    PumpWindowMessages();
    PlayingSampler play;
    vSample* sample = play.AddSine({.frames = 44100});
    auto* form = new TfrmMain(nullptr);
    form->Sampler = &play.sampler;
    form->InitForHost();
    form->Core->Updating = 0;
    form->CurWave = 0;
    form->RefreshWaveProps();
    TfrmCurveEd* wave = form->WaveEd;
    ASSERT_NE(wave, nullptr);
    wave->chCurves->SetBounds(0, 0, 400, 200);
    wave->AddWaveZone("z", -1, 0.1, 0.3, 0.5);
    const int32_t zoneId = wave->Zones[wave->Zones.GetCount() - 1]->zoneId;
    // The zones as the panel shows them.
    form->RefreshWaveProps();
    const int zones = wave->Zones.GetCount();
    const auto shownZone = [&]() -> vOneZ* {
        for (int i = 0; i < wave->Zones.GetCount(); ++i)
            if (wave->Zones[i]->zoneId == zoneId) return wave->Zones[i];
        return nullptr;
    };
    ASSERT_NE(shownZone(), nullptr);
    GateHolder holder;
    int64_t heldRounds = 0;
    stress_testing::EditWhilePlaying(play.sampler, [&](int64_t n) {
        const bool panel = n % 2 != 0;
        const double start = 0.01 * static_cast<double>(n % 9 + 1);
        holder.Take();
        // The passes of busy idle calls: a zone line dragged or the wave panel shown again, the
        // zones checked, the chart painted.
        if (panel) form->RefreshWaveProps();
        else shownZone()->SetStart(true, start);
        form->RequestUnreadWaves(false);  // as after a restore
        form->Core->SetModified(1);
        form->EditorIdle();
        wave->chCurves->Repaint();
        form->EditorIdle();
        ++heldRounds;
        EXPECT_EQ(panel ? form->WavePropsUnrefreshed : wave->ZonesUnwritten, true) << "held back";
        EXPECT_TRUE(form->UnrequestedWaves.has_value());
        holder.Release();
        form->EditorIdle();
        EXPECT_FALSE(form->WavePropsUnrefreshed) << "the panel is shown at the first free pass";
        EXPECT_FALSE(wave->ZonesUnrefreshed);
        EXPECT_FALSE(wave->ZonesUnwritten);
        EXPECT_FALSE(form->UnrequestedWaves.has_value());
        ASSERT_EQ(wave->Zones.GetCount(), zones) << "the zones are shown again";
        ASSERT_NE(shownZone(), nullptr);
        if (!panel) {
            EXPECT_EQ(ReadWhole(sample->FindZone(zoneId)->record.start), static_cast<int32_t>(44100 * start))
                << "the line's move is written";
        }
        wave->chCurves->Repaint();
    });
    EXPECT_GT(heldRounds, 0);
    delete form;
    PumpWindowMessages();
}

}  // namespace
