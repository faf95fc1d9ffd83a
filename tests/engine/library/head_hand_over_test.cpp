// The head read with the listing hands over to the stream's arrays without a voice losing a
// frame it had: the first piece holds at least the head's frames, so no voice holds before its
// head's end however late the worker's next pieces come; and a file another program lengthened
// after the listing takes its new length with the arrays, so an offline render plays it to its
// new end every time, whenever the worker reads.
#include "engine/library/lib_joiner.h"
#include "engine/voices/paced_host.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/waves/wave_frames_reader.h"
#include "pad_library.h"
#include "storage/files/dfile.h"
#include "support/pcm_wave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
// Its own names: the folder's tests are built in batches.
namespace head_hand_over {

namespace fs = std::filesystem;
using paced_host::HostPace;
using paced_host::Render;
using pad_library::PadLibrary;
using testing_support::PcmFormat;
using testing_support::PcmWave;

constexpr int32_t kBlock = 512;
constexpr int32_t kRootKey = PadLibrary::kRootKey;

bool Sounds(const std::vector<float>& output, size_t from, size_t to) {
    for (size_t i = from; i < to && i < output.size(); ++i)
        if (output[i] != 0.0f) return true;
    return false;
}

// Keeps the hub's worker in a task of its own while it lives: it reads nothing meanwhile.
class WorkerHeld {
public:
    WorkerHeld() : state(std::make_shared<State>()) {
        GetLibJoiner()->Post([state = state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->held = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->released; });
        });
        std::unique_lock<std::mutex> lock(state->mutex);
        state->changed.wait(lock, [this] { return state->held; });
    }
    ~WorkerHeld() {
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->released = true;
        }
        state->changed.notify_all();
    }
    WorkerHeld(const WorkerHeld&) = delete;
    WorkerHeld& operator=(const WorkerHeld&) = delete;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
    };
    std::shared_ptr<State> state;
};

// While one lives, every read of the file that reaches the byte waits until the instance's
// audio calls have waited for a read (or it goes): the worker reads no further there before a
// voice needs it, as a slow disk or a busy machine may have it.
class ReadsHeldUntilAWait {
public:
    ReadsHeldUntilAWait(const vSampler& sampler, const fs::path& file, int64_t at) {
        {
            const std::lock_guard<std::mutex> lock(Held().mutex);
            Held().name = Lower(file.filename().string());
            Held().at = at;
            Held().released = false;
        }
        dFile::SetReadFaultHook(&Hold);
        watcher = std::thread([this, &sampler] {
            while (!over && sampler.readWaits.load() == 0) std::this_thread::yield();
            Release();
        });
    }
    ~ReadsHeldUntilAWait() {
        over = true;
        watcher.join();
        dFile::SetReadFaultHook(nullptr);
    }
    ReadsHeldUntilAWait(const ReadsHeldUntilAWait&) = delete;
    ReadsHeldUntilAWait& operator=(const ReadsHeldUntilAWait&) = delete;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable released_;
        std::string name;
        int64_t at = 0;
        bool released = false;
    };
    static State& Held() {
        static State state;
        return state;
    }
    static void Release() {
        {
            const std::lock_guard<std::mutex> lock(Held().mutex);
            Held().released = true;
        }
        Held().released_.notify_all();
    }
    static std::string Lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    // The file by its name without the folders, in any case (as the library finds its files).
    static dFile::vReadFault Hold(const char* name, int64_t from, size_t bytes) {
        const std::string path(name);
        const size_t slash = path.find_last_of("\\/");
        std::unique_lock<std::mutex> lock(Held().mutex);
        if (Lower(path.substr(slash == std::string::npos ? 0 : slash + 1)) == Held().name &&
            from + static_cast<int64_t>(bytes) > Held().at)
            Held().released_.wait(lock, [] { return Held().released; });
        return {};
    }

    std::atomic<bool> over{false};
    std::thread watcher;
};

