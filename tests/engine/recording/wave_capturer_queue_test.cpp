// The recorder's hand-over from the audio thread to the file: Capture only queues the
// frames, a non-audio thread writes them. The files come out byte for byte as stored
// (written when the audio thread still wrote them itself).
#include "engine/recording/wave_capturer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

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

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct GoldenCase {
    const char* name;
    int32_t firstInput, channels, bits;
    uint8_t floatData, normalise;
    uint32_t rate;
    float seconds, fadeOut, loopStart, loopEnd;
    int32_t loop;
    std::vector<int32_t> blocks;
};

const GoldenCase kGoldenCases[] = {
    // Waits for the level, fades out, loops (the end moved before the fade), normalises;
    // blocks of uneven sizes.
    {"recording_float_loop", 0, 2, 32, 1, 1, 2000, 1.0f, 0.3f, 0.2f, 0.9f, 1, {37, 100, 256, 1, 64}},
    // 16-bit integers from three inputs further up, blocks longer than the writer's buffer.
    {"recording_pcm16_fade", 4, 3, 16, 0, 0, 8000, 0.75f, 0.25f, 0.0f, 0.0f, 0, {5000, 512, 4096}},
};

TEST(RecorderGolden, FilesComeOutAsStored) {
    const bool update = std::getenv("BROVANTA_UPDATE_GOLDEN") != nullptr;
    TempDir dir;
    for (const GoldenCase& c : kGoldenCases) {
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
        const std::string stored = Bytes(golden);
        ASSERT_FALSE(stored.empty()) << golden;
        EXPECT_TRUE(Bytes(file) == stored) << "the file differs from the stored one";
    }
}

}  // namespace
