// The editor's windows belong to the thread that opens it (platform/THREADS.md): while that
// thread drags the pointer across the editor through XTest and idles it, a host thread asks
// for parameter texts without pause. Every message of the dragged window runs on the UI
// thread, and ThreadSanitizer sees the threads share nothing unguarded (run_tsan.sh runs this
// with an X server of its own). Without an X server it skips.
#include <gtest/gtest.h>

#include "editor/veditor.h"
#include "platform/vcl/controls/controls.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/win/input/input_delivery.h"
#include "support/x11_test_display.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using sampler_testing::ScopedConfigHome;

WNDPROC originalProcedure = nullptr;
std::thread::id uiThread;
std::atomic<int> presses{0}, releases{0}, moves{0}, offThread{0};

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::this_thread::get_id() != uiThread) ++offThread;
    if (message == WM_LBUTTONDOWN) ++presses;
    if (message == WM_LBUTTONUP) ++releases;
    if (message == WM_MOUSEMOVE) ++moves;
    return CallWindowProcA(originalProcedure, window, message, wParam, lParam);
}

TEST(X11UiThread, AHostThreadAsksForTextsWhileTheUiThreadDragsAcrossTheEditor) {
    Display* display = nullptr;
    OPEN_XTEST_DISPLAY(display);
    const Window parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, vEditor::kWidth, vEditor::kHeight, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    ScopedConfigHome home;
    // The plug-in's own editor, as the module installs it.
    InstallEditorFactory([](AudioEffect* effect) -> AEffEditor* { return new vEditor(effect); });
    vSampler sampler;
    InstallEditorFactory(nullptr);
    AEffect* effect = sampler.getAeffect();
    auto dispatch = [effect](VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    };
    ASSERT_NE(dispatch(effEditOpen, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 0);
    auto* editor = static_cast<vEditor*>(sampler.getEditor());
    const HWND form = editor->FormControl()->Handle();

    // The window under the middle of the form takes the drag, inside its own bounds.
    const POINT middle{vEditor::kWidth / 2, vEditor::kHeight / 2};
    const HWND target = WindowUnderPoint(form, middle, nullptr);
    ASSERT_NE(target, nullptr);
    RECT bounds;
    GetWindowRect(target, &bounds);
    // The counters belong to this run: the test may run again in the same process.
    presses = releases = moves = offThread = 0;
    uiThread = std::this_thread::get_id();
    originalProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProcedure)));

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread host([&] {
        char text[kVstMaxParamStrLen + 1];
        while (!stop) {
            for (VstInt32 i = 0; i < effect->numParams; ++i)
                effect->dispatcher(effect, effGetParamDisplay, i, 0, text, 0.0f);
            ++rounds;
        }
    });

    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, parent, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    const int top = y + (bounds.top + bounds.bottom) / 2;
    const int left = x + bounds.left + 2, right = x + bounds.right - 3;
    auto step = [&] {
        XSync(display, False);
        dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    XTestFakeMotionEvent(display, -1, left, top, CurrentTime);
    step();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    step();
    constexpr int kSteps = 40;
    for (int i = 1; i <= kSteps; ++i) {
        XTestFakeMotionEvent(display, -1, left + (right - left) * i / kSteps, top, CurrentTime);
        step();
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    for (int i = 0; i < 100 && releases == 0; ++i) step();

    stop = true;
    host.join();
    SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalProcedure));
    dispatch(effEditClose);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);

    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_GE(moves, kSteps / 2);
    EXPECT_EQ(offThread, 0);
    EXPECT_GT(rounds, 0);
}

}  // namespace
