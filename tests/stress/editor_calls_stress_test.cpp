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
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/windows/work_marks.h"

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
                    uiId, nullptr,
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
    stress_testing::RunStressTimeUntil([&] { return calls > 0 && doneThere > 0 && loopsEnded > 0; });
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

// Two editors' forms on the user-interface thread, the host's threads closing one of them: its
// loops end, while the other form's loops, alone or nested in the closing form's, are never cut
// short.
TEST(EditorCallsStress, ClosingOneFormEndsNoLoopOfTheOther) {
    std::atomic<bool> stop{false}, closersGone{false};
    std::atomic<HWND> closingForm{nullptr};
    std::atomic<int64_t> closingEnded{0}, otherAnswered{0}, otherCutShort{0}, doneThere{0};
    SetModalLoopStep([&] { return !stop.load(); });
    // A loop of the other form, answered after a few rounds unless cut short.
    const auto otherLoop = [&](HWND other) {
        const WorkMark work(other);
        const TModalLoop loop;
        int rounds = 0;
        while (rounds < 3 && RunModalLoopStep()) ++rounds;
        if (rounds == 3) ++otherAnswered;
        else if (!stop) ++otherCutShort;
    };
    std::thread ui([&] {
        TForm closing(nullptr), other(nullptr);
        closing.Show();
        other.Show();
        closingForm = closing.Handle();
        for (int64_t n = 0; !stop; ++n) {
            const vEditorCall call;
            if (n % 2 == 0) {
                otherLoop(other.Handle());
                continue;
            }
            const WorkMark work(closing.Handle());
            const TModalLoop loop;
            // A dialog of the closing form shown until a closing thread ends it, the other
            // form's loops run inside it meanwhile.
            for (int round = 0; RunModalLoopStep(); ++round)
                if (round % 4 == 0) otherLoop(other.Handle());
            if (!stop) ++closingEnded;
        }
        while (!closersGone) std::this_thread::yield();
        const vEditorCall last;
    });
    while (!closingForm) std::this_thread::yield();
    const std::thread::id uiId = ui.get_id();
    std::vector<std::thread> closers;
    for (int i = 0; i < 3; ++i)
        closers.emplace_back([&] {
            while (!stop)
                vEditorCalls::HandOver(uiId, closingForm, [&] { ++doneThere; }, [&] { return [] {}; });
        });
    stress_testing::RunStressTimeUntil(
        [&] { return closingEnded > 0 && otherAnswered > 0 && doneThere > 0; });
    stop = true;
    for (std::thread& closer : closers) closer.join();
    closersGone = true;
    ui.join();
    SetModalLoopStep(nullptr);
    EXPECT_GT(closingEnded, 0) << "dialogs of the closing form ended by a closing thread";
    EXPECT_GT(otherAnswered, 0);
    EXPECT_EQ(otherCutShort, 0) << "loops of the other form ended by a close";
    EXPECT_GT(doneThere, 0);
}

}  // namespace
