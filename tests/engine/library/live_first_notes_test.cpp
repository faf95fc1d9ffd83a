// The first notes on a library pad of 5 MB, its file dropped from the system's cache after the
// listing, played by hosts that call on a real clock: live hosts that fill 8 or 16 blocks of
// 512 frames at once with the notes in the first block, or call with single blocks of 4096
// frames at 48 kHz, answering real time, unknown or offline, at the root and one and two
// octaves up, on an idle machine and beside two busy loops per core; live hosts that hand
// their first blocks of 4096 frames at once; and hosts that export as fast as they can,
// answering unknown, with the chord two octaves up in their first block (an octave up in
// blocks of 4096; also right after live play).
// A live host hears what the plug-in decided, whatever the machine did to the reads: the note
// asks for its sample's data at once, the render is the offline one up to where a voice held
// because the frames it reads next were not read yet, and no call that may not wait waits
// (one answering offline waits for every read, and is the offline render). An export judged on
// its schedule is the offline render every time; a live host answering unknown is never held
// for half a block, nor is one that cuts its periods into calls while the reader cannot read,
// and one that hands its first blocks at once is never held past what it handed ahead.
#include "engine/library/reader_priority.h"
#include "engine/voices/paced_host.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"
#include "pad_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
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

// Three notes whose highest is `above` semitones over the pad's root, all sent in the block
// that starts at frame `at`.
std::function<void(int64_t, vsthost::EventList&)> Chord(int32_t above, int64_t at = 0) {
    return [above, at](int64_t first, vsthost::EventList& events) {
        if (first != at) return;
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

// The pad's sample in the instance.
vSample& PadSample(vSampler& sampler) {
    vInstr* instr = sampler.ownLibrary->GetInstr(0, 0);
    vSample* sample = instr ? instr->GetSample(0) : nullptr;
    EXPECT_NE(sample, nullptr);
    return *sample;
}

// Whether a read of the sample's data is asked for, under way or over.
bool ReadAskedFor(const vSample& sample) {
    return sample.loadState.load() != vSampleReads::kIdle || sample.HasPublishedData();
}

// The chord comes after `liveFirst` blocks (of the host's live play before an export).
Render Offline(const PadLibrary& lib, int32_t block, int32_t rate, int32_t above, int32_t liveFirst = 0) {
    const HostPace pace{.level = kVstProcessLevelOffline, .rate = rate};
    const int64_t at = int64_t{liveFirst} * block;
    const auto frames = at + static_cast<int64_t>(kSeconds * rate);
    return PlayCold(lib, pace, block, [&](vSampler& sampler) {
        return paced_host::Play(sampler, pace, block, frames, Chord(above, at));
    });
}

LiveRender OnTheClock(const PadLibrary& lib, const HostPace& pace, int32_t block, int32_t above) {
    const int64_t at = int64_t{pace.liveFirst} * block;
    const auto frames = at + static_cast<int64_t>(kSeconds * pace.rate);
    return PlayCold(lib, pace, block, [&](vSampler& sampler) {
        return paced_host::PlayOnTheClock(sampler, pace, block, frames, Chord(above, at));
    });
}

// A live host's render, and whether the read was asked for in the note's block (nothing had
// asked before it). With `readerHeldFor`, the host's thread holds the sample reads' gate
// between its calls until the block at that frame, so that no stream starts before it.
struct LivePlay {
    LiveRender render;
    bool askedAtTheNote = false;
};

LivePlay PlayLive(const PadLibrary& lib, const HostPace& pace, int32_t block, int32_t above,
                  int64_t readerHeldFor = 0) {
    const auto frames = static_cast<int64_t>(kSeconds * pace.rate);
    EXPECT_LT(readerHeldFor, frames);
    return PlayCold(lib, pace, block, [&](vSampler& sampler) {
        const vSample& sample = PadSample(sampler);
        LivePlay played;
        const bool askedBefore = ReadAskedFor(sample);
        const auto chord = Chord(above);
        std::unique_lock<vSampleReads::vGate> gate(vSampleReads::Gate(), std::defer_lock);
        played.render = paced_host::PlayOnTheClock(
            sampler, pace, block, frames, [&](int64_t first, vsthost::EventList& events) {
                if (first == 0 && readerHeldFor > 0) gate.lock();
                if (gate.owns_lock() && first >= readerHeldFor) gate.unlock();
                if (first == block) played.askedAtTheNote = !askedBefore && ReadAskedFor(sample);
                chord(first, events);
            });
        return played;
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

// What a live host heard against the offline render, judged by what the plug-in decided.
void ExpectOnlyReadHoldsDiffer(const LiveRender& live, const Render& offline, int32_t block) {
    // A voice holds only while the frames it reads next, with room for its fall, are not read.
    const auto early = std::find_if(live.holds.begin(), live.holds.end(),
                                    [](const paced_host::ReadHold& hold) { return hold.need < hold.ready; });
    if (early != live.holds.end()) {
        ADD_FAILURE() << "a voice held in block " << early->block << " for element " << early->need << " with "
                      << early->ready << " ready";
    }
    // Up to the block of the first hold, the render is the offline one (after it the held
    // voices play late).
    const size_t frames = offline.left.size();
    const size_t heldFrom =
        live.holds.empty() ? frames : std::min(frames, static_cast<size_t>(live.holds.front().block * block));
    EXPECT_GE(paced_host::FirstDifference(live, offline, frames), heldFrom)
        << "the first frame that differs from the offline render, " << live.holds.size() << " holds in all";
}

// No call waits where the host may not be held: one answering real time never, one answering
// unknown not once it is judged live, and before that less than half a block, counted from the
// call's arrival. Its pace is judged on the host's schedule, so it is never taken for an export.
void ExpectNoLiveCallHeld(const LiveRender& live, VstInt32 level, int32_t block, int32_t rate) {
    if (level == kVstProcessLevelRealtime) {
        EXPECT_EQ(live.waits, 0) << "a host playing in real time waited";
    }
    if (level == kVstProcessLevelOffline) return;
    EXPECT_EQ(live.judged.find('a'), std::string::npos) << live.judged;
    const int64_t halfBlock = 500'000'000LL * block / rate;
    for (size_t b = 0; b < live.budgets.size(); ++b) {
        const bool none = level == kVstProcessLevelRealtime || live.judged[b] == 'l';
        if (none ? live.budgets[b] > 0 : live.budgets[b] >= halfBlock) {
            ADD_FAILURE() << "block " << b << " judged '" << live.judged[b] << "' was let wait " << live.budgets[b]
                          << " ns";
            break;
        }
    }
}

void LiveHostsHearWhatThePlugInDecided(const PadLibrary& lib) {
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
                const HostPace pace{.level = level, .burst = host.burst, .rate = host.rate, .scheduledClock = true};
                const LivePlay played = PlayLive(lib, pace, host.block, above);
                const LiveRender& live = played.render;
                EXPECT_TRUE(played.askedAtTheNote) << "the note asked for its sample's data";
                if (level == kVstProcessLevelOffline) {
                    // It waits for every read.
                    EXPECT_EQ(paced_host::FirstDifference(live, offline, offline.left.size()), offline.left.size())
                        << "the first frame that differs from the offline render";
                } else {
                    ExpectOnlyReadHoldsDiffer(live, offline, host.block);
                }
                ExpectNoLiveCallHeld(live, level, host.block, host.rate);
                // The worker read at the priority just below the host's audio thread.
                if (live.realTimeThread) {
                    EXPECT_EQ(vReaderPriority::ReadsPriority(), paced_host::kHostPriority - 1);
                }
            }
        }
    }
}

TEST(LiveHostFirstNotes, DifferFromTheOfflineRenderOnlyWhereAVoiceHeldForItsReadAndNoCallWaits) {
    const LargePad lib;
    LiveHostsHearWhatThePlugInDecided(lib);
}

TEST(LiveHostFirstNotes, OnABusyMachineToo) {
    const LargePad lib;
    const BusyMachine busy;
    LiveHostsHearWhatThePlugInDecided(lib);
}

// The worker kept from reading for the first 0.6 s: the chord two octaves up outruns its heads
// (0.34 s at that key) and holds whatever the machine, and the render is still the offline one
// up to the first hold, with no hold while the frames were there and no call held.
TEST(LiveHostFirstNotes, AVoiceHoldsOnlyWhileWhatItReadsIsNotRead) {
    const LargePad lib;
    const struct {
        const char* what;
        int32_t block, burst, rate;
    } hosts[] = {
        {"a fill of 16 blocks of 512", 512, 16, 44100},
        {"single blocks of 4096 at 48 kHz", 4096, 0, 48000},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        const Render offline = Offline(lib, host.block, host.rate, 24);
        for (const VstInt32 level : {kVstProcessLevelRealtime, kVstProcessLevelUnknown}) {
            SCOPED_TRACE("answering " + std::to_string(level));
            const HostPace pace{.level = level, .burst = host.burst, .rate = host.rate, .scheduledClock = true};
            const LivePlay played = PlayLive(lib, pace, host.block, 24, static_cast<int64_t>(0.6 * host.rate));
            EXPECT_TRUE(played.askedAtTheNote);
            EXPECT_FALSE(played.render.holds.empty()) << "the voices held";
            ExpectOnlyReadHoldsDiffer(played.render, offline, host.block);
            ExpectNoLiveCallHeld(played.render, level, host.block, host.rate);
        }
    }
}

// Live hosts answering unknown that cut each period into calls back to back (4096 frames at
// 48 kHz into 8, 8,192 at 44.1 kHz into 16), or fill 16 blocks at once, while the worker
// cannot read at all: the chord two octaves up plays its heads and then holds. The plug-in
// never allows a call to wait for reads as long as half a block: what it decided, judging the
// host on its schedule, whatever the machine did to the calls.
TEST(LiveHostFirstNotes, AHostThatCutsItsPeriodsIsNeverHeldWhileTheReaderIsBehind) {
    const LargePad lib;
    const struct {
        const char* what;
        HostPace pace;
    } hosts[] = {
        {"periods of 4096 at 48 kHz cut into 8 calls",
         {.level = kVstProcessLevelUnknown, .period = 8, .rate = 48000, .scheduledClock = true}},
        {"periods of 8192 at 44.1 kHz cut into 16 calls",
         {.level = kVstProcessLevelUnknown, .period = 16, .scheduledClock = true}},
        {"a fill of 16 blocks", {.level = kVstProcessLevelUnknown, .burst = 16, .scheduledClock = true}},
    };
    constexpr int32_t kBlock = 512;
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        vSampler sampler(&paced_host::Callback);
        lib.List(sampler, host.pace, kBlock);
        const std::lock_guard<vSampleReads::vGate> held(vSampleReads::Gate());
        const LiveRender live = paced_host::PlayOnTheClock(sampler, host.pace, kBlock,
                                                           static_cast<int64_t>(kSeconds * host.pace.rate), Chord(24));
        const int64_t halfBlock = 500'000'000LL * kBlock / host.pace.rate;
        const auto longest = std::max_element(live.budgets.begin(), live.budgets.end());
        EXPECT_LT(*longest, halfBlock) << "the longest wait allowed, in nanoseconds: block "
                                       << longest - live.budgets.begin() << ", judged " << live.judged;
        EXPECT_EQ(live.judged.find('a'), std::string::npos) << live.judged;
        EXPECT_GT(*std::max_element(live.left.begin(), live.left.begin() + kBlock), 0.01f) << "the chord's heads sound";
    }
}

// Live hosts answering unknown that hand their first four or five blocks of 4096 frames back to
// back, when they start and when their transport starts after live play, with the chord two
// octaves up in the first of them, then play in real time: none is taken for an export, no
// call is let wait so long that the host would play late (half a block past the audio it had
// handed ahead of its schedule when the call came), and what they hear is the offline render
// up to where a voice held for frames not read yet.
TEST(LiveHostFirstNotes, AHostThatHandsItsFirstBlocksAtOnceIsNeverHeld) {
    const LargePad lib;
    constexpr int32_t kBlock = 4096;
    const struct {
        const char* what;
        int32_t burst, liveFirst;
    } hosts[] = {
        {"four blocks at once when it starts", 4, 0},
        {"five blocks at once when it starts", 5, 0},
        {"four blocks at once when its transport starts", 4, 8},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        const Render offline = Offline(lib, kBlock, 44100, 24, host.liveFirst);
        const HostPace pace{.level = kVstProcessLevelUnknown,
                            .burst = host.burst,
                            .liveFirst = host.liveFirst,
                            .scheduledClock = true};
        const LiveRender live = OnTheClock(lib, pace, kBlock, 24);
        EXPECT_EQ(live.judged.find('a'), std::string::npos) << live.judged;
        const int64_t blockNanos = 1'000'000'000LL * kBlock / pace.rate;
        for (size_t b = 0; b < live.budgets.size(); ++b) {
            const int64_t ahead = static_cast<int64_t>(b) * blockNanos - live.scheduled[b];
            if (live.budgets[b] < blockNanos / 2 + ahead) continue;
            ADD_FAILURE() << "block " << b << ", " << ahead << " ns ahead of its schedule, was let wait "
                          << live.budgets[b] << " ns";
            break;
        }
        ExpectOnlyReadHoldsDiffer(live, offline, kBlock);
    }
}

constexpr int32_t kExportRuns = 20;

// Exports judged on their schedule (every block at once), so that the plug-in sees them as
// what they are however the machine delays a call: once the pace marks one ahead, each block
// waits for what its voices read, and before that no voice has left its head. Every run is
// the offline render, whenever the reads come. In blocks of 4096 an export is marked from its
// sixth block (0.46 s: a live host may hand its first five at once), so its chord is an
// octave up, where its heads outlast that.
TEST(ExportHostFirstNotes, AnExportAnsweringUnknownIsTheOfflineRenderEveryTime) {
    const LargePad lib;
    const struct {
        int32_t block;
        int32_t liveFirst;  // blocks of live play before the export
        int32_t above;      // the chord's top over the pad's root
    } exports[] = {{64, 0, 24}, {512, 0, 24}, {4096, 0, 12}, {512, 43, 24}};
    for (const auto [block, liveFirst, above] : exports) {
        SCOPED_TRACE("blocks of " + std::to_string(block) + ", after " + std::to_string(liveFirst) +
                     " blocks of live play");
        const Render offline = Offline(lib, block, 44100, above, liveFirst);
        const HostPace exporting{
            .level = kVstProcessLevelUnknown, .blockTime = 0.0, .liveFirst = liveFirst, .scheduledClock = true};
        int32_t equal = 0;
        std::string differing;
        for (int32_t run = 0; run < kExportRuns; ++run) {
            const LiveRender fast = OnTheClock(lib, exporting, block, above);
            const size_t first = paced_host::FirstDifference(fast, offline, offline.left.size());
            if (first == offline.left.size()) {
                ++equal;
                continue;
            }
            const size_t at = first / block;
            differing += " [frame " + std::to_string(first) + ", block " + std::to_string(at) + ", " +
                         std::to_string(fast.waits) + " waits, " + std::to_string(fast.holds.size()) +
                         " holds, a wait of " + std::to_string(at < fast.budgets.size() ? fast.budgets[at] : -1) +
                         " ns allowed in it, judged " + fast.judged + "]";
        }
        EXPECT_EQ(equal, kExportRuns) << "exports that equal the offline render;" << differing;
    }
}

}  // namespace
