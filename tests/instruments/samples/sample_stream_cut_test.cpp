// A library wave that becomes shorter, or is written anew, after its head was read or while
// its stream reads it: the sample ends up with exactly the frames the file held, voices can
// read no frame it did not hold, the whole read says the file ended early, and a save writes
// those frames and no others. A read that fails with an error from the system leaves the
// sample without data, and the whole read says so.
#include "listed_sample.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/waves/wave_frames_reader.h"
#include "storage/files/read_fault.h"
#include "support/pcm_wave.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stream_cut_test {

namespace fs = std::filesystem;
using testing_support::PcmFormat;
using testing_support::PcmWave;

constexpr int32_t kGuard = vSample::kGuardCount;
constexpr int32_t kPiece = vWaveFramesReader::kPieceFrames;
constexpr int32_t kFrames = 3 * kPiece + 1000;
// The stream's first piece: the head the listing read (its keys reach over three octaves).
const int32_t kFirstPiece = vSampleHead::FramesAt(44100, vSampleHead::kMostSemitones);

// Frames that never repeat, exact in 32-bit float; `other` for a file written anew.
float Frame(int64_t frame, bool other = false) {
    const double t = static_cast<double>(frame);
    return static_cast<float>((other ? -0.3 : 0.4) * std::sin(0.0173 * t + 1e-7 * t * t));
}

PcmWave Mono(int64_t frames) { return {.rate = 44100, .channels = 1, .format = PcmFormat::kFloat32, .frames = frames}; }

void WriteWave(const fs::path& path, int64_t frames, bool other = false) {
    ASSERT_TRUE(testing_support::WritePcmWave(path.string(), Mono(frames),
                                              [other](int64_t frame, int32_t) { return Frame(frame, other); }));
}

// Cuts the file after `frames` frames of its data.
void CutWave(const fs::path& path, int64_t frames) {
    fs::resize_file(path, static_cast<uintmax_t>(testing_support::PcmWaveBytes(Mono(0)) + frames * 4));
}

// The frames a reader gives of the file, from its start.
std::vector<float> FileFrames(const fs::path& path) {
    vWaveFramesReader reader;
    if (!reader.Open(AnsiString(path.string().c_str()))) return {};
    std::vector<float> frames(static_cast<size_t>(reader.Frames()));
    frames.resize(static_cast<size_t>(reader.Read(frames.data(), nullptr, reader.Frames())));
    return frames;
}

// The sample's frames, from its data.
std::vector<float> SampleFrames(const vSample& sample) {
    if (!sample.leftChannel) return {};
    const float* d = sample.leftChannel->data;
    return std::vector<float>(d + kGuard, d + sample.leftChannel->count - kGuard);
}

std::vector<float> Expected(int64_t frames, bool other = false) {
    std::vector<float> values(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) values[static_cast<size_t>(i)] = Frame(i, other);
    return values;
}

// The pad of kFrames frames, listed.
struct Listed : ListedSample {
    Listed() : ListedSample([](const fs::path& file) { WriteWave(file, kFrames); }) {}
};

// Holds the sample reads' gate on a thread of its own while it lives.
class GateHeldElsewhere {
public:
    GateHeldElsewhere() : thread([this] { Hold(); }) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return holding; });
    }
    ~GateHeldElsewhere() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            over = true;
        }
        changed.notify_all();
        thread.join();
    }

