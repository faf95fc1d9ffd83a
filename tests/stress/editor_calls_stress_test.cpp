// Editors closed from the host's threads while the user-interface thread makes its calls into
// the editors, nested ones and ones that run modal loops: every piece of work handed over is
// done once, on the user-interface thread, and a hand-over that waits is let go. Under
// AddressSanitizer in the test build and under ThreadSanitizer in its own (run_tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "audio_thread.h"
#include "editor/editor_calls.h"
#include "platform/vcl/forms/modal_loop.h"

namespace {

TEST(EditorCallsStress, HandOversFromManyThreadsAreEachDoneOnceOnTheirThread) {
    std::atomic<bool> stop{false}, closersGone{false};
    std::atomic<int64_t> calls{0}, loopsEnded{0};
    std::atomic<int64_t> leftHere{0}, leftDone{0}, doneThere{0}, elsewhere{0};
    SetModalLoopStep([&] { return !stop.load(); });
    std::thread ui([&] {
        for (int64_t n = 0; !stop; ++n) {
            const vEditorCall call;
            ++calls;
            if (n % 3 == 0) {
                const vEditorCall nested;
                // A dialog shown until a closing thread ends it.
                while (RunModalLoopStep()) {
                }
                if (!stop) ++loopsEnded;
            }
        }
        while (!closersGone) std::this_thread::yield();
        // The next call does what was left for it.
        const vEditorCall last;
    });
    const std::thread::id uiId = ui.get_id();
    std::vector<std::thread> closers;
    for (int i = 0; i < 3; ++i)
        closers.emplace_back([&] {
            while (!stop) {
                vEditorCalls::HandOver(
                    uiId,
                    [&] {
                        if (std::this_thread::get_id() != uiId) ++elsewhere;
                        ++doneThere;
                    },
                    [&] {
                        ++leftHere;
                        return [&] {
                            if (std::this_thread::get_id() != uiId) ++elsewhere;
                            ++leftDone;
                        };
                    });
            }
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stress_testing::SecondsPerEdit());
    while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    for (std::thread& closer : closers) closer.join();
    closersGone = true;
    ui.join();
    SetModalLoopStep(nullptr);
    EXPECT_GT(calls, 0);
    EXPECT_GT(doneThere, 0) << "hand-overs that waited for a call";
    EXPECT_GT(loopsEnded, 0) << "dialogs ended by a closing thread";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(leftDone, leftHere);
}

}  // namespace
