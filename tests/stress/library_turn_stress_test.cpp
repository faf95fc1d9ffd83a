// The library turn while restores and saves take it on host threads, an idle call tries it, and
// a call holds it through a box whose loop passes it on between its rounds: never two holders at
// once, and every thread has it. Under AddressSanitizer in the test build and under
// ThreadSanitizer in its own (run_tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_thread.h"
#include "engine/host_interface/library_turn.h"

namespace {

TEST(LibraryTurnStress, HostCallsIdleCallsAndABoxsRoundsTakeItInTurn) {
    vLibraryTurn turn;
    std::atomic<bool> stop{false};
    std::atomic<int> inside{0};
    std::atomic<int64_t> overlaps{0}, restores{0}, idles{0}, rounds{0};
    int64_t written = 0;  // the turn's own: a data race here is two holders at once
    const auto work = [&] {
        if (inside.fetch_add(1) != 0) ++overlaps;
        ++written;
        inside.fetch_sub(1);
    };
    std::vector<std::thread> threads;
    // Restores and saves of the host, a restore nesting a save's hold; each thread's next once
    // an idle call or a round has had the turn (back to back, they would leave idle calls none).
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&] {
            while (!stop) {
                const int64_t before = idles + rounds;
                {
                    const std::lock_guard<vLibraryTurn> restore(turn);
                    work();
                    const std::lock_guard<vLibraryTurn> save(turn);
                    work();
                    ++restores;
                }
                while (!stop && idles + rounds == before) std::this_thread::yield();
            }
        });
    // Idle calls, each doing nothing while a restore holds the turn or waits for it.
    threads.emplace_back([&] {
        while (!stop) {
            const vLibraryTurn::Hold idle(turn, false);
            if (!idle.Taken()) continue;
            work();
            ++idles;
        }
    });
    // Calls showing a box: between two rounds each passes the turn on. The next call once a
    // restore or an idle call has had the turn.
    threads.emplace_back([&] {
        while (!stop) {
            const int64_t before = idles + restores;
            {
                const vLibraryTurn::Hold call(turn, true);
                for (int round = 0; round < 10 && !stop; ++round) {
                    work();
                    if (!vLibraryTurn::HeldOnlyThroughHolds()) ++overlaps;
                    vLibraryTurn::PassOnHeld();
                    ++rounds;
                }
            }
            while (!stop && idles + restores == before) std::this_thread::yield();
        }
    });
    stress_testing::RunStressTimeUntil([&] { return restores > 0 && idles > 0 && rounds > 0; });
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_GT(restores, 0);
    EXPECT_GT(idles, 0);
    EXPECT_GT(rounds, 0);
    const std::lock_guard<vLibraryTurn> last(turn);
    EXPECT_EQ(written, 2 * restores + idles + rounds);
}

}  // namespace