// Another program lengthens the wave in place after the listing, its first frames unchanged:
// an offline render of the root held from the first block plays it to its new end, as a fresh
// listing of the longer file plays it, in every run, whether the worker reads at its own pace
// or cannot read past a frame until a voice waits for it (past the listed end and a piece, or
// past the start of a file its head held whole); for a file of more frames than the head as
// for one its head held whole.
TEST(HeadHandOver, AWaveLengthenedAfterTheListingPlaysToItsNewEndInEveryOfflineRender) {
    constexpr int32_t kRuns = 10;
    const auto mono = [](int64_t frames) {
        return PcmWave{.rate = 44100, .channels = 1, .format = PcmFormat::kInt16, .frames = frames};
    };
    const HostPace offline{.level = kVstProcessLevelOffline};
    // With `heldFrom`, the worker's reads cannot reach that frame until a voice waits.
    const auto playRoot = [&](const PadLibrary& lib, int64_t frames, const std::function<void()>& listed,
                              std::optional<int64_t> heldFrom = std::nullopt) {
        vSampler sampler(&paced_host::Callback);
        lib.List(sampler, offline, kBlock);
        listed();
        std::optional<ReadsHeldUntilAWait> held;
        if (heldFrom) held.emplace(sampler, lib.file, testing_support::PcmWaveBytes(mono(*heldFrom)));
        const std::vector<uint8_t> on{0x90, kRootKey, 100};
        return paced_host::Play(sampler, offline, kBlock, frames,
                                [&](int64_t first, vsthost::EventList& events) {
                                    if (first == 0) events.add(on, 0);
                                });
    };
    const int32_t headFrames = vSampleHead::FramesAt(44100, vSampleHead::kMostSemitones);
    const struct {
        int64_t listed;
        int64_t heldFrom;  // the frame reads cannot reach in the held runs
    } cases[] = {
        {3 * vWaveFramesReader::kPieceFrames + 1000, 5 * vWaveFramesReader::kPieceFrames + 1000},
        {headFrames / 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        const int64_t longer = 2 * c.listed;
        const int64_t frames = longer + 4 * kBlock;
        const Render reference = playRoot(PadLibrary(mono(longer)), frames, [] {});
        ASSERT_TRUE(Sounds(reference.left, static_cast<size_t>(longer) - kBlock, static_cast<size_t>(longer)));
        std::string differing;
        for (int32_t run = 0; run < kRuns; ++run) {
            PadLibrary lib(mono(c.listed));
            const Render heard = playRoot(
                lib, frames,
                [&] {
                    ASSERT_TRUE(testing_support::WritePcmWave(lib.file.string(), mono(longer), pad_library::PadValue));
                },
                run % 2 != 0 ? std::optional<int64_t>(c.heldFrom) : std::nullopt);
            const size_t first = paced_host::FirstDifference(heard, reference, static_cast<size_t>(frames));
            if (first != static_cast<size_t>(frames))
                differing += " [run " + std::to_string(run) + ": frame " + std::to_string(first) + "]";
        }
        EXPECT_EQ(differing, "") << "renders that differ from the longer file's";
    }
}

// The worker stops after the stream's first piece (here the host's thread takes that one step
// for it): a note played live at the top of its keys, two octaves up from a 96 kHz file and
// three from a 44.1 kHz one, reads its head four to nine times as fast as the output runs, and
// no voice holds before the head's frames are played: the first piece's arrays take the head's
// place holding at least as many.
TEST(HeadHandOver, NoVoiceHoldsBeforeItsHeadsEndWhenTheWorkerStopsAfterTheFirstPiece) {
    const struct {
        const char* what;
        int32_t rate;
        const char* keys;
        int32_t above;
    } cases[] = {
        {"two octaves up, 96 kHz", 96000, "'C-0'-'C-7'", 24},
        {"three octaves up, 44.1 kHz", 44100, "'C-0'-'C-8'", 36},
    };
    constexpr int64_t kFrames = 48 * kBlock;
    const HostPace live{.level = kVstProcessLevelRealtime};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t headFrames = vSampleHead::FramesAt(c.rate, c.above + 2);
        ASSERT_GT(headFrames, vWaveFramesReader::kPieceFrames) << "a head longer than a piece";
        const PadLibrary lib({.rate = c.rate, .channels = 2, .format = PcmFormat::kInt16, .frames = 4 * headFrames},
                             c.keys);
        vSampler sampler(&paced_host::Callback);
        lib.List(sampler, live, kBlock);
        const vInstr* instr = sampler.ownLibrary->GetInstr(0, 0);
        const vSampleHead* listed = instr ? instr->GetSample(0)->PublishedHead() : nullptr;
        ASSERT_NE(listed, nullptr);
        const int64_t headReady = listed->Ready();
        ASSERT_EQ(headReady, vSample::kGuardCount + headFrames);
        const auto pathOf = [&lib](const vSample&) { return AnsiString(lib.file.string().c_str()); };
        Render render;
        {
            const WorkerHeld held;
            const std::vector<uint8_t> on{0x90, static_cast<uint8_t>(kRootKey + c.above), 100};
            render = paced_host::Play(sampler, live, kBlock, kFrames,
                                      [&](int64_t first, vsthost::EventList& events) {
                                          if (first == 0) events.add(on, 0);
                                          if (first == kBlock) vSampleReads::ServeStreams(1, pathOf, true);
                                      });
        }
        ASSERT_FALSE(render.holds.empty()) << "the voice outran what was read";
        for (const paced_host::ReadHold& hold : render.holds) {
            if (hold.ready >= headReady) continue;
            ADD_FAILURE() << "a voice held in block " << hold.block << " with " << hold.ready << " elements ready, "
                          << headReady << " in the head";
            break;
        }
    }
}

}  // namespace head_hand_over
}  // namespace
