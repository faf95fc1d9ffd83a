// The recorder's hand-over from the audio thread to the file: Capture only queues the
// frames, a non-audio thread writes them. The files come out byte for byte as stored
// (written when the audio thread still wrote them itself).
#include "engine/recording/wave_capturer.h"
#include "instruments/waves/wave_source_base.h"
#include "support/temp_dir.h"
#include "wave_read_back.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using capture_testing::ReadBack;
using testing_support::TempDir;

// A fixed sound, different per input and frame.
float Signal(int32_t input, int64_t frame) {
    const double t = static_cast<double>(frame);
    return static_cast<float>(0.4 * std::sin(t / (5.0 + input)) + 0.2 * std::sin(t / 1.7) + 0.001 * input);
}

// Blocks of the inputs from frame `from` on, with the sizes given in turn, until the
// recording ends or `total` frames went in; the frames handed over.
int64_t Feed(vWaveCapturer& recorder, const std::vector<int32_t>& sizes, int64_t from, int64_t total) {
    std::vector<std::vector<float>> buffers(vWaveCapturer::kInputCount);
    float* list[vWaveCapturer::kInputCount + 1] = {};
    int64_t frame = from;
    for (size_t b = 0; frame < from + total; ++b) {
        const int32_t n = sizes[b % sizes.size()];
        for (int32_t k = 0; k < vWaveCapturer::kInputCount; ++k) {
            buffers[k].resize(n);
            for (int32_t i = 0; i < n; ++i) buffers[k][i] = frame < 300 ? 0.0f : Signal(k, frame + i);
            list[k] = buffers[k].data();
        }
        frame += n;
        if (!recorder.Capture(list, n)) break;
    }
    return frame - from;
}

struct CaptureGoldenCase {
    const char* name;
    int32_t firstInput, channels, bits;
    uint8_t floatData, normalise;
    uint32_t rate;
    float seconds, fadeOut, loopStart, loopEnd;
    int32_t loop;
    std::vector<int32_t> blocks;
};

const CaptureGoldenCase kGoldenCases[] = {
    // Waits for the level, fades out, loops (the end moved before the fade), normalises;
    // blocks of uneven sizes.
    {"recording_float_loop", 0, 2, 32, 1, 1, 2000, 1.0f, 0.3f, 0.2f, 0.9f, 1, {37, 100, 256, 1, 64}},
    // 16-bit integers from three inputs further up, blocks longer than the writer's buffer.
    {"recording_pcm16_fade", 4, 3, 16, 0, 0, 8000, 0.75f, 0.25f, 0.0f, 0.0f, 0, {5000, 512, 4096}},
};

TEST(RecorderGolden, FilesComeOutAsStored) {
    const bool update = std::getenv("BROVANTA_UPDATE_GOLDEN") != nullptr;
    TempDir dir;
    for (const CaptureGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.name);
        vCaptureSettings s;
        s.firstInput = c.firstInput;
        s.channels = c.channels;
        s.bitsPerSample = c.bits;
        s.floatData = c.floatData;
        s.normalise = c.normalise;
        s.sampleRate = c.rate;
        s.startThreshold = 0.01f;
        s.totalSeconds = c.seconds;
        s.fadeOutSeconds = c.fadeOut;
        s.loopStartSeconds = c.loopStart;
        s.loopEndSeconds = c.loopEnd;
        s.loop = c.loop;
        const std::filesystem::path file = dir.path() / (std::string(c.name) + ".wav");
        vWaveCapturer recorder;
        ASSERT_TRUE(recorder.Start(s, AnsiString(file.string().c_str())));
        Feed(recorder, c.blocks, 0, 1000000);
        EXPECT_TRUE(recorder.TakeEnd());
        recorder.Finish();

        const std::filesystem::path golden = std::filesystem::path(BROVANTA_GOLDEN_DIR) / file.filename();
        if (update) {
            std::filesystem::copy_file(file, golden, std::filesystem::copy_options::overwrite_existing);
            continue;
        }
        const std::string stored = FileBytes(golden);
        ASSERT_FALSE(stored.empty()) << golden;
        EXPECT_TRUE(FileBytes(file) == stored) << "the file differs from the stored one";
    }
}

// A stereo recording of 1000 seconds at 1000 Hz that starts at once.
vCaptureSettings LongRecording() {
    vCaptureSettings s;
    s.startThreshold = 0.0f;
    s.fadeOutSeconds = 0.0f;
    s.totalSeconds = 1000.0f;
    s.sampleRate = 1000;
    return s;
}

