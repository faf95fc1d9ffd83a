// A guard against gross slowness of the editor's idle pass on a real X window: when nothing
// changed, a pass takes a fraction of a millisecond (bench/editor_idle_bench measures it);
// repainting the form or any larger part of it on every pass would take many times more.
// Processor time of the thread, not wall time, so that a busy machine does not fail it.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "editor/form_fixture.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/tolvsampler.h"

namespace {

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

TEST(X11EditorIdleTiming, APassWithNothingChangedIsCheap) {
    X11Host host;
    if (!host.Available()) {
        if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    }
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    InstallEditorFactory(MakeEditor);
    {
        vSampler sampler;
        auto* editor = dynamic_cast<vEditor*>(sampler.editor);
        ASSERT_TRUE(editor->open(host.Parent()));
        for (int i = 0; i < 30; ++i) {
            editor->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const double start = ThreadCpuMs();
            editor->idle();
            ms.push_back(ThreadCpuMs() - start);
        }
        std::sort(ms.begin(), ms.end());
        EXPECT_LT(ms[ms.size() / 2], 2.0) << "median of 200 passes, in milliseconds of processor time";
        editor->close();
    }
    InstallEditorFactory(nullptr);
}

}  // namespace