private:
    void Hold() {
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        std::unique_lock<std::mutex> lock(mutex);
        holding = true;
        changed.notify_all();
        changed.wait(lock, [this] { return over; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool over = false;
    std::thread thread;
};

// A file cut after it opened, or whose read fails there with an error from the system (a
// failing disk): the reader gives the frames before, says which it was, and reads no more.
TEST(WaveFramesReader, AFileCutAfterItOpenedGivesTheFramesItStillHoldsAndNoMore) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "cut.wav";
    for (const int error : {0, EIO}) {
        for (const int32_t cut : {0, 1000, kPiece - 1, kPiece + 500}) {
            SCOPED_TRACE(testing::Message() << cut << (error ? ", a read error" : ", cut"));
            WriteWave(file, kFrames);
            vWaveFramesReader reader;
            ASSERT_TRUE(reader.Open(AnsiString(file.string().c_str())));
            std::vector<float> frames(kFrames, 7.0f);
            // A first piece before the cut, when the cut leaves it whole.
            int32_t read = 0;
            if (cut >= kPiece) read = reader.Read(frames.data(), nullptr, kPiece);
            std::optional<ReadFault> fault;
            if (error == 0) CutWave(file, cut);
            else fault.emplace("cut.wav", testing_support::PcmWaveBytes(Mono(0)) + int64_t{cut} * 4, error);
            read += reader.Read(frames.data() + read, nullptr, kFrames - read);
            EXPECT_EQ(read, cut);
            EXPECT_EQ(reader.EndedEarly(), error == 0);
            EXPECT_EQ(reader.Error(), error);
            EXPECT_EQ(reader.Read(frames.data() + read, nullptr, kFrames), 0) << "nothing further is read";
            frames.resize(static_cast<size_t>(read));
            EXPECT_EQ(frames, Expected(cut));
        }
    }
}

// Cuts, rewrites and read errors before the stream opens the file and while it reads it:
// what the sample keeps, what the whole read says, what a save writes. A read error leaves
// the sample without data, whatever was read before it.
TEST(SampleStreamCut, TheSampleKeepsOnlyTheFramesItsFileHeld) {
    const struct {
        const char* what;
        int64_t at;         // the frames the file holds after the change (reads fail there)
        bool whileRead;     // after the stream's first piece, else before the stream opens it
        bool rewritten;     // written anew with other frames, else cut
        int error;          // reads that reach `at` fail with it, the file unchanged
        int64_t kept;       // the frames the sample keeps (with an error: its head keeps ready)
        vSampleReads::vWholeRead outcome;
    } cases[] = {
        {"cut inside the head", 3000, false, false, 0, 3000, vSampleReads::vWholeRead::kRead},
        {"cut inside the first piece", 50000, false, false, 0, 50000, vSampleReads::vWholeRead::kRead},
        {"written anew, shorter, with other frames", 20000, false, true, 0, 20000, vSampleReads::vWholeRead::kRead},
        {"cut in a later piece while it is read", 2 * kPiece + 300, true, false, 0, 2 * kPiece + 300,
         vSampleReads::vWholeRead::kEndedEarly},
        {"cut to nothing while it is read", 0, true, false, 0, kFirstPiece, vSampleReads::vWholeRead::kEndedEarly},
        {"a read error inside the first piece", 50000, false, false, EIO, 0, vSampleReads::vWholeRead::kFailed},
        {"a read error in a later piece while it is read", 2 * kPiece + 300, true, false, EIO, kFirstPiece,
         vSampleReads::vWholeRead::kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listed t;
        ASSERT_NE(t.sample, nullptr);
        ASSERT_NE(t.sample->PublishedHead(), nullptr);
        std::optional<ReadFault> fault;
        const auto change = [&] {
            if (c.error != 0) {
                fault.emplace(t.file.filename().string(), testing_support::PcmWaveBytes(Mono(0)) + c.at * 4, c.error);
            } else if (c.rewritten) {
                WriteWave(t.file, c.at, true);
            } else {
                CutWave(t.file, c.at);
            }
        };
        if (!c.whileRead) change();
        ASSERT_TRUE(vSampleReads::Request(t.sample));  // a note asks
        // The stream opens; while the file is read from the start, its first piece comes.
        vSampleReads::ServeStreams(c.whileRead ? 1 : 0, t.PathOf(), true);
        if (c.whileRead) change();
        if (c.whileRead || (c.error == 0 && !c.rewritten)) {
            // The next pieces, while another thread holds the gate (the data stays the head's,
            // zone 0 the listed file's): voices on the head never read a frame the file did not
            // hold, nor its end.
            GateHeldElsewhere held;
            vSampleReads::ServeStreams(2, t.PathOf());
            const vSampleHead* head = t.sample->PublishedHead();
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->Ready(), kGuard + c.kept);
        }
        int error = 0;
        const vSampleReads::vWholeRead outcome =
            vSampleReads::ReadWhole(*t.sample, t.PathOf(), std::chrono::seconds(20), &error);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(error, c.error);
        const fs::path saved = t.dir.path() / "saved.wav";
        if (c.error != 0) {
            EXPECT_TRUE(t.sample->IsDelayed()) << "no part of the wave becomes its data";
            EXPECT_FALSE(t.sample->SaveWave(AnsiString(saved.string().c_str())));
            EXPECT_FALSE(fs::exists(saved));
            continue;
        }
        EXPECT_EQ(t.sample->PublishedHead(), nullptr);
        EXPECT_EQ(t.sample->GetLength(), c.kept);
        EXPECT_EQ(SampleFrames(*t.sample), Expected(c.kept, c.rewritten));
        ASSERT_TRUE(t.sample->SaveWave(AnsiString(saved.string().c_str())));
        EXPECT_EQ(FileFrames(saved), Expected(c.kept, c.rewritten)) << "a save writes only the frames read";
    }
}

// A whole read that lets go between pieces (the editor's), under the gate held twice: there
// the gate is free for other threads, and another thread reads the rest of the file, which
// ends early, and ends the stream. The read says the file ended early all the same, and holds
// the gate as deep as before when it returns.
TEST(SampleStreamCut, AReadThatLetsGoBetweenPiecesSaysTheFileEndedEarlyWhenAnotherThreadEndedIt) {
    Listed t;
    ASSERT_NE(t.sample, nullptr);
    ASSERT_TRUE(vSampleReads::Request(t.sample));  // a note asks
    vSampleReads::ServeStreams(1, t.PathOf(), true);
    CutWave(t.file, 2 * kPiece + 300);
    const auto takenElsewhere = [] {
        bool taken = false;
        std::thread([&] {
            if (!vSampleReads::Gate().try_lock()) return;
            taken = true;
            vSampleReads::Gate().unlock();
        }).join();
        return taken;
    };
    int steps = 0;
    bool freeBetween = false;
    const vSampleReads::vBetweenPieces between([&] {
        if (steps++ > 0) return;
        freeBetween = !vSampleReads::Gate().HeldHere() && takenElsewhere();
        vSampleReads::ServeStreams(8, t.PathOf(), true);  // the worker: the rest, and the end
    });
    const std::lock_guard<vSampleReads::vGate> outer(vSampleReads::Gate());
    vSampleReads::vWholeRead outcome;
    {
        const std::lock_guard<vSampleReads::vGate> inner(vSampleReads::Gate());
        outcome = vSampleReads::ReadWhole(*t.sample, t.PathOf(), std::chrono::seconds(20));
        EXPECT_TRUE(vSampleReads::Gate().HeldHere());
    }
    EXPECT_TRUE(vSampleReads::Gate().HeldHere()) << "as deep as before";
    EXPECT_FALSE(takenElsewhere());
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(freeBetween);
    EXPECT_EQ(outcome, vSampleReads::vWholeRead::kEndedEarly);
    EXPECT_EQ(SampleFrames(*t.sample), Expected(2 * kPiece + 300));
}

}  // namespace stream_cut_test
