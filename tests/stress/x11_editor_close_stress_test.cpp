// Plug-ins closed by a host thread, one after another, while the user-interface thread (the
// test's) idles another instance's editor without pause: the closing editor's windows are that
// thread's, pumped by it meanwhile, and go on it, at the end of its call under way or at the
// start of its next one. Every close returns, and after the next call every closed editor's
// form is gone. Under AddressSanitizer in the test build and under ThreadSanitizer in its own
// (run_tsan.sh runs this with an X server of its own). Without an X server it skips.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio_thread.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/import/test_converter.h"
#include "platform/win/windows/windows_model.h"

namespace {

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
}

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

}  // namespace
