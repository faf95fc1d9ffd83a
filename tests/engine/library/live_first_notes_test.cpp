// The first notes on a library pad of 5 MB, its file dropped from the system's cache after the
// listing, played by hosts that call on a real clock: live hosts that fill 8 or 16 blocks of
// 512 frames at once with the notes in the first block, or call with single blocks of 4096
// frames at 48 kHz, answering real time, unknown or offline, at the root and one and two
// octaves up, on an idle machine and beside two busy loops per core; and hosts that export as
// fast as they can, answering unknown, with the chord two octaves up in their first block.
// Every render equals the offline one, and a live host answering unknown is never held for
// half a block.
#include "engine/library/reader_priority.h"
#include "engine/voices/paced_host.h"
#include "pad_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using pad_library::PadLibrary;
using paced_host::HostPace;
using paced_host::LiveRender;
using paced_host::Render;
using testing_support::PcmFormat;

// The pad: 30 s of 16-bit stereo at 44.1 kHz (5 MB), its keys reaching two octaves over its
// root, so that its head lasts 0.3 s at the top key and four and a half times as long at the
// root.
struct LargePad : PadLibrary {
    LargePad() : PadLibrary({.rate = 44100, .channels = 2, .format = PcmFormat::kInt16, .frames = 30 * 44100}, "'C-0'-'C-7'") {}
};

// Long enough for the voices at the root to pass from the head to the pieces the worker reads.
constexpr double kSeconds = 1.5;

// Three notes whose highest is `above` semitones over the pad's root, all sent in the first
// block.
std::function<void(int64_t, vsthost::EventList&)> Chord(int32_t above) {
    return [above](int64_t first, vsthost::EventList& events) {
        if (first != 0) return;
        for (const int32_t below : {7, 3, 0})
            events.add({0x90, static_cast<uint8_t>(PadLibrary::kRootKey + above - below), 100}, 0);
    };
}

// A fresh instance lists the library, the file leaves the cache, the host plays the chord.
template <class Play>
auto PlayCold(const PadLibrary& lib, const HostPace& pace, int32_t block, Play&& play) {
    vSampler sampler(&paced_host::Callback);
    lib.List(sampler, pace, block);
    testing_support::DropFromPageCache(lib.file.string());
    return play(sampler);
}

Render Offline(const PadLibrary& lib, int32_t block, int32_t rate, int32_t above) {
    const HostPace pace{.level = kVstProcessLevelOffline, .rate = rate};
    const auto frames = static_cast<int64_t>(kSeconds * rate);
    return PlayCold(lib, pace, block, [&](vSampler& sampler) {
        return paced_host::Play(sampler, pace, block, frames, Chord(above));
    });
}

LiveRender OnTheClock(const PadLibrary& lib, const HostPace& pace, int32_t block, int32_t above) {
    const auto frames = static_cast<int64_t>(kSeconds * pace.rate);
    return PlayCold(lib, pace, block, [&](vSampler& sampler) {
        return paced_host::PlayOnTheClock(sampler, pace, block, frames, Chord(above));
    });
}

// Two loops per core at the normal priority while it lives.
class BusyMachine {
public:
    BusyMachine() {
        for (unsigned i = 0; i < 2 * std::max(std::thread::hardware_concurrency(), 1u); ++i)
            loops.emplace_back([this] {
                while (!over.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyMachine() {
        over = true;
        for (std::thread& loop : loops) loop.join();
    }

private:
    std::atomic<bool> over{false};
    std::vector<std::thread> loops;
};

void LiveHostsHearTheOfflineRender(const PadLibrary& lib) {
    const struct {
        const char* what;
        int32_t block, burst, rate;
    } hosts[] = {
        {"a fill of 8 blocks of 512", 512, 8, 44100},
        {"a fill of 16 blocks of 512", 512, 16, 44100},
        {"single blocks of 4096 at 48 kHz", 4096, 0, 48000},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        for (const int32_t above : {0, 12, 24}) {
            SCOPED_TRACE("the chord's top " + std::to_string(above) + " semitones over the root");
            const Render offline = Offline(lib, host.block, host.rate, above);
            for (const VstInt32 level : {kVstProcessLevelRealtime, kVstProcessLevelUnknown, kVstProcessLevelOffline}) {
                SCOPED_TRACE("answering " + std::to_string(level));
                const HostPace pace{.level = level, .burst = host.burst, .rate = host.rate};
                const LiveRender live = OnTheClock(lib, pace, host.block, above);
                EXPECT_EQ(paced_host::FirstDifference(live, offline, offline.left.size()), offline.left.size())
                    << "the first frame that differs from the offline render";
                if (level == kVstProcessLevelRealtime) {
                    EXPECT_EQ(live.waits, 0) << "a host playing in real time waited";
                }
                // A call held by the machine rather than by the plug-in tells nothing: only the
                // calls that waited for reads on a host thread at a real-time priority are timed.
                const int64_t halfBlock = 500'000'000LL * host.block / host.rate;
                if (level == kVstProcessLevelUnknown && live.realTimeThread) {
                    EXPECT_LT(live.longestWaitingCallNanos, halfBlock)
                        << "the longest call that waited, in nanoseconds: block " << live.longestWaitingCallBlock
                        << " of a host " << (live.ahead[static_cast<size_t>(live.longestWaitingCallBlock)] ? "" : "not ")
                        << "marked ahead, " << live.waits << " waits in all";
                }
                // The worker read at the priority just below the host's audio thread.
                if (live.realTimeThread) {
                    EXPECT_EQ(vReaderPriority::ReadsPriority(), paced_host::kHostPriority - 1);
                }
            }
        }
    }
}

TEST(LiveHostFirstNotes, EveryRenderIsTheOfflineOneAndNoCallWaitsHalfABlock) {
    const LargePad lib;
    LiveHostsHearTheOfflineRender(lib);
}

TEST(LiveHostFirstNotes, OnABusyMachineToo) {
    const LargePad lib;
    const BusyMachine busy;
    LiveHostsHearTheOfflineRender(lib);
}

TEST(ExportHostFirstNotes, AnExportAnsweringUnknownIsTheOfflineRenderEveryTime) {
    const LargePad lib;
    for (const int32_t block : {64, 512, 4096}) {
        SCOPED_TRACE("blocks of " + std::to_string(block));
        const Render offline = Offline(lib, block, 44100, 24);
        const HostPace exporting{.level = kVstProcessLevelUnknown, .blockTime = 0.0};
        int32_t equal = 0;
        std::string differing;
        for (int32_t run = 0; run < 20; ++run) {
            const LiveRender fast = OnTheClock(lib, exporting, block, 24);
            const size_t first = paced_host::FirstDifference(fast, offline, offline.left.size());
            if (first == offline.left.size()) {
                ++equal;
                continue;
            }
            const auto ahead = static_cast<size_t>(std::count(fast.ahead.begin(), fast.ahead.end(), true));
            differing += " [frame " + std::to_string(first) + ", block " + std::to_string(first / block) + ", " +
                         std::to_string(fast.waits) + " waits, " + std::to_string(ahead) + " of " +
                         std::to_string(fast.ahead.size()) + " blocks marked ahead]";
        }
        EXPECT_EQ(equal, 20) << "exports that equal the offline render;" << differing;
    }
}

}  // namespace