// Counts the frames the writer takes on the thread that is not `audio`, and any call on it.
struct WriteCounter {
    explicit WriteCounter(vWaveSourceBase& writer) : inner(writer.writeFrames) {
        writer.writeFrames = [this](float* const* buffers, int32_t start, int32_t count) {
            if (std::this_thread::get_id() == audio) ++audioCalls;
            else ++otherCalls;
            inner(buffers, start, count);
        };
    }
    vWaveSourceBase::FrameMover inner;
    std::thread::id audio = std::this_thread::get_id();
    std::atomic<int32_t> audioCalls{0};
    std::atomic<int32_t> otherCalls{0};
};

// Every frame of the file against the fixed sound the feeds gave, frame 0 at its first:
// the frames that are silent instead (the feeds' first block is).
int64_t SilentFramesElseExact(const capture_testing::WaveContents& wave, int32_t firstInput) {
    int64_t silent = 0;
    for (int32_t i = 0; i < wave.Frames(); ++i) {
        if (wave.channels[0][i] == 0.0f && wave.channels[1][i] == 0.0f) {
            ++silent;
            continue;
        }
        for (int32_t c = 0; c < 2; ++c)
            if (wave.channels[c][i] != Signal(firstInput + c, i)) {
                ADD_FAILURE() << "channel " << c << " frame " << i;
                return -1;
            }
    }
    return silent;
}

TEST(RecorderQueue, CaptureWritesNoFileAndAStopKeepsEveryFrameQueued) {
    TempDir dir;
    vWaveCapturer recorder;
    ASSERT_TRUE(recorder.Start(LongRecording(), AnsiString(dir.file("take.wav").c_str())));
    ASSERT_TRUE(recorder.writer);
    WriteCounter writes(*recorder.writer);
    const auto emptySize = std::filesystem::file_size(dir.file("take.wav"));

    // Five times the writer's buffer: writing on the audio thread would have flushed it.
    int64_t fed = Feed(recorder, {1000, 37}, 0, 5 * vWaveSourceBase::kStreamBlockFrames);
    EXPECT_EQ(writes.audioCalls, 0);
    EXPECT_EQ(std::filesystem::file_size(dir.file("take.wav")), emptySize);

    std::thread([&] { recorder.Drain(); }).join();
    EXPECT_GT(writes.otherCalls, 0) << "the writing thread writes";
    fed += Feed(recorder, {512}, fed, 3000);  // queued, never drained before the stop
    EXPECT_EQ(writes.audioCalls, 0);
    recorder.Finish();

    const auto wave = ReadBack(dir.file("take.wav"));
    ASSERT_EQ(wave.Frames(), fed);
    EXPECT_EQ(SilentFramesElseExact(wave, 0), 1000);
    EXPECT_EQ(recorder.FramesDropped(), 0);
}

TEST(RecorderQueue, AFullQueueDropsWholeBlocksAsSilenceAndCountsThem) {
    TempDir dir;
    vWaveCapturer recorder;
    vCaptureSettings s = LongRecording();
    s.firstInput = 6;
    ASSERT_TRUE(recorder.Start(s, AnsiString(dir.file("take.wav").c_str())));
    int64_t fed = 0;
    while (recorder.FramesDropped() == 0 && fed < 1000000) fed += Feed(recorder, {1000}, fed, 1000);
    ASSERT_EQ(recorder.FramesDropped(), 1000) << "the block that did not fit";
    fed += Feed(recorder, {1000}, fed, 4000);  // still full
    EXPECT_EQ(recorder.FramesDropped(), 5000);
    recorder.Drain();
    fed += Feed(recorder, {700}, fed, 2100);  // room again
    EXPECT_EQ(recorder.FramesDropped(), 5000);
    fed += Feed(recorder, {1000}, fed, 200000);  // full again before the stop
    const int64_t dropped = recorder.FramesDropped();
    EXPECT_GT(dropped, 5000);
    testing::internal::CaptureStderr();
    recorder.Finish();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("lost " + std::to_string(dropped) + " frames"), std::string::npos) << report;

    const auto wave = ReadBack(dir.file("take.wav"));
    ASSERT_EQ(wave.Frames(), fed) << "silence keeps the length";
    EXPECT_EQ(SilentFramesElseExact(wave, 6), 1000 + dropped) << "the rest lies where it was captured";
    const int64_t tail = dropped - 5000;  // since the queue filled again
    EXPECT_NE(wave.channels[0][fed - tail - 1], 0.0f) << "the last block that fitted";
    EXPECT_EQ(wave.channels[0][fed - tail], 0.0f) << "the end it lost";
}

}  // namespace
