// Editors closed by the host, under AddressSanitizer in the test build and under ThreadSanitizer
// in its own (run_tsan.sh runs these with an X server of their own). Without an X server they skip.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "audio_thread.h"
#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/form_point.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/import/test_converter.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/gate_holder.h"
#include "instruments/waves/wave_image.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/windows/windows_model.h"
#include "support/pcm_wave.h"
#include "support/thread_state.h"

namespace {

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
}

// Plug-ins closed by a host thread, one after another, while the user-interface thread (the
// test's) idles another instance's editor without pause: the closing editor's windows are that
// thread's, pumped by it meanwhile, and go on it, at the end of its call under way or at the
// start of its next one. Every close returns, and after the next call every closed editor's
// form is gone.
TEST(X11EditorClose, PlugInsClosedFromAHostThreadWhileTheUiThreadIdlesAnotherEditor) {
    X11Host otherHost;
    SKIP_WITHOUT_X11_HOST(otherHost);
    X11Host host;
    sampler_testing::ScopedConfigHome home;
    // The plug-in's own editor, as the module installs it.
    InstallEditorFactory([](AudioEffect* effect) -> AEffEditor* { return new vEditor(effect); });
    vSampler other;
    // Every editor asks for the converter when it opens; without one it would ask the user.
    converter_testing::TestConverter converter;
    AEffect* otherEffect = other.getAeffect();
    ASSERT_NE(Dispatch(otherEffect, effEditOpen, otherHost.Parent()), 0);

    int64_t closes = 0, gone = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stress_testing::SecondsPerEdit());
    while (std::chrono::steady_clock::now() < end) {
        AEffect* effect = (new vSampler())->getAeffect();
        ASSERT_NE(Dispatch(effect, effEditOpen, host.Parent()), 0);
        const HWND form = static_cast<vEditor*>(static_cast<AudioEffect*>(effect->object)->getEditor())->FormHandle();
        std::atomic<bool> closed{false};
        std::thread hostThread([&] {
            Dispatch(effect, effMainsChanged);
            Dispatch(effect, effClose);
            closed = true;
        });
        while (!closed) Dispatch(otherEffect, effEditIdle);
        hostThread.join();
        ++closes;
        Dispatch(otherEffect, effEditIdle);
        gone += !IsWindow(form);
    }
    Dispatch(otherEffect, effEditClose);
    InstallEditorFactory(nullptr);
    EXPECT_GT(closes, 0);
    EXPECT_EQ(gone, closes);
}

// A zone line's move the sample reads' gate held back, then the editor closed while notes play:
// by the user-interface thread, the close question answered Yes, or by a host thread while the
// user-interface thread is between calls. Either close writes the move into the sample while the
// model stands, waiting for the gate, and the question's Yes saves it to the wave's file. Rounds
// counted, each with an editor of its own and the line somewhere else.
TEST(X11EditorClose, AZoneLineMovedWhileTheGateIsHeldIsKeptByEveryClose) {
    namespace fs = std::filesystem;
    X11Host host;
    SKIP_WITHOUT_X11_HOST(host);
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    MessageBoxScript boxes;
    converter_testing::TestConverter converter;
    InstallEditorFactory([](AudioEffect* effect) -> AEffEditor* { return new vEditor(effect); });
    // A library folder whose one instrument holds the looped wave Pad.
    const fs::path root = files.path() / "Lib";
    fs::create_directories(root / "a.grp" / "00.i");
    const auto tone = [](int64_t frame, int32_t) { return 0.5 * std::sin(0.01 * static_cast<double>(frame)); };
    ASSERT_TRUE(testing_support::WritePcmWave((root / "a.grp/00.i/Pad.wav").string(),
                                              {.channels = 1, .frames = 44100, .loopStart = 11025, .loopEnd = 33075},
                                              tone));
    vSampler sampler;
    sampler.hardSet = HardSetRecord{};
    sampler.SetLibraryPath(root.string().c_str());
    ASSERT_TRUE(sampler.LoadStartupPath());
    ASSERT_TRUE(sampler.LoadAllDelayedSamples());
    AEffect* effect = sampler.getAeffect();
    auto* editor = static_cast<vEditor*>(sampler.getEditor());
    vSample* pad = sampler.ownLibrary->GetInstr(0, 0)->GetSample(0);
    ASSERT_NE(pad, nullptr);

    const auto round = [&](int64_t n) {
        const bool own = n % 2 == 0;
        ASSERT_NE(Dispatch(effect, effEditOpen, host.Parent()), 0);
        Dispatch(effect, effEditIdle);
        TfrmMain* form = editor->Form();
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        TfrmCurveEd* waves = form->WaveEd;
        TChartExt* chart = waves->chCurves;
        chart->RecalcLayout();
        vColorLineTool* loop = nullptr;
        for (int i = 0; i < waves->Zones.GetCount(); ++i)
            if (waves->Zones[i]->zoneId == 0) loop = waves->Zones[i]->loopLine->tool.get();
        ASSERT_NE(loop, nullptr);
        const auto at = [&](double seconds) {
            return InForm(chart, chart->BottomAxis()->CalcPosValue(seconds), chart->ChartRect().Top + 20);
        };
        // The loop line dragged while another thread holds the gate.
        sample_testing::GateHolder holder;
        holder.Take();
        const POINT from = at(loop->Value), to = at(0.3 + 0.05 * static_cast<double>(n % 4));
        headless_input::MouseDown(form->Handle(), from.x, from.y);
        headless_input::MouseMove(form->Handle(), to.x, to.y);
        headless_input::MouseUp(form->Handle(), to.x, to.y);
        const double shown = loop->Value * 44100;
        ASSERT_TRUE(waves->ZonesUnwritten());
        if (own) {
            boxes.PushAnswer(IDYES);  // "You have 1 unsaved instruments, save ?"
            holder.ReleaseWhenWaiting(testing_support::ThisThreadTid());
            Dispatch(effect, effEditClose);
        } else {
            std::thread hostThread([&] {
                holder.ReleaseWhenWaiting(testing_support::ThisThreadTid());
                Dispatch(effect, effEditClose);
            });
            hostThread.join();
        }
        holder.Release();
        EXPECT_EQ(editor->Form(), nullptr);
        EXPECT_NEAR(ReadWhole(pad->FindZone(0)->record.loopStart), shown, 1) << (own ? "own close" : "host thread");
        if (own) {
            vWaveImage file;
            ASSERT_TRUE(ReadWaveImage(sampler.ResolveLibraryPath(pad->filePath), 0, file));
            EXPECT_NEAR(static_cast<double>(file.loop.start), shown, 1) << "the question's Yes saved it";
        }
    };
    // Both closes at least once, however slowly the editors open.
    stress_testing::AudioThread audio(sampler);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stress_testing::SecondsPerEdit());
    for (int64_t n = 0; n < 2 || std::chrono::steady_clock::now() < end || audio.Blocks() == 0; ++n) round(n);
    audio.Stop();
    EXPECT_FALSE(audio.SawNonFinite());
    // The last editor's windows go at this thread's next call.
    Dispatch(effect, effEditIdle);
    InstallEditorFactory(nullptr);
}

}  // namespace
