// A question that holds restores into its instance's library back, as the editor's close
// question does, while host threads restore that instance and another one and save the first: no
// restore of the held library runs while the hold lives, every restore runs in the end, and the
// other instance's restores and the saves go ahead while the question is up. Under
// AddressSanitizer in the test build and under ThreadSanitizer in its own (run_tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_thread.h"
#include "engine/host_interface/library_turn.h"
#include "engine/host_interface/restore_holds.h"
#include "instruments/model/instr_library.h"

namespace {

TEST(RestoreHoldStress, RestoresIntoAHeldLibraryWaitAndEverythingElseGoesAhead) {
    vLibraryTurn turnA, turnB;  // the instances' turns: A's question holds restores into libA
    vInstrLibrary libA, libB;
    std::atomic<bool> stop{false}, held{false};
    std::atomic<int64_t> questions{0}, rounds{0}, restoresA{0}, restoresB{0}, saves{0};
    std::atomic<int64_t> heldRestores{0}, restoresBWhileHeld{0}, savesWhileHeld{0}, stampsBack{0};
    std::vector<std::thread> threads;
    // A's close question: in A's call, which passes A's turn on between the rounds; it stays up
    // until B was restored and A saved meanwhile and a restore of A waits for it. The next once
    // a restore of A has run.
    threads.emplace_back([&] {
        uint64_t lastStamp = vInstrLibrary::Restores(&libA);
        while (!stop) {
            const int64_t restoredBefore = restoresA, bBefore = restoresBWhileHeld, savesBefore = savesWhileHeld;
            {
                const vLibraryTurn::Hold call(turnA, true);
                const vRestoreHold hold({&libA});
                held = true;
                // (or until a restore of A ran meanwhile, which is the fault the test looks for)
                while (!stop && (restoresBWhileHeld == bBefore || savesWhileHeld == savesBefore ||
                                 (vRestoreHold::Waiting() == 0 && heldRestores == 0))) {
                    vLibraryTurn::PassOnHeld();
                    ++rounds;
                    const uint64_t stamp = vInstrLibrary::Restores(&libA);
                    if (stamp < lastStamp) ++stampsBack;
                    lastStamp = stamp;
                    std::this_thread::yield();
                }
                held = false;
            }
            ++questions;
            while (!stop && restoresA == restoredBefore) std::this_thread::yield();
        }
    });
    // Restores of A on two host threads, of B on a third.
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&] {
            while (!stop) {
                const vRestoreTurn restore(turnA, true, [&] { return std::vector<vInstrLibrary*>{&libA}; });
                if (held) ++heldRestores;
                ++restoresA;
            }
        });
    threads.emplace_back([&] {
        while (!stop) {
            const vRestoreTurn restore(turnB, true, [&] { return std::vector<vInstrLibrary*>{&libB}; });
            if (held) ++restoresBWhileHeld;
            ++restoresB;
        }
    });
    // Saves of A: the turn alone.
    threads.emplace_back([&] {
        while (!stop) {
            const std::lock_guard<vLibraryTurn> save(turnA);
            if (held) ++savesWhileHeld;
            ++saves;
            std::this_thread::yield();
        }
    });
    stress_testing::RunStressTimeUntil([&] { return questions > 1 && restoresA > 1; });
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(heldRestores, 0) << "a restore of the held library ran while the question was up";
    EXPECT_EQ(stampsBack, 0);
    EXPECT_GT(questions, 1);
    EXPECT_GT(restoresA, 1);
    EXPECT_GT(restoresBWhileHeld, 0);
    EXPECT_GT(savesWhileHeld, 0);
    EXPECT_EQ(vRestoreHold::Waiting(), 0);
    std::printf("%lld questions, %lld rounds; restores of A %lld, of B %lld (%lld while held), saves %lld (%lld while held)\n",
                static_cast<long long>(questions.load()), static_cast<long long>(rounds.load()),
                static_cast<long long>(restoresA.load()), static_cast<long long>(restoresB.load()),
                static_cast<long long>(restoresBWhileHeld.load()), static_cast<long long>(saves.load()),
                static_cast<long long>(savesWhileHeld.load()));
}

}  // namespace
